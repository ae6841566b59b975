// The deal page against the local service's market-data server in this process, reached through
// the real data centre: the page opens on the day's deals the server holds, not only the new ones.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include <tztesting/MessagePump.h>
#include <tztesting/UiTestApp.h>
#include <tzwin/Afx.h>

#include "CDataCenter.h"
#include "CDataFormatter.h"
#include "CQuoteTickMainWnd.h"
#include "CStepManager.h"
#include "ChartFixture.h"
#include "ChartServiceEnv.h"
#include "SimMarketModel.h"
#include "TzCfg.h"

#include "quote.pb.h"

namespace {

class TickWndServiceTest : public charttest::ChartServiceTest {
protected:
    void SetUp() override {
        charttest::ChartServiceTest::SetUp();
        // Inside the day session, whatever the hour: the day holds deals since the night's open.
        ASSERT_NO_FATAL_FAILURE(
            m_env.Start(2, false, "/tmp/tztickpage-XXXXXX", SimMarketModel::TradingHoursClock()));
    }
    void TearDown() override {
        Close(wnd);
        *AfxGetStepManager() = CStepManager();
        charttest::ChartServiceTest::TearDown();
    }

    std::unique_ptr<CQuoteTickMainWnd> wnd;
};

TEST_F(TickWndServiceTest, OpensOnTheDaysDeals) {
    const std::string au = "Au(T+D).SGE";
    // The deals the server holds for the day, as it would hand them over from the first one.
    tzproto::QuoteTick day;
    ASSERT_TRUE(m_env.model->FillTicks(au, 0, 100000, &day, m_env.model->Now()));
    ASSERT_GT(day.id_size(), 200);

    wnd = std::make_unique<CQuoteTickMainWnd>();
    ASSERT_TRUE(
        wnd->CreateEx(0, nullptr, L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1000, 640), nullptr, 0));
    STEP_CONF step;
    step.m_PageType = 9;
    step.m_strContract = CString(L"Au(T+D).SGE");
    AfxGetStepManager()->GoStep(step);
    ASSERT_TRUE(tztesting::PumpUntil([&] {
        wnd->UpdateData();
        return !wnd->GetTickWnd()->GetRows().empty();
    }));
    const auto& rows = wnd->GetTickWnd()->GetRows();
    // Every deal of the day is there, the first one first; deals after it only follow.
    ASSERT_GE(static_cast<int>(rows.size()), day.id_size());
    CDataFormatter* fmt = CDataFormatter::GetInstance();
    fmt->SelectFmtObj(au);
    EXPECT_EQ(rows.front().time,
              CString(TzCfg::UTF8toUNICODE(fmt->Format("fmt_time", day.time(0))).c_str()));

    // Rounds of updates, then one more answer from the server on the same connection (history
    // bars, which the data centre keeps no copy of): every push of the rounds has reached the
    // page's queue by the time it arrives.
    for (int i = 0; i < 5; ++i) m_env.market->PushNow();
    std::atomic<bool> marker{false};
    tzproto::Request req;
    req.set_service(tzproto::ServiceHistKline);
    req.set_sub(tzproto::SubNone);
    req.set_period(tzproto::Day);
    req.set_count(1);
    req.add_objs(au);
    ASSERT_NE(CDataCenter::getInstance()->ReqQuote(
                  req, [&](int, const MarketAnswerPtr&) { marker = true; }),
              -1);
    ASSERT_TRUE(tztesting::PumpUntil([&] { return marker.load(); }));
    wnd->UpdateData();
    // Each deal of the day shows once: the pushes carried only deals made since.
    tzproto::QuoteTick now;
    ASSERT_TRUE(m_env.model->FillTicks(au, 0, 100000, &now, m_env.model->Now()));
    const uint64_t dealtSince = now.id(now.id_size() - 1) - day.id(day.id_size() - 1);
    ASSERT_EQ(rows.size(), static_cast<size_t>(day.id_size()) + dealtSince);
    EXPECT_EQ(
        rows.back().time,
        CString(
            TzCfg::UTF8toUNICODE(fmt->Format("fmt_time", now.time(now.id_size() - 1))).c_str()));
}

}  // namespace
