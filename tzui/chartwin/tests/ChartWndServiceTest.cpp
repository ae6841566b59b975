// The K-line chart against the local service in this process: the market-data server on TCP and
// the indicator server on ZeroMQ, both on loopback, reached through the real data centre.
#include <gtest/gtest.h>

#include <string>

#include <tztesting/Input.h>
#include <tztesting/MessagePump.h>
#include <tztesting/UiTestApp.h>
#include <tztesting/WindowImage.h>
#include <tzwin/Afx.h>

#include "CKLineWnd.h"
#include "CKlineMorePreiodWnd.h"
#include "CSSCustomTab.h"
#include "ChartFixture.h"
#include "ChartWndSupport.h"
#include "ChartServiceEnv.h"
#include "SimMarketModel.h"
#include "WidgetMessages.h"

// ZeroMQ hands messages between its own threads through queues ThreadSanitizer cannot see into.
extern "C" const char* __tsan_default_suppressions() {
    return "race:libzmq.so\n";
}

namespace {

class ChartWndServiceTest : public charttest::ChartServiceTest {
protected:
    void SetUp() override {
        charttest::ChartServiceTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(m_env.Start(200, true, "/tmp/tzchartwin-XXXXXX"));
        ASSERT_TRUE(charttest::CreateHost(&host, 800, 600));
    }
    void TearDown() override {
        Close(wnd);
        host.DestroyWindow();
        charttest::ChartServiceTest::TearDown();
    }

    // The server's open minute subscriptions of the contract.
    int MinuteSubs(const std::string& obj) {
        int n = 0;
        for (const auto& s : m_env.market->Subscriptions())
            n += s.request.service() == tzproto::ServiceMin && s.request.objs_size() == 1 &&
                 s.request.objs(0) == obj;
        return n;
    }

    // The server's open subscriptions of a service for the contract and period.
    int Subs(tzproto::ServiceType service, const std::string& obj, int period) {
        int n = 0;
        for (const auto& s : m_env.market->Subscriptions())
            n += s.request.service() == service && s.request.objs_size() == 1 &&
                 s.request.objs(0) == obj && s.request.period() == period;
        return n;
    }

    CWnd host;
    std::unique_ptr<CKLineWnd> wnd;
};

// The service works its 200 days of minutes out for the first answers: under the thread checker,
// with every other test running beside it, that takes longer than an ordinary wait.
constexpr int kFirstAnswersMs = 120000;

TEST_F(ChartWndServiceTest, DayChartFillsAndSwitchingCancelsTheOldSubscriptions) {
    wnd = std::make_unique<CKLineWnd>();
    ASSERT_TRUE(
        wnd->Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 600), &host, 1000));
    const std::string au = "Au(T+D).SGE";
    wnd->SetObject(9, au);

    // History, then live bars: the chart holds the service's day bars.
    ASSERT_TRUE(tztesting::PumpUntil(
        [&] {
            return wnd->GetBars() && wnd->GetBars()->time_size() > 100 &&
                   Subs(tzproto::ServiceKline, au, tzproto::Day) == 1;
        },
        kFirstAnswersMs));
    EXPECT_EQ(Subs(tzproto::ServiceHistKline, au, tzproto::Day), 1);

    // The indicator panes fill from the indicator server; the MA and MACD values shown are those
    // worked out here from the same bars.
    ASSERT_TRUE(tztesting::PumpUntil([&] {
        return wnd->GetContexts().at(9)->slot.GetData() && wnd->GetContexts().at(6)->slot.GetData();
    }));
    auto bars = wnd->GetBars();
    auto ma = std::dynamic_pointer_cast<tzproto::IndiRsp>(wnd->GetContexts().at(6)->slot.GetData());
    auto macd =
        std::dynamic_pointer_cast<tzproto::IndiRsp>(wnd->GetContexts().at(9)->slot.GetData());
    ASSERT_TRUE(ma && macd);
    ASSERT_EQ(ma->ma_size(), 3);
    // Each moving average of the newest bar it covers, worked out by hand from the chart's bars.
    const int periods[] = {5, 10, 20};
    for (int m = 0; m < 3; ++m) {
        const auto& series = ma->ma(m);
        ASSERT_GT(series.ma_size(), 0) << m;
        ASSERT_EQ(series.time_size(), series.ma_size()) << m;
        const int64_t t = series.time(series.time_size() - 1);
        int at = -1;
        for (int i = 0; i < bars->time_size(); ++i)
            if (bars->time(i) == t) at = i;
        ASSERT_GE(at, periods[m] - 1) << m;
        double sum = 0;
        for (int i = at - periods[m] + 1; i <= at; ++i) sum += bars->close(i);
        EXPECT_NEAR(series.ma(series.ma_size() - 1), sum / periods[m], 1e-6) << m;
    }
    ASSERT_GT(macd->macd_size(), 0);
    EXPECT_GT(macd->macd(0).dif_size(), 0);

    // Another period: the day subscriptions are cancelled at the server.
    wnd->SetObject(5, au);
    ASSERT_TRUE(tztesting::PumpUntil([&] {
        return Subs(tzproto::ServiceKline, au, tzproto::Min60) == 1 &&
               Subs(tzproto::ServiceKline, au, tzproto::Day) == 0 &&
               Subs(tzproto::ServiceHistKline, au, tzproto::Day) == 0;
    }));
    // Another instrument: the Au subscriptions go.
    const std::string ag = "Ag(T+D).SGE";
    wnd->SetObject(5, ag);
    ASSERT_TRUE(tztesting::PumpUntil([&] {
        return Subs(tzproto::ServiceKline, ag, tzproto::Min60) == 1 &&
               Subs(tzproto::ServiceKline, au, tzproto::Min60) == 0 &&
               Subs(tzproto::ServiceHistKline, au, tzproto::Min60) == 0;
    }));
    EXPECT_EQ(wnd->GetBars()->time_size() > 0, true);
}

TEST_F(ChartWndServiceTest, MultiPeriodPageFillsNineChartsAndHidingCancelsThem) {
    CKlineMorePreiodWnd page;
    ASSERT_TRUE(
        page.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1200, 800), &host, 1001));
    tztesting::PumpUntilIdle();
    // "9图", clicked as a user does.
    tztesting::Click(page.GetLayoutTab(), page.GetLayoutTab()->GetTabRect(2).CenterPoint());
    ASSERT_EQ(page.GetMapCount(), 9);
    const std::string au = "Au(T+D).SGE";
    page.SendReq(au);
    // The minute chart of cell 0 and the K-line charts of 1 to 240 minutes fill from the service.
    const int periods[] = {tzproto::Min1,  tzproto::Min5,   tzproto::Min15,  tzproto::Min30,
                           tzproto::Min60, tzproto::Min120, tzproto::Min180, tzproto::Min240};
    ASSERT_TRUE(tztesting::PumpUntil(
        [&] {
            if (!page.GetCell(0)->GetMinLineWnd()->GetMinutes()) return false;
            for (int i = 1; i < 9; ++i) {
                auto k = page.GetCell(i)->GetKlineWnd();
                if (!k->GetBars() || !k->GetContexts().at(8)->slot.GetData()) return false;
            }
            return true;
        },
        kFirstAnswersMs));
    for (int p : periods) EXPECT_EQ(Subs(tzproto::ServiceKline, au, p), 1) << p;
    EXPECT_EQ(MinuteSubs(au), 1);
    tztesting::PumpUntilIdle();
    // The minutes the chart holds carry the day's running volume and turnover, so the volume
    // of a minute (its total less the one before) is never negative.
    const auto mins = page.GetCell(0)->GetMinLineWnd()->GetMinutes();
    ASSERT_TRUE(mins && mins->mins().volume_size() > 1);
    for (int i = 1; i < mins->mins().volume_size(); ++i) {
        EXPECT_GE(mins->mins().volume(i), mins->mins().volume(i - 1)) << i;
        EXPECT_GE(mins->mins().amount(i), mins->mins().amount(i - 1)) << i;
    }
    const auto img = tztesting::RenderWindow(&page);
    EXPECT_TRUE(img.SavePng(tztesting::GalleryDir() + "chartwin_multiperiod.png"));

    // Hidden, the page leaves no subscription at the server.
    page.ShowWindow(SW_HIDE);
    ASSERT_TRUE(tztesting::PumpUntil([&] {
        int open = MinuteSubs(au);
        for (int p : periods) open += Subs(tzproto::ServiceKline, au, p);
        return open == 0;
    }));
    page.DestroyWindow();
}

}  // namespace
