// The K-line chart window: its request chain, the decoding and merging of answers, the indicator
// requests and their pacing, the layout, the keys, and its safety against answers that arrive
// while or after it goes away. The data source is a fake that delivers when the test says.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include <tztesting/Input.h>
#include <tztesting/MessagePump.h>
#include <tzwin/ModalHooks.h>
#include <tztesting/UiTestApp.h>
#include <tztesting/WindowImage.h>
#include <tzwin/Afx.h>

#include "ChartAnswers.h"
#include "ChartWndSupport.h"
#include "CCmdCenter.h"
#include "CKLineWnd.h"
#include "CSSCustomTab.h"
#include "CTZButton.h"
#include "CUrlParameter.h"
#include "CZXPZ.h"
#include "WidgetMessages.h"
#include "CStepManager.h"
#include "ChartWndMessages.h"
#include "ChartColors.h"
#include "ChartFixture.h"
#include "FakeMarketSource.h"
#include "TzGlobal.h"
#include "TzGlobalKey.h"
#include "proto/CIndicatorMsg.h"
#include "SimIndicatorServer.h"

namespace {

const std::string kObj = "Au(T+D).SGE";

tzproto::Response StaticAnswer(const std::string& exchange) {
    return charttest::StaticCodesAnswer(exchange);
}

tzproto::Response BarsAnswer(tzproto::ServiceType service, const tzproto::QuoteKline& bars) {
    return charttest::KlineAnswer(service, kObj, bars);
}

// One bar of a live answer.
tzproto::QuoteKline Bar(int64_t time, double close) {
    tzproto::QuoteKline k;
    k.add_id(1);
    k.add_time(time);
    k.add_high(close + 1);
    k.add_open(close);
    k.add_low(close - 1);
    k.add_close(close);
    k.add_volume(10);
    k.add_amount(close * 10);
    k.add_tickcount(1);
    return k;
}

class KLineWndTest : public charttest::ChartWndTest {
protected:
    void SetUp() override {
        charttest::ChartWndTest::SetUp();
        // The chart takes its pane count from the step: five panes, the layout it starts with.
        m_savedStep = AfxGetStepManager()->GetCurrentStep();
        STEP_CONF step = m_savedStep;
        step.m_ContractDetailsSC.emKlineMapCount = 5;
        AfxGetStepManager()->SetStep(step, false);
    }
    void TearDown() override {
        Close(wnd);
        AfxGetStepManager()->SetStep(m_savedStep, false);
        charttest::ChartWndTest::TearDown();
    }

    void Open(int width = 800, int height = 600, int intervalMs = 60000) {
        host = std::make_unique<CWnd>();
        ASSERT_TRUE(charttest::CreateHost(host.get(), width, height));
        wnd = std::make_unique<CKLineWnd>(0, &fake);
        wnd->SetIndicatorInterval(intervalMs);
        ASSERT_TRUE(wnd->Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, width, height),
                                host.get(), 1000));
    }

    void Key(UINT vk) { EXPECT_TRUE(charttest::PreTranslateKey(wnd.get(), vk)); }

    int LastId(tzproto::ServiceType service) { return charttest::LastSentId(fake, service); }

    // Static data, a history of the bars and the first live answer.
    void Fill(const tzproto::QuoteKline& bars, int period = 9) {
        wnd->SetObject(period, kObj);
        ASSERT_TRUE(fake.DeliverResponse(LastId(tzproto::ServiceStaticCode), StaticAnswer("SGE")));
        tztesting::PumpUntilIdle();
        ASSERT_TRUE(fake.DeliverResponse(LastId(tzproto::ServiceHistKline),
                                         BarsAnswer(tzproto::ServiceHistKline, bars)));
        tztesting::PumpUntilIdle();
        // The newest bar again, as the first live push repeats it.
        const int n = bars.time_size() - 1;
        tzproto::QuoteKline newest = Bar(bars.time(n), bars.close(n));
        newest.set_volume(0, bars.volume(n));
        ASSERT_TRUE(fake.DeliverResponse(LastId(tzproto::ServiceKline),
                                         BarsAnswer(tzproto::ServiceKline, newest)));
        tztesting::PumpUntilIdle();
    }

    void AnswerIndicators() {
        ASSERT_FALSE(fake.indicators.empty());
        const auto& [id, req] = fake.indicators.back();
        ASSERT_TRUE(fake.DeliverIndicators(id, SimIndicatorServer::Compute(req)));
        tztesting::PumpUntilIdle();
    }

    FakeMarketSource fake;
    std::unique_ptr<CWnd> host;
    std::unique_ptr<CKLineWnd> wnd;
    STEP_CONF m_savedStep;
};

TEST_F(KLineWndTest, StaticThenHistoryThenLiveThenIndicators) {
    Open();
    TzGlobal::GetInstance()->Set(GlobalKeyQuoteCurObjName(), "", false);
    wnd->SetObject(9, kObj);
    ASSERT_EQ(fake.sent.size(), 1u);
    EXPECT_EQ(fake.sent[0].req.service(), tzproto::ServiceStaticCode);
    EXPECT_EQ(fake.sent[0].req.sub(), tzproto::SubOn);
    ASSERT_EQ(fake.sent[0].req.objs_size(), 1);
    EXPECT_EQ(fake.sent[0].req.objs(0), "SGE");

    // The static answer comes from another thread, as the centre's do.
    std::thread([&] { fake.DeliverResponse(fake.sent[0].id, StaticAnswer("SGE")); }).join();
    ASSERT_TRUE(tztesting::PumpUntil([&] { return fake.sent.size() == 2; }));
    EXPECT_EQ(fake.sent[1].req.service(), tzproto::ServiceHistKline);
    EXPECT_EQ(fake.sent[1].req.objs(0), kObj);
    EXPECT_EQ(fake.sent[1].req.period(), tzproto::Day);
    EXPECT_FALSE(TzGlobal::GetInstance()->GetStr(GlobalKeyQuoteCurObjName()).empty());
    EXPECT_EQ(TzGlobal::GetInstance()->GetStr(GlobalKeyQuoteCurObjName()), wnd->GetName());

    // A second static push asks nothing more.
    fake.DeliverResponse(fake.sent[0].id, StaticAnswer("SGE"));
    tztesting::PumpUntilIdle();
    ASSERT_EQ(fake.sent.size(), 2u);

    auto bars = charttest::WaveBars(3);
    fake.DeliverResponse(fake.sent[1].id, BarsAnswer(tzproto::ServiceHistKline, *bars));
    ASSERT_TRUE(tztesting::PumpUntil([&] { return fake.sent.size() == 3; }));
    EXPECT_EQ(fake.sent[2].req.service(), tzproto::ServiceKline);
    EXPECT_EQ(fake.sent[2].req.period(), tzproto::Day);
    ASSERT_TRUE(wnd->GetBars());
    EXPECT_EQ(wnd->GetBars()->time_size(), 3);
    EXPECT_EQ(wnd->GetContexts().at(0)->display.nShowCount, 70);

    // A repeated history push while the bars are held changes nothing and asks nothing.
    fake.DeliverResponse(fake.sent[1].id,
                         BarsAnswer(tzproto::ServiceHistKline, *charttest::WaveBars(9)));
    tztesting::PumpUntilIdle();
    EXPECT_EQ(wnd->GetBars()->time_size(), 3);
    EXPECT_EQ(fake.sent.size(), 3u);

    // The first live answer sends the indicator request at once, with every bar held.
    fake.DeliverResponse(fake.sent[2].id,
                         BarsAnswer(tzproto::ServiceKline, Bar(bars->time(2) + 86400, 401)));
    ASSERT_TRUE(tztesting::PumpUntil([&] { return fake.IndicatorCount() == 1; }));
    tzproto::IndiReq expected;
    CIndicatorMsg::BuildRequest(tzproto::Day, *wnd->GetBars(), &expected);
    EXPECT_EQ(fake.indicators[0].second.SerializeAsString(), expected.SerializeAsString());
    EXPECT_EQ(fake.indicators[0].second.srcdata().time_size(), 4);

    AnswerIndicators();
    for (int kind : {6, 8, 9, 10, 20}) {
        auto part = std::dynamic_pointer_cast<tzproto::IndiRsp>(
            wnd->GetContexts().at(kind)->slot.GetData());
        ASSERT_TRUE(part) << kind;
        ASSERT_EQ(part->types_size(), 1) << kind;
    }
}

TEST_F(KLineWndTest, ObjectIdsSplitAtTheLastDot) {
    Open();
    const struct {
        std::string id, code, exchange;
        bool asks;
    } cases[] = {
        {"Au(T+D).SGE", "Au(T+D)", "SGE", true},
        {"ag.2406.SHFE", "ag.2406", "SHFE", true},
        {"nodot", "", "", false},
        {"endsin.", "", "", false},
    };
    for (const auto& c : cases) {
        CKLineWnd w(0, &fake);
        const size_t before = fake.sent.size();
        w.SetObject(9, c.id);
        EXPECT_EQ(fake.sent.size() - before, c.asks ? 1u : 0u) << c.id;
        if (!c.asks) continue;
        EXPECT_EQ(w.GetCode(), c.code);
        EXPECT_EQ(w.GetExchange(), c.exchange);
        EXPECT_EQ(fake.sent.back().req.objs(0), c.exchange);
    }
}

TEST_F(KLineWndTest, MergeReplacesAppendsAndIgnores) {
    // Held times 10, 20, 30 with closes 1, 2, 3; the incoming (time, close) pairs.
    const struct {
        const char* name;
        std::vector<std::pair<int64_t, double>> incoming;
        std::vector<std::pair<int64_t, double>> result;
    } cases[] = {
        {"same time replaces", {{30, 9}}, {{10, 1}, {20, 2}, {30, 9}}},
        {"newer appends", {{40, 4}}, {{10, 1}, {20, 2}, {30, 3}, {40, 4}}},
        {"older is ignored", {{20, 7}}, {{10, 1}, {20, 2}, {30, 3}}},
        {"old last time after a newer bar",
         {{30, 5}, {40, 4}, {30, 6}},
         {{10, 1}, {20, 2}, {30, 6}, {40, 4}}},
    };
    for (const auto& c : cases) {
        tzproto::QuoteKline held;
        for (auto [t, v] : std::vector<std::pair<int64_t, double>>{{10, 1}, {20, 2}, {30, 3}})
            held.MergeFrom(Bar(t, v));
        tzproto::QuoteKline in;
        for (auto [t, v] : c.incoming) in.MergeFrom(Bar(t, v));
        CKLineWnd::MergeBars(in, &held);
        ASSERT_EQ(held.time_size(), static_cast<int>(c.result.size())) << c.name;
        ASSERT_EQ(held.close_size(), held.time_size()) << c.name;
        for (size_t i = 0; i < c.result.size(); ++i) {
            EXPECT_EQ(held.time(i), c.result[i].first) << c.name;
            EXPECT_EQ(held.close(i), c.result[i].second) << c.name;
        }
    }
    // An empty series takes every bar; a short column cuts the incoming series.
    tzproto::QuoteKline empty, in = Bar(5, 1);
    in.MergeFrom(Bar(6, 2));
    in.mutable_close()->RemoveLast();
    CKLineWnd::MergeBars(in, &empty);
    EXPECT_EQ(empty.time_size(), 1);
    EXPECT_EQ(empty.close_size(), 1);
}

TEST_F(KLineWndTest, HidingCancelsEveryRequestInOrder) {
    Open();
    Fill(*charttest::WaveBars(40));
    const int st = LastId(tzproto::ServiceStaticCode), hi = LastId(tzproto::ServiceHistKline),
              kl = LastId(tzproto::ServiceKline);
    const int indi = fake.indicators.back().first;
    fake.cancels.clear();
    wnd->ShowWindow(SW_HIDE);
    const std::vector<std::pair<int, int>> expected{{st, 6}, {hi, 8}, {kl, 2}};
    EXPECT_EQ(fake.cancels, expected);
    EXPECT_EQ(fake.indicatorCancels.back(), indi);
    EXPECT_FALSE(wnd->GetBars());
    // Showing again and setting the contract (as the host does) asks anew.
    wnd->ShowWindow(SW_SHOW);
    wnd->SetObject(9, kObj);
    EXPECT_EQ(fake.sent.back().req.service(), tzproto::ServiceStaticCode);
}

TEST_F(KLineWndTest, AnswersOfOldRequestsAreDropped) {
    Open();
    Fill(*charttest::WaveBars(40));
    const int oldHist = LastId(tzproto::ServiceHistKline);
    const int oldIndi = fake.indicators.back().first;
    auto oldHistCb = fake.Callback(oldHist);
    auto oldIndiCb = fake.Callback(oldIndi);
    ASSERT_TRUE(oldHistCb && oldIndiCb);

    // Another period: the old history and indicator answers that were still on their way land.
    wnd->SetObject(5, kObj);
    fake.DeliverResponse(LastId(tzproto::ServiceStaticCode), StaticAnswer("SGE"));
    tztesting::PumpUntilIdle();
    auto late = FakeMarketSource::Envelope(
        tzproto::Msg_Response,
        BarsAnswer(tzproto::ServiceHistKline, *charttest::WaveBars(5)).SerializeAsString());
    late.mutable_head()->set_reqid(oldHist);
    oldHistCb(oldHist, CMarketAnswer::Read(late));
    const auto& [id, req] = fake.indicators.back();
    auto lateIndi = FakeMarketSource::Envelope(
        tzproto::Msg_IndiRsp, SimIndicatorServer::Compute(req).SerializeAsString());
    lateIndi.mutable_head()->set_reqid(oldIndi);
    oldIndiCb(oldIndi, CMarketAnswer::Read(lateIndi));
    tztesting::PumpUntilIdle();
    EXPECT_FALSE(wnd->GetBars());
    EXPECT_FALSE(wnd->GetContexts().at(9)->slot.GetData());
    // The history of the new period is asked once and applied.
    EXPECT_EQ(fake.sent.back().req.service(), tzproto::ServiceHistKline);
    EXPECT_EQ(fake.sent.back().req.period(), tzproto::Min60);
}

TEST_F(KLineWndTest, LiveAnswersArePacedAndPausedWhileScrolledBack) {
    Open(800, 600, 60000);
    Fill(*charttest::WaveBars(100));
    ASSERT_EQ(fake.IndicatorCount(), 1u);
    const int kl = LastId(tzproto::ServiceKline);
    auto bars = wnd->GetBars();
    const int64_t last = bars->time(bars->time_size() - 1);
    // Twenty updates: the first goes to the worker, which posts one request and then pauses.
    for (int i = 0; i < 20; ++i)
        fake.DeliverResponse(kl, BarsAnswer(tzproto::ServiceKline, Bar(last, 400 + i)));
    ASSERT_TRUE(tztesting::PumpUntil([&] { return fake.IndicatorCount() == 2; }));
    tztesting::PumpUntilIdle();
    EXPECT_EQ(fake.IndicatorCount(), 2u);
    EXPECT_EQ(wnd->GetBars()->close(wnd->GetBars()->time_size() - 1), 419);

    // Scrolled back: updates neither ask for indicators nor repaint.
    for (int i = 0; i < 75; ++i) Key(VK_LEFT);
    tztesting::PumpUntilIdle();
    ASSERT_EQ(wnd->GetContexts().at(0)->display.nOffset, -5);
    const int redraws = wnd->GetRedrawCount();
    fake.DeliverResponse(kl, BarsAnswer(tzproto::ServiceKline, Bar(last, 500)));
    tztesting::PumpUntilIdle();
    EXPECT_EQ(wnd->GetRedrawCount(), redraws);
}

TEST_F(KLineWndTest, PacerLetsOneRequestOutPerInterval) {
    // A short pause: a second burst after the pause gives exactly one more request.
    Open(800, 600, 50);
    Fill(*charttest::WaveBars(40));
    const int kl = LastId(tzproto::ServiceKline);
    const int64_t last = wnd->GetBars()->time(39);
    for (int round = 2; round <= 4; ++round) {
        for (int i = 0; i < 10; ++i)
            fake.DeliverResponse(kl, BarsAnswer(tzproto::ServiceKline, Bar(last, 400 + i)));
        ASSERT_TRUE(tztesting::PumpUntil([&] { return fake.IndicatorCount() >= size_t(round); }));
    }
    // Every newer request replaced the unanswered one before it.
    EXPECT_EQ(fake.indicatorCancels.size(), fake.IndicatorCount() - 1);
}

TEST_F(KLineWndTest, LayoutOfTheFivePanes) {
    Open(800, 600);
    Fill(*charttest::WaveBars(40));
    // A = (10, 0, 727, 555), k = 3, h = 138.
    const struct {
        int type;
        RECT rc;
    } panes[] = {
        {0, {10, 16, 727, 279}},  {6, {10, 16, 727, 279}},  {35, {10, 555, 727, 580}},
        {8, {10, 302, 727, 417}}, {9, {10, 440, 727, 555}},
    };
    const CDrawMulti& layout = wnd->GetPaneLayout();
    ASSERT_EQ(layout.GetCount(), 5);
    for (int i = 0; i < 5; ++i) {
        auto item = layout.GetAt(i);
        EXPECT_EQ(item->nType, panes[i].type) << i;
        EXPECT_EQ(CRect(item->rc), CRect(panes[i].rc)) << i;
    }
    const CDrawMulti& legends = wnd->GetLegendLayout();
    ASSERT_EQ(legends.GetCount(), 3);
    EXPECT_EQ(CRect(legends.GetAt(0)->rc), CRect(10, 2, 727, 16));
    EXPECT_EQ(CRect(legends.GetAt(1)->rc), CRect(10, 288, 727, 302));
    EXPECT_EQ(CRect(legends.GetAt(2)->rc), CRect(10, 426, 727, 440));
    EXPECT_EQ(CRect(wnd->GetAreaLayout().GetAt(0)->rc), CRect(10, 288, 727, 417));
}

TEST_F(KLineWndTest, ZoomKeysAreBounded) {
    Open();
    Fill(*charttest::WaveBars(100));
    const auto& d = wnd->GetContexts().at(0)->display;
    const struct {
        UINT key;
        int count;
    } steps[] = {{VK_UP, 35},   {VK_UP, 17},    {VK_UP, 17},    {VK_DOWN, 34},
                 {VK_DOWN, 68}, {VK_DOWN, 136}, {VK_DOWN, 136}, {VK_DOWN, 136}};
    for (const auto& s : steps) {
        Key(s.key);
        EXPECT_EQ(d.nShowCount, s.count);
    }
    // Left with the cross-hair off shows it on the last visible bar.
    Key(VK_LEFT);
    EXPECT_TRUE(wnd->IsCrossShown());
    EXPECT_EQ(d.nCrossIndex, d.nShowCount - 1);
}

TEST_F(KLineWndTest, KlineWndCommands) {
    Open();
    Fill(*charttest::WaveBars(40));
    auto types = [&] {
        std::vector<int> t;
        for (int i = 0; i < wnd->GetPaneLayout().GetCount(); ++i)
            t.push_back(wnd->GetPaneLayout().GetAt(i)->nType);
        return t;
    };
    auto cmd = [&](const std::string& params) {
        std::string c = "klineWnd?" + params;
        return CCmdCenter::getInstance()->SendCmdToWnd(c);
    };
    const struct {
        const char* params;
        bool handled;
        std::vector<int> panes;
    } cases[] = {
        {"MenuItemCall=menuitem_analyze_picGroup1", true, {0, 6, 35, 8}},
        {"MenuItemCall=menuitem_analyze_picGroup4", true, {0, 6, 35, 8, 9, 10}},
        {"MenuItemCall=menuitem_analyze_picGroup2", true, {0, 6, 35, 8}},
        {"MenuItemCall=menuitem_analyze_picGroup6", true, {0, 6, 35, 8, 9, 10}},
        {"MenuItemCall=menuitem_tecIndex_boll", true, {0, 7, 35, 8, 9, 10}},
        {"MenuItemCall=menuitem_tecIndex_kdj", true, {0, 7, 35, 10, 9, 10}},
        {"MenuItemCall=menuitem_tecIndex_arbr", true, {0, 7, 35, 18, 9, 10}},
        {"MenuItemCall=menuitem_tecIndex_ma", true, {0, 6, 35, 18, 9, 10}},
        {"MenuItemCall=menuitem_unknown", true, {0, 6, 35, 18, 9, 10}},
        {"Wnd=klineWnd", false, {0, 6, 35, 18, 9, 10}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cmd(c.params), c.handled) << c.params;
        EXPECT_EQ(types(), c.panes) << c.params;
    }
    // Another contract by "ObjParam" is shown, not just named.
    const size_t before = fake.sent.size();
    EXPECT_TRUE(cmd("MenuItemCall=menuitem_tecIndex_ma&ObjParam=Ag%28T%2BD%29.SGE"));
    EXPECT_EQ(wnd->GetObjId(), "Ag(T+D).SGE");
    ASSERT_EQ(fake.sent.size(), before + 1);
    EXPECT_EQ(fake.sent.back().req.service(), tzproto::ServiceStaticCode);
    EXPECT_TRUE(cmd("MenuItemCall=menuitem_tecIndex_ma&ObjParam=..%2Fx"));
    EXPECT_EQ(wnd->GetObjId(), "Ag(T+D).SGE");
}

TEST_F(KLineWndTest, DestroyedWhileAnswersArrive) {
    for (int round = 0; round < 3; ++round) {
        Open();
        Fill(*charttest::WaveBars(40));
        const int kl = LastId(tzproto::ServiceKline);
        auto cb = fake.Callback(kl);
        const int64_t last = wnd->GetBars()->time(39);
        std::atomic<bool> stop{false};
        // One thread delivers through the fake, one plays a callback that outlives its cancel.
        std::thread feed([&] {
            while (!stop) fake.DeliverResponse(kl, BarsAnswer(tzproto::ServiceKline, Bar(last, 1)));
        });
        std::thread late([&, cb] {
            auto msg = FakeMarketSource::Envelope(
                tzproto::Msg_Response,
                BarsAnswer(tzproto::ServiceKline, Bar(last, 2)).SerializeAsString());
            while (!stop) cb(kl, CMarketAnswer::Read(msg));
        });
        ASSERT_TRUE(tztesting::PumpUntil([&] { return wnd->GetRedrawCount() > 2; }));
        wnd->DestroyWindow();
        wnd.reset();
        tztesting::PumpUntilIdle();
        stop = true;
        feed.join();
        late.join();
        host->DestroyWindow();
        tztesting::PumpUntilIdle();
    }
}

// A legend pixel smoothed against the pane's background lies, channel by channel, between the
// background and the colour of one of the legend's texts; a text smoothed against the layers'
// key colour leaves light edge pixels outside every such range.
bool BlendsWithBackground(COLORREF p, const std::vector<COLORREF>& inks) {
    const COLORREF bg = GetChartColorBg8();
    auto within = [](int v, int a, int b) {
        return v >= std::min(a, b) - 6 && v <= std::max(a, b) + 6;
    };
    for (COLORREF ink : inks)
        if (within(GetRValue(p), GetRValue(bg), GetRValue(ink)) &&
            within(GetGValue(p), GetGValue(bg), GetGValue(ink)) &&
            within(GetBValue(p), GetBValue(bg), GetBValue(ink)))
            return true;
    return false;
}

TEST_F(KLineWndTest, LegendsAndTheStripBelowTheAxisAreOverTheBackground) {
    Open(900, 620);
    Fill(*charttest::ServiceBars(kObj, 9, 120));
    AnswerIndicators();
    wnd->SendMessage(WM_CHART_REDRAW);
    const auto img = tztesting::RenderWindow(wnd.get());
    ASSERT_FALSE(img.IsNull());
    const std::vector<COLORREF> inks = {GetChartColorT1(), GetChartColorK10(), GetChartColorK9(),
                                        GetChartColorK11()};
    ASSERT_GT(wnd->GetLegendLayout().GetCount(), 0);
    const CRect strip = wnd->GetLegendLayout().GetAt(0)->rc;
    int inked = 0, fringe = 0;
    for (int y = strip.top; y < strip.bottom; ++y)
        for (int x = strip.left; x < strip.right; ++x) {
            const COLORREF p = img.Pixel(x, y);
            if (p == GetChartColorBg8()) continue;
            ++inked;
            if (!BlendsWithBackground(p, inks)) ++fringe;
        }
    EXPECT_GT(inked, 50);
    EXPECT_EQ(fringe, 0);
    // Below the time axis the window shows its background down to its last row (left of the tab
    // bars, which sit there).
    CRect tabs;
    wnd->GetMainTab()->GetWindowRect(&tabs);
    wnd->ScreenToClient(&tabs);
    ASSERT_GT(tabs.left, 100);
    const CRect bottom(0, img.Height() - 20, tabs.left, img.Height());
    EXPECT_EQ(img.CountNear(bottom, GetChartColorBg8(), 0), bottom.Width() * bottom.Height());
}

TEST_F(KLineWndTest, GalleryKlineWithVolumeMacdAndKdj) {
    STEP_CONF step = AfxGetStepManager()->GetCurrentStep();
    step.m_ContractDetailsSC.emKlineMapCount = 6;
    AfxGetStepManager()->SetStep(step, false);
    Open(900, 620);
    wnd->AddIndicatorPane(10);
    Fill(*charttest::ServiceBars(kObj, 9, 120));
    AnswerIndicators();
    wnd->SendMessage(WM_CHART_REDRAW);
    const auto img = tztesting::RenderWindow(wnd.get());
    ASSERT_FALSE(img.IsNull());
    EXPECT_EQ(img.Pixel(img.Width() - 2, 20), GetChartColorBg8());
    ASSERT_EQ(wnd->GetPaneLayout().GetCount(), 6);
    // Something is drawn in every pane.
    for (int i = 0; i < wnd->GetPaneLayout().GetCount(); ++i) {
        const CRect rc = wnd->GetPaneLayout().GetAt(i)->rc;
        EXPECT_LT(img.CountNear(rc, GetChartColorBg8(), 0), rc.Width() * rc.Height()) << i;
    }
    EXPECT_TRUE(img.SavePng(tztesting::GalleryDir() + "chartwin_kline_day.png"));
}

// The pane types of the chart, in layout order.
std::vector<int> PaneTypes(const CKLineWnd& w) {
    std::vector<int> t;
    for (int i = 0; i < w.GetPaneLayout().GetCount(); ++i)
        t.push_back(w.GetPaneLayout().GetAt(i)->nType);
    return t;
}

// Records the commands sent to the named windows while it lives.
class SentCommands {
public:
    explicit SentCommands(std::vector<std::string> targets) : m_targets(std::move(targets)) {
        for (const auto& t : m_targets) {
            CCmdCenter::getInstance()->UnRegister(t);
            CCmdCenter::getInstance()->Register(t, [this, t](std::string, std::string p) {
                sent.push_back(t + "?" + p);
                return true;
            });
        }
    }
    ~SentCommands() {
        for (const auto& t : m_targets) CCmdCenter::getInstance()->UnRegister(t);
    }
    std::vector<std::string> sent;

private:
    std::vector<std::string> m_targets;
};

TEST_F(KLineWndTest, DoubleClickSwitchesTheCrossHairInsideTheChartAreaOnly) {
    SentCommands dialog({"tracecrossinfoDlg"});
    Open();
    Fill(*charttest::WaveBars(60));
    const CRect area = CKLineWnd::ChartArea(CRect(0, 0, 800, 600));
    // The top 30 rows and the right margin are outside.
    for (CPoint p : {CPoint(200, 20), CPoint(area.right + 10, 200), CPoint(200, area.bottom + 5)}) {
        tztesting::DoubleClick(wnd.get(), p);
        tztesting::PumpUntilIdle();
        EXPECT_FALSE(wnd->IsCrossShown()) << p.x << "," << p.y;
    }
    tztesting::DoubleClick(wnd.get(), CPoint(200, 200));
    tztesting::PumpUntilIdle();
    EXPECT_TRUE(wnd->IsCrossShown());
    // The cross-hair drawn hands its bar to the dialog; switched off, the dialog closes.
    EXPECT_EQ(dialog.sent,
              std::vector<std::string>{"tracecrossinfoDlg?DataType=KLine&Status=Open"});
    tztesting::DoubleClick(wnd.get(), CPoint(300, 250));
    tztesting::PumpUntilIdle();
    EXPECT_FALSE(wnd->IsCrossShown());
    ASSERT_FALSE(dialog.sent.empty());
    EXPECT_EQ(dialog.sent.back(), "tracecrossinfoDlg?Status=Close");
}

TEST_F(KLineWndTest, ClicksSelectPanesTabsSetIndicatorsCloseButtonsRemovePanes) {
    Open();
    Fill(*charttest::WaveBars(60));
    wnd->SendMessage(WM_CHART_REDRAW);
    tztesting::PumpUntilIdle();
    auto step = [] { return AfxGetStepManager()->GetCurrentStep().m_ContractDetailsSC; };
    // A click into the MACD pane selects it (its frame is drawn) and writes its indicator.
    const CRect macd = wnd->GetPaneLayout().GetAt(4)->rc;
    tztesting::Click(wnd.get(), macd.CenterPoint());
    tztesting::PumpUntilIdle();
    EXPECT_EQ(wnd->GetSelectedPane(), 1);
    EXPECT_EQ(wnd->GetDrawnSelection(), 1);
    EXPECT_EQ(step().emKlineIndex, 1);
    EXPECT_EQ(wnd->GetIndexTab()->GetCurrentItem(), 1);

    // The indicator tabs change the selected pane; the main tabs the main pane.
    struct TabCase {
        int tab, strip;
        LRESULT result;
        std::vector<int> panes;
    };
    const TabCase tabs[] = {{2, 101, 0, {0, 6, 35, 8, 10}},
                            {1, 100, 0, {0, 7, 35, 8, 10}},
                            {0, 100, 0, {0, 6, 35, 8, 10}},
                            {3, 7, -1, {0, 6, 35, 8, 10}}};
    for (const TabCase& t : tabs) {
        EXPECT_EQ(wnd->SendMessage(SSWM_CUSTOMTAB_CLICK, t.tab, t.strip), t.result) << t.tab;
        EXPECT_EQ(PaneTypes(*wnd), t.panes) << t.tab;
    }
    EXPECT_EQ(step().emKlineIndex, 2);

    // The close button of the first indicator pane sits right of its legend and removes it; the
    // pane count goes into the step.
    wnd->SendMessage(WM_CHART_REDRAW);
    tztesting::PumpUntilIdle();
    CTZButton* close0 = wnd->GetCloseButton(0);
    CRect r;
    close0->GetWindowRect(&r);
    wnd->ScreenToClient(&r);
    const CRect legend = wnd->GetLegendLayout().GetAt(1)->rc;
    EXPECT_EQ(r, CRect(legend.right + 48, legend.top, legend.right + 63, legend.bottom));
    tztesting::Click(close0, CPoint(5, 5));
    tztesting::PumpUntilIdle();
    EXPECT_EQ(PaneTypes(*wnd), (std::vector<int>{0, 6, 35, 10}));
    EXPECT_EQ(step().emKlineMapCount, 4);
}

TEST_F(KLineWndTest, SetObjectTakesThePaneSettingsOfTheStep) {
    STEP_CONF s = AfxGetStepManager()->GetCurrentStep();
    s.m_PageType = 3;
    s.m_ContractDetailsSC.emKlineMapCount = 4;
    s.m_ContractDetailsSC.bIsKLineWnd = true;
    s.m_ContractDetailsSC.emKlineIndex = 3;  // RSI
    s.m_ContractDetailsSC.emKlineMaOrOther = 1;
    AfxGetStepManager()->SetStep(s, false);
    Open();
    wnd->SetObject(9, kObj);
    EXPECT_EQ(PaneTypes(*wnd), (std::vector<int>{0, 7, 35, 11}));
    EXPECT_EQ(wnd->GetMainTab()->GetCurrentItem(), 1);
    // The same step again changes nothing; lines switched off by the step stay off.
    s.m_ContractDetailsSC.emKlineMaOrOther = 2;
    AfxGetStepManager()->SetStep(s, false);
    wnd->SetObject(9, kObj);
    EXPECT_EQ(PaneTypes(*wnd), (std::vector<int>{0, -1, 35, 11}));
}

TEST_F(KLineWndTest, ContextMenuModelAndCommands) {
    SentCommands cmds({"tztermDlg", "titleWnd", "TradeSysWnd"});
    std::vector<tzwin::MenuItemModel> shown;
    UINT choice = 0;
    tzwin::ModalHooks::SetMenuChooser([&](const std::vector<tzwin::MenuItemModel>& items, POINT) {
        shown = items;
        return choice;
    });
    const auto find = [&](UINT id) -> const tzwin::MenuItemModel* {
        for (const auto& item : shown)
            if (item.id == id && !item.separator) return &item;
        return nullptr;
    };
    const auto menu = [&](UINT id) {
        shown.clear();
        choice = id;
        wnd->SendMessage(WM_CONTEXTMENU, 0, MAKELPARAM(10, 10));
        tztesting::PumpUntilIdle();
    };
    Open();
    Fill(*charttest::WaveBars(40));

    STEP_CONF s = AfxGetStepManager()->GetCurrentStep();
    s.m_ContractDetailsSC.bRightInfoShow = true;
    AfxGetStepManager()->SetStep(s, false);
    menu(0);
    ASSERT_EQ(shown.size(), 25u);  // eighteen entries and seven separators
    EXPECT_TRUE(find(22221)->enabled);
    EXPECT_FALSE(find(22223)->enabled);
    EXPECT_FALSE(find(22227)->enabled);
    // The right-hand information is shown: the item offers to hide it.
    EXPECT_EQ(std::wstring(find(22232)->text.GetString()), L"隐藏右侧盘口信息");
    EXPECT_EQ(std::wstring(find(22231)->text.GetString()), L"隐藏主图指标线");

    // Adding panes up to six greys "add"; removing down to three greys "remove".
    menu(22235);
    EXPECT_EQ(PaneTypes(*wnd), (std::vector<int>{0, 6, 35, 8, 9, 10}));
    menu(0);
    EXPECT_FALSE(find(22235)->enabled);
    EXPECT_TRUE(find(22236)->enabled);
    for (int i = 0; i < 3; ++i) menu(22236);
    EXPECT_EQ(PaneTypes(*wnd), (std::vector<int>{0, 6, 35}));
    menu(0);
    EXPECT_TRUE(find(22235)->enabled);
    EXPECT_FALSE(find(22236)->enabled);

    // The main lines off and on again.
    menu(22231);
    EXPECT_EQ(PaneTypes(*wnd)[1], -1);
    menu(0);
    EXPECT_EQ(std::wstring(find(22231)->text.GetString()), L"显示主图指标线");
    menu(22231);
    EXPECT_EQ(PaneTypes(*wnd)[1], 6);

    // "下单" with and without a trade login; "分时图" goes to the minute chart.
    CUrlParameter obj;
    obj.SetString("Obj", kObj);
    const struct {
        bool loggedIn;
        std::vector<std::string> commands;
    } orders[] = {
        {false, {"titleWnd?Status=Open&Wnd=tradeLoginWnd"}},
        {true,
         {"TradeSysWnd?Event=tradeUpdtaeQutoItem&" + obj.GetUrlParameter() + "&Wnd=trade",
          "tztermDlg?MenuItemCall=menuitem_btnVirtualFollowPrice"}},
    };
    for (const auto& o : orders) {
        TzGlobal::GetInstance()->Set(GlobalKeyTradeIsLogin(), o.loggedIn, false);
        cmds.sent.clear();
        menu(22221);
        EXPECT_EQ(cmds.sent, o.commands) << o.loggedIn;
    }
    TzGlobal::GetInstance()->Set(GlobalKeyTradeIsLogin(), false, false);
    s = AfxGetStepManager()->GetCurrentStep();
    s.m_ContractDetailsSC.bIsKLineWnd = true;
    s.m_ContractDetailsSC.emKlineCycle = 2;
    AfxGetStepManager()->SetStep(s, false);
    menu(22233);
    EXPECT_FALSE(AfxGetStepManager()->GetCurrentStep().m_ContractDetailsSC.bIsKLineWnd);
    EXPECT_EQ(AfxGetStepManager()->GetCurrentStep().m_ContractDetailsSC.emKlineCycle, 0);
    menu(22234);
    EXPECT_TRUE(wnd->IsFullScreen());
    EXPECT_FALSE(AfxGetStepManager()->GetCurrentStep().m_ContractDetailsSC.bRightInfoShow);
    tzwin::ModalHooks::SetMenuChooser(nullptr);
}

TEST_F(KLineWndTest, SwitchingWalksTheWatchListAndWraps) {
    Open();
    Fill(*charttest::WaveBars(40));
    TzGlobal::GetInstance()->Set(GlobalKeyQuoteCurExchangeID(), "ZXPZ", false);
    std::vector<std::string> list;
    CZXPZ::getInstance()->GetZXPZs(list);
    ASSERT_GE(list.size(), 2u);
    ASSERT_EQ(list.front(), kObj);
    wnd->SwitchObject(1);  // before the first: the last
    EXPECT_EQ(wnd->GetObjId(), list.back());
    wnd->SwitchObject(2);
    EXPECT_EQ(wnd->GetObjId(), kObj);
    wnd->SwitchObject(2);
    EXPECT_EQ(wnd->GetObjId(), list[1]);
    // A new contract is asked for as such: its exchange's static data.
    EXPECT_EQ(fake.sent.back().req.service(), tzproto::ServiceStaticCode);
    EXPECT_EQ(fake.sent.back().req.objs(0), list[1].substr(list[1].rfind('.') + 1));
    TzGlobal::GetInstance()->Set(GlobalKeyQuoteCurExchangeID(), "", false);
}

// The pointer's date tag belongs to the bars it was over: switching the period (from the tab
// strip, which the pointer reaches without leaving the chart's own area) or the contract takes it
// away until the pointer moves over the new bars.
TEST_F(KLineWndTest, SwitchingLeavesNoPointerTagOnTheDateAxis) {
    Open(900, 620);
    Fill(*charttest::ServiceBars(kObj, 9, 120));
    const CPoint at(20, 60);
    CRect c;
    wnd->GetClientRect(&c);
    // The date axis below the chart area, under the pointer.
    const CRect axis(0, c.bottom - 45, at.x + 60, c.bottom - 25);
    const auto tagPixels = [&] {
        wnd->SendMessage(WM_CHART_REDRAW);
        const auto img = tztesting::RenderWindow(wnd.get());
        return img.CountNear(axis, GetChartColorFill(), 0);
    };
    wnd->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
    tztesting::PumpUntilIdle();
    ASSERT_GT(tagPixels(), 50);  // the tag stands there
    for (int step = 0; step < 2; ++step) {
        if (step == 0) {
            Fill(*charttest::ServiceBars(kObj, 10, 20), 10);
        } else {
            wnd->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y + 1));
            tztesting::PumpUntilIdle();
            ASSERT_GT(tagPixels(), 50);
            wnd->SwitchObject(2);
            tztesting::PumpUntilIdle();
        }
        EXPECT_EQ(tagPixels(), 0) << step;
    }
}

}  // namespace
