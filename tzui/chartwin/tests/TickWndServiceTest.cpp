// The deal page against the local service's market-data server in this process, reached through
// the real data centre: the page opens on the day's deals the server holds, not only the new ones.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <string>

#include <sys/stat.h>

#include <tztesting/MessagePump.h>
#include <tztesting/UiTestApp.h>
#include <tzwin/Afx.h>

#include "CDataCenter.h"
#include "CDataFormatter.h"
#include "CQuoteTickMainWnd.h"
#include "CStepManager.h"
#include "ChartFixture.h"
#include "SimMarketModel.h"
#include "SimMarketServer.h"
#include "TzCfg.h"
#include "TzGlobal.h"
#include "TzGlobalKey.h"

#include "quote.pb.h"

namespace {

class TickWndServiceTest : public tztesting::UiTest {
protected:
    void SetUp() override {
        tztesting::UiTest::SetUp();
        charttest::EnsureChartEnvironment();
        char tmpl[] = "/tmp/tztickpage-XXXXXX";
        m_dir = ::mkdtemp(tmpl);
        SimMarketModel::Options opt;
        opt.markets = {"SGE"};
        opt.historyDays = 2;
        // Inside the day session, whatever the hour: the day holds deals since the night's open.
        opt.clock = SimMarketModel::TradingHoursClock();
        m_model = std::make_shared<SimMarketModel>(opt);
        m_market = std::make_unique<SimMarketServer>(m_model);
        ASSERT_TRUE(m_market->Start(0));
        ::mkdir((m_dir + "/cfg").c_str(), 0700);
        std::ofstream(m_dir + "/cfg/config.json")
            << "{\"TCP\":{\"ip\":\"127.0.0.1\",\"port\":" << m_market->Port() << "}}";
        TzCfg::SetBaseDirectory(m_dir);
        TzCfg().LoadConfigFile("config.json");
        TzGlobal::GetInstance()->Set(GlobalKeyIpAddrTcp(),
                                     "127.0.0.1:" + std::to_string(m_market->Port()), false);
    }
    void TearDown() override {
        if (wnd && wnd->GetSafeHwnd()) wnd->DestroyWindow();
        wnd.reset();
        *AfxGetStepManager() = CStepManager();
        CDataCenter::DestroyDataCenter();
        m_market->Stop();
        TzCfg::SetBaseDirectory("");
        std::string cmd = "rm -rf '" + m_dir + "'";
        if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << "cannot remove " << m_dir;
        tztesting::UiTest::TearDown();
    }

    std::string m_dir;
    std::shared_ptr<SimMarketModel> m_model;
    std::unique_ptr<SimMarketServer> m_market;
    std::unique_ptr<CQuoteTickMainWnd> wnd;
};

TEST_F(TickWndServiceTest, OpensOnTheDaysDeals) {
    const std::string au = "Au(T+D).SGE";
    // The deals the server holds for the day, as it would hand them over from the first one.
    tzproto::QuoteTick day;
    ASSERT_TRUE(m_model->FillTicks(au, 0, 100000, &day, m_model->Now()));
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
    for (int i = 0; i < 5; ++i) m_market->PushNow();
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
    ASSERT_TRUE(m_model->FillTicks(au, 0, 100000, &now, m_model->Now()));
    const uint64_t dealtSince = now.id(now.id_size() - 1) - day.id(day.id_size() - 1);
    ASSERT_EQ(rows.size(), static_cast<size_t>(day.id_size()) + dealtSince);
    EXPECT_EQ(
        rows.back().time,
        CString(
            TzCfg::UTF8toUNICODE(fmt->Format("fmt_time", now.time(now.id_size() - 1))).c_str()));
}

}  // namespace
