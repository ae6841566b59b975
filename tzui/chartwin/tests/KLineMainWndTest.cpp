// The K-line main window: cycles pushed as page steps and shown when the step arrives, the
// "klineMainWnd" commands, the global keys of the contract and period, and the toggle key.
#include <gtest/gtest.h>

#include <vector>

#include <tztesting/Input.h>
#include <tztesting/MessagePump.h>
#include <tzwin/ModalHooks.h>
#include <tztesting/UiTestApp.h>
#include <tztesting/WindowImage.h>
#include <tzbase/CodePage.h>
#include <tzwin/Afx.h>

#include "CCmdCenter.h"
#include "ChartAnswers.h"
#include "ChartWndSupport.h"
#include "CKLineMainWnd.h"
#include "WidgetMessages.h"
#include "CSSCustomTab.h"
#include "CTZButton.h"
#include "CZXPZ.h"
#include "CAccelerators.h"
#include "CStepManager.h"
#include "CTrackingCrossInfoDlg.h"
#include "ChartFixture.h"
#include "FakeMarketSource.h"
#include "SimIndicatorServer.h"
#include "TzCfg.h"
#include "TzGlobal.h"
#include "TzGlobalKey.h"

namespace {

class KLineMainWndTest : public charttest::ChartWndTest {
protected:
    void SetUp() override {
        charttest::ChartWndTest::SetUp();
        *AfxGetStepManager() = CStepManager();
        TzGlobal::GetInstance()->Set(GlobalKeyQuoteCurObjID(), "Au(T+D).SGE", false);
        wnd = std::make_unique<CKLineMainWnd>("Au(T+D).SGE", &fake);
        ASSERT_TRUE(wnd->CreateEx(0, nullptr, L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 900, 600),
                                  nullptr, 0));
    }
    void TearDown() override {
        Close(wnd);
        *AfxGetStepManager() = CStepManager();
        charttest::ChartWndTest::TearDown();
    }
    void Step(int cycle, bool kline, const wchar_t* contract = L"Au(T+D).SGE") {
        STEP_CONF s = AfxGetStepManager()->GetCurrentStep();
        s.m_PageType = 3;
        s.m_strContract = CString(contract);
        s.m_ContractDetailsSC.bIsKLineWnd = kline;
        s.m_ContractDetailsSC.emKlineCycle = cycle;
        AfxGetStepManager()->GoStep(s);
        tztesting::PumpUntilIdle();
    }
    bool Cmd(const std::string& params) {
        std::string cmd = "klineMainWnd?" + params;
        const bool handled = CCmdCenter::getInstance()->SendCmdToWnd(cmd);
        tztesting::PumpUntilIdle();
        return handled;
    }
    const tzproto::Request& LastRequest() { return fake.sent.back().req; }

    FakeMarketSource fake;
    std::unique_ptr<CKLineMainWnd> wnd;
};

TEST_F(KLineMainWndTest, EveryCycleShowsItsChartAndPeriod) {
    const struct {
        int cycle;
        bool kline;
        int shown;  // 0 minute chart, 1 K-line chart
        int tab, period;
        const char* key;
    } cases[] = {
        {0, false, 0, 0, 0, ""},
        {1, false, 0, 1, 0, ""},
        {2, true, 1, 2, 9, "klinepreiod_day"},
        {3, true, 1, 3, 10, "klinepreiod_week"},
        {7, true, 1, 7, 14, "klinepreiod_year"},
        {8, true, 1, -1, 1, "klinepreiod_min1"},
        {9, true, 1, -1, 15, "klinepreiod_min3"},
        {16, true, 1, -1, 8, "klinepreiod_min240"},
        {0, true, 1, 2, 9, "klinepreiod_day"},  // the K-line at cycle 0 is the day K-line
    };
    for (const auto& c : cases) {
        Step(c.cycle, c.kline);
        EXPECT_EQ(wnd->GetKLineWnd()->IsWindowVisible(), c.shown == 1) << c.cycle;
        EXPECT_EQ(wnd->GetMinLineWnd()->IsWindowVisible(), c.shown == 0) << c.cycle;
        EXPECT_EQ(wnd->GetSelectedTab(), c.tab) << c.cycle;
        EXPECT_EQ(TzGlobal::GetInstance()->GetStr(GlobalKeyQuoteCurKlinePreiod()), c.key);
        if (c.shown == 1) {
            EXPECT_EQ(wnd->GetKLineWnd()->GetPeriod(), c.period) << c.cycle;
            EXPECT_EQ(LastRequest().service(), tzproto::ServiceStaticCode);
        } else {
            EXPECT_EQ(wnd->GetMinLineWnd()->GetDayMode(), c.cycle);
        }
    }
    // A tab click pushes one step; the chart follows the step.
    const size_t steps = AfxGetStepManager()->GetStepCount();
    wnd->SendMessage(SSWM_CUSTOMTAB_CLICK, 4, 1007);
    EXPECT_EQ(AfxGetStepManager()->GetStepCount(), steps + 1);
    tztesting::PumpUntilIdle();
    EXPECT_EQ(wnd->GetCurrentCycle(), 4);
    EXPECT_EQ(wnd->SendMessage(SSWM_CUSTOMTAB_CLICK, 4, 999), -1);
}

TEST_F(KLineMainWndTest, Commands) {
    Step(2, true);
    // "menuitem_analyze_kline": keeps a K-line cycle, turns the time-share into the day K-line.
    const struct {
        int from;
        int to;
    } klineRequest[] = {{2, 2}, {0, 2}, {13, 13}};
    for (const auto& c : klineRequest) {
        Step(c.from, c.from > 1);
        EXPECT_TRUE(Cmd("MenuItemCall=menuitem_analyze_kline"));
        EXPECT_EQ(wnd->GetCurrentCycle(), c.to) << c.from;
    }
    EXPECT_TRUE(Cmd("MenuItemCall=menuitem_analyze_60Min"));
    EXPECT_EQ(wnd->GetKLineWnd()->GetPeriod(), 5);
    EXPECT_FALSE(Cmd("MenuItemCall=menuitem_unknown"));

    // "Obj" without a menu command: a time-share step that carries the new contract.
    EXPECT_TRUE(Cmd("Obj=Ag%28T%2BD%29.SGE"));
    EXPECT_EQ(wnd->GetCurrentCycle(), 0);
    EXPECT_EQ(AfxGetStepManager()->GetCurrentStep().m_strContract, CString(L"Ag(T+D).SGE"));
    EXPECT_EQ(wnd->GetMinLineWnd()->GetObjId(), "Ag(T+D).SGE");
    EXPECT_EQ(TzGlobal::GetInstance()->GetStr(GlobalKeyQuoteCurObj()), "Ag(T+D)");
    EXPECT_EQ(TzGlobal::GetInstance()->GetStr(GlobalKeyQuoteCurKlineExchangeID()), "SGE");
    // Ids with two dots split at the last; malformed ids are refused.
    EXPECT_TRUE(Cmd("Obj=ag.2606.SHFE&MenuItemCall=menuitem_analyze_klineDay"));
    EXPECT_EQ(TzGlobal::GetInstance()->GetStr(GlobalKeyQuoteCurObj()), "ag.2606");
    EXPECT_EQ(wnd->GetKLineWnd()->GetObjId(), "ag.2606.SHFE");
    EXPECT_FALSE(Cmd("Obj=..%2F..%2Fx&MenuItemCall=menuitem_analyze_klineDay"));
    EXPECT_EQ(TzGlobal::GetInstance()->GetStr(GlobalKeyQuoteCurObjID()), "ag.2606.SHFE");

    // "NextWnd=klineWnd" forwards the parameters to the K-line chart.
    std::string forwarded;
    CCmdCenter::getInstance()->UnRegister("klineWnd");
    ASSERT_TRUE(CCmdCenter::getInstance()->Register("klineWnd", [&](std::string, std::string p) {
        forwarded = p;
        return true;
    }));
    EXPECT_TRUE(Cmd("NextWnd=klineWnd&Event=tracecrossHide"));
    EXPECT_EQ(forwarded, "Event=tracecrossHide&NextWnd=klineWnd&Wnd=klineWnd");
    CCmdCenter::getInstance()->UnRegister("klineWnd");
}

TEST_F(KLineMainWndTest, EnterTogglesTimeShareAndDayKline) {
    Step(0, false);
    for (int expected : {2, 0, 2}) {
        EXPECT_TRUE(charttest::PreTranslateKey(wnd.get(), expected == 0 ? VK_F5 : VK_RETURN));
        tztesting::PumpUntilIdle();
        EXPECT_EQ(wnd->GetCurrentCycle(), expected);
    }
    std::vector<std::string> parts;
    CKLineMainWnd::StrSplit(".", "a..b.", parts);
    EXPECT_EQ(parts, (std::vector<std::string>{"a", "", "b", ""}));
}

TEST_F(KLineMainWndTest, ArrowKeysReachTheMinuteChart) {
    Step(0, false);
    const auto answer = [&](tzproto::ServiceType service, const tzproto::QuoteData* mins) {
        tzproto::Response rsp;
        rsp.set_result(tzproto::ErrServiceOK);
        rsp.set_service(service);
        auto* d = rsp.add_data();
        if (mins) {
            *d = *mins;
        } else {
            d->set_obj("SGE");
            *d->mutable_staticcodes() = charttest::ServiceStatic("SGE");
        }
        ASSERT_TRUE(fake.DeliverResponse(charttest::LastSentId(fake, service), rsp));
        tztesting::PumpUntilIdle();
    };
    answer(tzproto::ServiceStaticCode, nullptr);
    answer(tzproto::ServiceMin, charttest::ServiceMinutes("Au(T+D).SGE", false).get());
    CQuoteMinLineWnd* min = wnd->GetMinLineWnd();
    min->SendMessage(WM_MINCHART_REDRAW);
    CPoint left(0, 300);
    min->ClientToScreen(&left);
    SetCursorPos(left.x, left.y);
    EXPECT_TRUE(charttest::PreTranslateKey(wnd.get(), VK_RIGHT));
    EXPECT_TRUE(min->IsCrossShown());
    EXPECT_EQ(min->GetCrossIndex(), 0);
}

TEST_F(KLineMainWndTest, GalleryEveryPeriodTab) {
    auto answer = [&](tzproto::ServiceType service, auto fill) {
        tzproto::Response rsp;
        rsp.set_result(tzproto::ErrServiceOK);
        rsp.set_service(service);
        fill(rsp.add_data());
        fake.DeliverResponse(charttest::LastSentId(fake, service), rsp);
        tztesting::PumpUntilIdle();
    };
    auto staticCode = [](tzproto::QuoteData* d) {
        d->set_obj("SGE");
        *d->mutable_staticcodes() = charttest::ServiceStatic("SGE");
    };
    const char* names[] = {"timeshare", "twoday",  "day",      "week",
                           "month",     "quarter", "halfyear", "year"};
    for (int cycle = 0; cycle <= 7; ++cycle) {
        Step(cycle, cycle > 1);
        answer(tzproto::ServiceStaticCode, staticCode);
        if (cycle <= 1) {
            if (cycle == 1)
                answer(tzproto::ServicePredayMin, [](tzproto::QuoteData* d) {
                    *d = *charttest::ServiceMinutes("Au(T+D).SGE", true);
                });
            answer(tzproto::ServiceMin, [](tzproto::QuoteData* d) {
                *d = *charttest::ServiceMinutes("Au(T+D).SGE", false);
            });
        } else {
            const int period = CKLineMainWnd::PeriodOfCycle(cycle);
            const auto bars = charttest::ServiceBars("Au(T+D).SGE", period, 150);
            answer(tzproto::ServiceHistKline, [&](tzproto::QuoteData* d) {
                d->set_obj("Au(T+D).SGE");
                *d->mutable_klines() = *bars;
            });
            answer(tzproto::ServiceKline, [&](tzproto::QuoteData* d) {
                d->set_obj("Au(T+D).SGE");
                *d->mutable_klines() = *bars;
            });
            ASSERT_FALSE(fake.indicators.empty());
            const auto& [id, req] = fake.indicators.back();
            fake.DeliverIndicators(id, SimIndicatorServer::Compute(req));
            tztesting::PumpUntilIdle();
        }
        const auto img = tztesting::RenderWindow(wnd.get());
        ASSERT_FALSE(img.IsNull());
        EXPECT_EQ(img.Pixel(0, img.Height() / 2), TzCfg().GetColor("L1")) << cycle;
        EXPECT_TRUE(
            img.SavePng(tztesting::GalleryDir() + "chartwin_main_" + names[cycle] + ".png"));
    }
}

TEST_F(KLineMainWndTest, TabStripMinuteButtonAndF10) {
    Step(2, true);
    // Placed over the charts: the strip from the left, the minute button after it, F10 right.
    const auto place = [&](CWnd* w) {
        CRect r;
        w->GetWindowRect(&r);
        wnd->ScreenToClient(&r);
        return r;
    };
    const CRect tab = place(wnd->GetPeriodTab());
    EXPECT_EQ(tab, CRect(11, 10, 11 + wnd->GetPeriodTab()->GetAllTabWidth(), 30));
    EXPECT_EQ(place(wnd->GetMinuteButton()), CRect(tab.right + 4, 10, tab.right + 59, 30));
    EXPECT_EQ(place(wnd->GetF10Button()), CRect(899 - 40, 10, 899 - 10, 28));
    EXPECT_EQ(wnd->GetPeriodTab()->GetCurrentItem(), 2);

    // A click on a tab (as a user does) shows its cycle once the step arrives.
    tztesting::Click(wnd->GetPeriodTab(), wnd->GetPeriodTab()->GetTabRect(3).CenterPoint());
    tztesting::PumpUntilIdle();
    EXPECT_EQ(wnd->GetCurrentCycle(), 3);
    // The selected tab's colour, which the selected minute button shares.
    const CPoint inTab = wnd->GetPeriodTab()->GetTabRect(3).TopLeft() + CPoint(2, 2);
    const COLORREF selectedTab =
        tztesting::RenderWindow(wnd.get()).Pixel(tab.left + inTab.x, tab.top + inTab.y);
    EXPECT_NE(selectedTab,
              tztesting::RenderWindow(wnd.get()).Pixel(
                  tab.left + wnd->GetPeriodTab()->GetTabRect(4).left + 2, tab.top + 2));

    // The minute button's menu: nine minute periods, the shown one checked; a choice selects it
    // and the button takes its selected look while a minute K-line is shown.
    std::vector<tzwin::MenuItemModel> shown;
    UINT choice = 13;  // 60 minutes
    tzwin::ModalHooks::SetMenuChooser([&](const std::vector<tzwin::MenuItemModel>& items, POINT) {
        shown = items;
        return choice;
    });
    tztesting::Click(wnd->GetMinuteButton(), CPoint(10, 10));
    tztesting::PumpUntilIdle();
    ASSERT_EQ(shown.size(), 9u);
    EXPECT_EQ(std::wstring(shown[0].text.GetString()), L"1分钟");
    EXPECT_EQ(shown[8].id, 16u);
    EXPECT_EQ(wnd->GetCurrentCycle(), 13);
    EXPECT_EQ(wnd->GetKLineWnd()->GetPeriod(), 5);
    EXPECT_TRUE(wnd->IsMinuteButtonSelected());
    EXPECT_EQ(wnd->GetPeriodTab()->GetCurrentItem(), -1);
    const CRect minute = place(wnd->GetMinuteButton());
    EXPECT_EQ(tztesting::RenderWindow(wnd.get()).Pixel(minute.left + 2, minute.top + 2),
              selectedTab);
    tztesting::Click(wnd->GetMinuteButton(), CPoint(10, 10));
    tztesting::PumpUntilIdle();
    EXPECT_TRUE(shown[5].checked);  // the current one; choosing it again changes nothing
    const size_t steps = AfxGetStepManager()->GetStepCount();
    choice = 0;  // dismissed
    tztesting::Click(wnd->GetMinuteButton(), CPoint(10, 10));
    tztesting::PumpUntilIdle();
    EXPECT_EQ(AfxGetStepManager()->GetStepCount(), steps);
    tzwin::ModalHooks::SetMenuChooser(nullptr);
    Step(0, false);
    EXPECT_FALSE(wnd->IsMinuteButtonSelected());
    EXPECT_EQ(wnd->GetPeriodTab()->GetCurrentItem(), 0);

    // F10 goes to the contract information page.
    tztesting::Click(wnd->GetF10Button(), CPoint(5, 5));
    tztesting::PumpUntilIdle();
    EXPECT_EQ(AfxGetStepManager()->GetCurrentStep().m_PageType, 6);
}

// The skin's images reach the buttons: F10 shows the caption its images carry (the glyph grey of
// the skin, never a black caption on the dark page), and "分钟" its drop-down icon clear of the
// caption on its right.
TEST_F(KLineMainWndTest, F10AndMinuteButtonsShowTheirImages) {
    Step(2, true);
    const COLORREF glyph = RGB(176, 182, 192);  // the skin's icons in their normal state
    const auto inWnd = [&](CWnd* w) {
        CRect r;
        w->GetWindowRect(&r);
        wnd->ScreenToClient(&r);
        return r;
    };
    const tztesting::WindowImage img = tztesting::RenderWindow(wnd.get());
    const CRect f10 = inWnd(wnd->GetF10Button());
    EXPECT_GT(img.CountNear(f10, glyph, 24), 20);
    EXPECT_EQ(img.CountNear(f10, RGB(0, 0, 0), 8), 0);

    // The button's lit columns fall into runs: the caption's characters, then the icon, which
    // has no pixel of the caption's colour and stands apart from the caption.
    const CRect minute = inWnd(wnd->GetMinuteButton());
    const COLORREF caption = TzCfg().GetColor("T1");
    const COLORREF back = img.Pixel(minute.left + 2, minute.top + 2);
    struct Run {
        int left, right;
        bool caption;
    };
    std::vector<Run> runs;
    for (int x = minute.left + 1; x < minute.right - 1; ++x) {
        const CRect column(x, minute.top + 1, x + 1, minute.bottom - 1);
        const bool lit = column.Height() - img.CountNear(column, back, 30) > 0;
        if (!lit) continue;
        const bool text = img.CountNear(column, caption, 16) > 0;
        if (runs.empty() || x > runs.back().right + 1)
            runs.push_back({x, x, text});
        else
            runs.back() = {runs.back().left, x, runs.back().caption || text};
    }
    ASSERT_GE(runs.size(), 2u);
    const Run& icon = runs.back();
    const Run& beforeIcon = runs[runs.size() - 2];
    EXPECT_FALSE(icon.caption);
    EXPECT_GE(icon.right - icon.left, 5);
    EXPECT_TRUE(beforeIcon.caption);
    EXPECT_GE(icon.left - beforeIcon.right, 3);
}

// Every road that changes the shown contract leaves the page step (what F10 and the period tabs
// take) and the current-contract keys (what the F10 page reads) on it.
TEST_F(KLineMainWndTest, TabsAndF10FollowTheContractTheChartSwitchedTo) {
    std::vector<std::string> list;
    CZXPZ::getInstance()->GetZXPZs(list);
    ASSERT_GE(list.size(), 2u);
    TzGlobal::GetInstance()->Set(GlobalKeyQuoteCurExchangeID(), "ZXPZ", false);
    const auto wide = [](const std::string& s) { return CString(tzbase::Utf8ToWide(s).c_str()); };
    const struct {
        int cycle;  // the chart the wheel turns on
        int tab;    // the tab clicked afterwards
    } cases[] = {{2, 0}, {0, 2}};
    for (const auto& c : cases) {
        Step(c.cycle, c.cycle > 1, wide(list[0]).GetString());
        wnd->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
        tztesting::PumpUntilIdle();
        EXPECT_EQ(AfxGetStepManager()->GetCurrentStep().m_strContract, wide(list[1])) << c.cycle;
        tztesting::Click(wnd->GetPeriodTab(), wnd->GetPeriodTab()->GetTabRect(c.tab).CenterPoint());
        tztesting::PumpUntilIdle();
        ASSERT_EQ(wnd->GetCurrentCycle(), c.tab);
        EXPECT_EQ(AfxGetStepManager()->GetCurrentStep().m_strContract, wide(list[1])) << c.cycle;
        const std::string shown =
            c.tab > 1 ? wnd->GetKLineWnd()->GetObjId() : wnd->GetMinLineWnd()->GetObjId();
        EXPECT_EQ(shown, list[1]) << c.cycle;
        tztesting::Click(wnd->GetF10Button(), CPoint(5, 5));
        tztesting::PumpUntilIdle();
        EXPECT_EQ(AfxGetStepManager()->GetCurrentStep().m_PageType, 6);
        EXPECT_EQ(AfxGetStepManager()->GetCurrentStep().m_strContract, wide(list[1])) << c.cycle;
    }
    TzGlobal::GetInstance()->Set(GlobalKeyQuoteCurExchangeID(), "", false);

    // A keyboard-wizard step (JSON over the current step) names the contract in the keys too.
    Step(2, true, L"Au(T+D).SGE");
    ShortKeyItem item;
    item.bTextCmd = false;
    item.cmd = "{\"m_PageType\":3,\"m_strContract\":\"Ag(T+D).SGE\"}";
    ASSERT_TRUE(CAccelerators::RunShortKey(item));
    tztesting::PumpUntilIdle();
    EXPECT_EQ(wnd->GetKLineWnd()->GetObjId(), "Ag(T+D).SGE");
    EXPECT_EQ(TzGlobal::GetInstance()->GetStr(GlobalKeyQuoteCurObj()), "Ag(T+D)");
    EXPECT_EQ(TzGlobal::GetInstance()->GetStr(GlobalKeyQuoteCurObjID()), "Ag(T+D).SGE");
}

// A contract chosen with the keyboard wizard while the cross-hair is on by keys: the cross-hair
// goes off and its dialog closes, and the new contract's data opens neither again (the dialog
// kept the old contract's bar, or took the new one's first bar, with the new contract's decimals).
TEST_F(KLineMainWndTest, AWizardContractSwitchClosesTheCrossHairAndItsDialog) {
    CCmdCenter::getInstance()->UnRegister("tracecrossinfoDlg");
    CTrackingCrossInfoDlg dlg;
    ASSERT_TRUE(dlg.Create(CTrackingCrossInfoDlg::IDD, nullptr));
    const auto deliver = [&](tzproto::ServiceType service, const tzproto::Response& rsp) {
        ASSERT_TRUE(fake.DeliverResponse(charttest::LastSentId(fake, service), rsp));
        tztesting::PumpUntilIdle();
    };
    const auto fill = [&](bool kline, const std::string& obj) {
        deliver(tzproto::ServiceStaticCode, charttest::StaticCodesAnswer("SGE"));
        if (kline) {
            deliver(tzproto::ServiceHistKline,
                    charttest::KlineAnswer(tzproto::ServiceHistKline, obj,
                                           *charttest::ServiceBars(obj, 9, 60)));
            wnd->GetKLineWnd()->SendMessage(WM_CHART_REDRAW);
        } else {
            tzproto::Response rsp = charttest::ServiceAnswer(tzproto::ServiceMin);
            *rsp.add_data() = *charttest::ServiceMinutes(obj, false);
            deliver(tzproto::ServiceMin, rsp);
            wnd->GetMinLineWnd()->SendMessage(WM_MINCHART_REDRAW);
        }
        tztesting::PumpUntilIdle();
    };
    for (const bool kline : {true, false}) {
        SCOPED_TRACE(kline ? "K-line" : "minutes");
        Step(kline ? 2 : 0, kline);
        fill(kline, "Au(T+D).SGE");
        CChartWnd* chart = kline ? static_cast<CChartWnd*>(wnd->GetKLineWnd())
                                 : static_cast<CChartWnd*>(wnd->GetMinLineWnd());
        CPoint left(0, 300);
        chart->ClientToScreen(&left);
        SetCursorPos(left.x, left.y);
        // The K-line chart takes its arrow keys itself, the minute chart through the main window
        // (from the pointer at the left edge, Right starts at the first minute).
        for (int i = 0; i < 5; ++i) {
            if (kline)
                charttest::PreTranslateKey(chart, VK_LEFT);
            else
                charttest::PreTranslateKey(wnd.get(), VK_RIGHT);
        }
        tztesting::PumpUntilIdle();
        ASSERT_TRUE(chart->IsCrossShown());
        ASSERT_TRUE(dlg.IsWindowVisible());

        ShortKeyItem item;
        item.bTextCmd = false;
        item.cmd = "{\"m_PageType\":3,\"m_strContract\":\"Ag(T+D).SGE\"}";
        ASSERT_TRUE(CAccelerators::RunShortKey(item));
        tztesting::PumpUntilIdle();
        ASSERT_EQ(chart->GetObjId(), "Ag(T+D).SGE");
        EXPECT_FALSE(chart->IsCrossShown());
        EXPECT_FALSE(dlg.IsWindowVisible());
        fill(kline, "Ag(T+D).SGE");
        EXPECT_FALSE(dlg.IsWindowVisible());
    }
    dlg.DestroyWindow();
}

}  // namespace
