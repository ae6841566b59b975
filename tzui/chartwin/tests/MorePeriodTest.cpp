// The multi-period page, its cells and their compact K-line and minute charts against the
// recording data source: which requests the grid makes and cancels, the layout and period strips,
// the focus between the cells, the indicator strip, the compact layouts and the keys the grid
// swallows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <vector>

#include <tztesting/Input.h>
#include <tztesting/MessagePump.h>
#include <tztesting/UiTestApp.h>
#include <tztesting/WindowImage.h>
#include <tzwin/Afx.h>

#include "ChartAnswers.h"
#include "ChartWndSupport.h"
#include "CKlineMorePreiodWnd.h"
#include "CSSCustomTab.h"
#include "CStepManager.h"
#include "CTZButton.h"
#include "ChartFixture.h"
#include "FakeMarketSource.h"
#include "TzCfg.h"
#include "WidgetMessages.h"

namespace {

const std::string kObj = "Au(T+D).SGE";

tzproto::Response StaticAnswer() {
    return charttest::StaticCodesAnswer();
}

tzproto::Response BarsAnswer(tzproto::ServiceType service, const tzproto::QuoteKline& bars) {
    return charttest::KlineAnswer(service, kObj, bars);
}

// Records the keys that reach it through the pre-translation chain of its children.
class KeyHost : public CWnd {
public:
    BOOL PreTranslateMessage(MSG* m) override {
        if (m->message == WM_KEYDOWN) keys.push_back(static_cast<UINT>(m->wParam));
        return CWnd::PreTranslateMessage(m);
    }
    std::vector<UINT> keys;
};

// A K-line chart of the grid on its own, as a cell holds it.
class MoreKlineTest : public charttest::ChartWndTest {
protected:
    void SetUp() override {
        charttest::ChartWndTest::SetUp();
        ASSERT_TRUE(charttest::CreateHost(&host, 400, 300));
        wnd = std::make_unique<CMoreKlineWnd>(2, 2, false, &fake);
        ASSERT_TRUE(
            wnd->Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), &host, 1000));
    }
    void TearDown() override {
        Close(wnd);
        host.DestroyWindow();
        charttest::ChartWndTest::TearDown();
    }
    int LastId(tzproto::ServiceType service) { return charttest::LastSentId(fake, service); }
    size_t Count(tzproto::ServiceType service) { return charttest::SentCount(fake, service); }
    void Key(UINT vk) { EXPECT_TRUE(charttest::PreTranslateKey(wnd.get(), vk)); }

    FakeMarketSource fake;
    CWnd host;
    std::unique_ptr<CMoreKlineWnd> wnd;
};

TEST_F(MoreKlineTest, ChainFromStaticToIndicatorsWithTheGridsParameters) {
    // Codes that name no exchange send nothing.
    for (const char* bad : {"AuTD", "Au(T+D)."}) wnd->SetPeriodContract(2, bad);
    EXPECT_TRUE(fake.sent.empty());

    wnd->SetPeriodContract(2, kObj);
    ASSERT_EQ(fake.sent.size(), 1u);
    EXPECT_EQ(fake.sent[0].req.service(), tzproto::ServiceStaticCode);
    EXPECT_EQ(fake.sent[0].req.objs(0), "SGE");
    // Two static answers (a subscription pushes again): one history request, of the 5 minutes.
    ASSERT_TRUE(fake.DeliverResponse(fake.sent[0].id, StaticAnswer()));
    ASSERT_TRUE(fake.DeliverResponse(fake.sent[0].id, StaticAnswer()));
    tztesting::PumpUntilIdle();
    ASSERT_EQ(Count(tzproto::ServiceHistKline), 1u);
    EXPECT_EQ(fake.sent.back().req.period(), tzproto::Min5);
    EXPECT_EQ(fake.sent.back().req.objs(0), kObj);

    auto bars = charttest::WaveBars(120);
    ASSERT_TRUE(fake.DeliverResponse(LastId(tzproto::ServiceHistKline),
                                     BarsAnswer(tzproto::ServiceHistKline, *bars)));
    tztesting::PumpUntilIdle();
    ASSERT_EQ(Count(tzproto::ServiceKline), 1u);
    EXPECT_EQ(wnd->GetContexts().at(0)->display.nShowCount, CMoreKlineWnd::kShowCount);
    ASSERT_TRUE(fake.DeliverResponse(LastId(tzproto::ServiceKline),
                                     BarsAnswer(tzproto::ServiceKline, *bars)));
    tztesting::PumpUntilIdle();
    ASSERT_EQ(fake.indicators.size(), 1u);
    const tzproto::IndiReq& req = fake.indicators[0].second;
    ASSERT_EQ(req.rsi_size(), 1);
    EXPECT_EQ(req.rsi(0).n1(), 6);
    EXPECT_EQ(req.rsi(0).n2(), 12);
    EXPECT_EQ(req.ma_size(), 3);

    // The same contract and period again keeps the requests; another period starts over.
    const size_t before = fake.sent.size();
    wnd->SetPeriodContract(2, kObj);
    EXPECT_EQ(fake.sent.size(), before);
    EXPECT_TRUE(fake.cancels.empty());
    wnd->SetPeriodContract(9, kObj);
    EXPECT_EQ(fake.cancels.size(), 3u);
    EXPECT_EQ(fake.sent.back().req.service(), tzproto::ServiceStaticCode);
}

TEST_F(MoreKlineTest, ZoomKeysAreBoundedAndOtherKeysPass) {
    wnd->SetPeriodContract(2, kObj);
    ASSERT_TRUE(fake.DeliverResponse(fake.sent[0].id, StaticAnswer()));
    tztesting::PumpUntilIdle();
    auto bars = charttest::WaveBars(50);
    ASSERT_TRUE(fake.DeliverResponse(LastId(tzproto::ServiceHistKline),
                                     BarsAnswer(tzproto::ServiceHistKline, *bars)));
    tztesting::PumpUntilIdle();
    const DrawDisplayInfo& d = wnd->GetContexts().at(0)->display;
    ASSERT_EQ(d.nShowCount, 35);
    Key(VK_UP);
    EXPECT_EQ(d.nShowCount, 17);
    Key(VK_UP);
    EXPECT_EQ(d.nShowCount, 17);
    // Down grows the count, but never past twice the 50 bars held, however often it is pressed.
    for (int i = 0; i < 40; ++i) Key(VK_DOWN);
    EXPECT_GT(d.nShowCount, 17);
    EXPECT_LE(d.nShowCount, 100);
    // Left and Right move no cross-hair here: they go on to the windows above.
    EXPECT_FALSE(charttest::PreTranslateKey(wnd.get(), VK_LEFT));
    EXPECT_FALSE(wnd->IsCrossShown());
}

TEST_F(MoreKlineTest, SuspendCancelsAndKeepsTheBarsResumeStartsAgain) {
    wnd->SetPeriodContract(2, kObj);
    ASSERT_TRUE(fake.DeliverResponse(fake.sent[0].id, StaticAnswer()));
    tztesting::PumpUntilIdle();
    ASSERT_TRUE(
        fake.DeliverResponse(LastId(tzproto::ServiceHistKline),
                             BarsAnswer(tzproto::ServiceHistKline, *charttest::WaveBars(40))));
    tztesting::PumpUntilIdle();
    wnd->Suspend();
    const std::set<int> services = [&] {
        std::set<int> s;
        for (auto [id, service] : fake.cancels) s.insert(service);
        return s;
    }();
    EXPECT_EQ(services, (std::set<int>{tzproto::ServiceStaticCode, tzproto::ServiceHistKline,
                                       tzproto::ServiceKline}));
    ASSERT_TRUE(wnd->GetBars());
    EXPECT_EQ(wnd->GetBars()->time_size(), 40);
    // Resumed twice: the second replaces the first's static request, no subscription is left.
    wnd->Resume();
    wnd->Resume();
    ASSERT_EQ(Count(tzproto::ServiceStaticCode), 3u);
    EXPECT_EQ(fake.cancels.back().first, LastId(tzproto::ServiceStaticCode) - 1);
    ASSERT_TRUE(fake.DeliverResponse(LastId(tzproto::ServiceStaticCode), StaticAnswer()));
    tztesting::PumpUntilIdle();
    EXPECT_EQ(Count(tzproto::ServiceHistKline), 2u);
}

TEST_F(MoreKlineTest, CompactLayoutAndTheForwardedIndicatorTab) {
    wnd->SetPeriodContract(2, kObj);
    wnd->SendMessage(WM_PAINT);
    tztesting::PumpUntilIdle();
    // 400 x 300, laid out on 290 rows: k = 2 title and indicator panes, u = 83.
    struct Row {
        int type;
        CRect rc;
    };
    const Row rows[] = {{0, {10, 15, 330, 182}},
                        {6, {10, 15, 330, 182}},
                        {35, {10, 265, 330, 290}},
                        {8, {10, 210, 330, 265}}};
    const CDrawMulti& panes = wnd->GetPaneLayout();
    ASSERT_EQ(panes.GetCount(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(panes.GetAt(i)->nType, rows[i].type) << i;
        EXPECT_EQ(CRect(panes.GetAt(i)->rc), rows[i].rc) << i;
    }
    const CDrawMulti& legends = wnd->GetLegendLayout();
    ASSERT_EQ(legends.GetCount(), 2);
    EXPECT_EQ(CRect(legends.GetAt(0)->rc), CRect(10, 2, 330, 15));
    EXPECT_EQ(CRect(legends.GetAt(1)->rc), CRect(10, 197, 330, 210));

    // The page's indicator tab: 12 is DMI; another strip's click is not the chart's.
    EXPECT_EQ(wnd->SendMessage(SSWM_CUSTOMTAB_CLICK, 12, 2533), 0);
    EXPECT_EQ(wnd->GetIndicatorPaneType(), 20);
    EXPECT_EQ(wnd->SendMessage(SSWM_CUSTOMTAB_CLICK, 1, 20008), -1);
    EXPECT_EQ(wnd->GetIndicatorPaneType(), 20);
    wnd->SendMessage(WM_PAINT);
    tztesting::PumpUntilIdle();
    EXPECT_EQ(wnd->GetLegendLayout().GetAt(1)->nType, 20);
}

class MoreMinLineTest : public charttest::ChartWndTest {};

TEST_F(MoreMinLineTest, ChartsStartTwentyPixelsLowerAndSuspendKeepsTheContract) {
    FakeMarketSource fake;
    CWnd host;
    ASSERT_TRUE(charttest::CreateHost(&host, 400, 308));
    CMoreMinLineWnd wnd(0, 0, 0, &fake);
    ASSERT_TRUE(
        wnd.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 308), &host, 1000));
    wnd.SendMessage(WM_PAINT);
    tztesting::PumpUntilIdle();
    const CRect want[] = {
        {73, 20, 327, 187}, {73, 20, 327, 187}, {73, 270, 327, 300}, {73, 222, 327, 270}};
    const CDrawMulti& panes = wnd.GetPaneLayout();
    ASSERT_EQ(panes.GetCount(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(CRect(panes.GetAt(i)->rc), want[i]) << i;
    // Requests for the exchange's static data and information; suspended, both are cancelled.
    wnd.SetContract(kObj);
    ASSERT_EQ(fake.sent.size(), 2u);
    EXPECT_EQ(fake.sent[0].req.service(), tzproto::ServiceStaticCode);
    EXPECT_EQ(fake.sent[1].req.service(), tzproto::ServiceInformation);
    ASSERT_TRUE(fake.DeliverResponse(fake.sent[0].id, StaticAnswer()));
    tztesting::PumpUntilIdle();
    ASSERT_EQ(fake.sent.size(), 3u);
    EXPECT_EQ(fake.sent[2].req.service(), tzproto::ServiceMin);
    wnd.Suspend();
    EXPECT_EQ(fake.cancels.size(), 3u);
    wnd.Resume();
    ASSERT_TRUE(fake.DeliverResponse(fake.sent.back().id - 1, StaticAnswer()));
    tztesting::PumpUntilIdle();
    EXPECT_EQ(fake.sent.back().req.service(), tzproto::ServiceMin);
    wnd.DestroyWindow();
    host.DestroyWindow();
}

// The whole page in a host window.
class MorePeriodPageTest : public charttest::ChartWndTest {
protected:
    void SetUp() override {
        charttest::ChartWndTest::SetUp();
        ASSERT_TRUE(charttest::CreateHost(&host, 900, 600));
        *AfxGetStepManager() = CStepManager();
        page = std::make_unique<CKlineMorePreiodWnd>(&fake);
        ASSERT_TRUE(
            page->Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 900, 600), &host, 1000));
        tztesting::PumpUntilIdle();
    }
    void TearDown() override {
        Close(page);
        host.DestroyWindow();
        *AfxGetStepManager() = CStepManager();
        charttest::ChartWndTest::TearDown();
    }
    CRect CellRect(int i) {
        CRect r;
        page->GetCell(i)->GetWindowRect(&r);
        page->ScreenToClient(&r);
        return r;
    }
    bool Shown(CWnd* w) { return (w->GetStyle() & WS_VISIBLE) != 0; }
    LRESULT Tab(int tab, int strip) {
        const LRESULT r = page->SendMessage(SSWM_CUSTOMTAB_CLICK, tab, strip);
        tztesting::PumpUntilIdle();
        return r;
    }
    // Requests sent and not cancelled.
    std::set<int> Open() {
        std::set<int> open;
        for (const auto& s : fake.sent) open.insert(s.id);
        for (auto [id, service] : fake.cancels) open.erase(id);
        return open;
    }

    FakeMarketSource fake;
    KeyHost host;
    std::unique_ptr<CKlineMorePreiodWnd> page;
};

TEST_F(MorePeriodPageTest, SendReqSetsEveryCellAndTheLayoutStripPlacesThem) {
    EXPECT_TRUE(fake.sent.empty());  // nothing before the first SendReq
    page->SendReq(kObj);
    tztesting::PumpUntilIdle();
    // Cell 0 the minute chart (static data and information), cells 1-8 K-line charts of their
    // periods (static data each).
    EXPECT_TRUE(Shown(page->GetCell(0)->GetMinLineWnd()));
    EXPECT_FALSE(Shown(page->GetCell(0)->GetKlineWnd()));
    for (int i = 1; i < 9; ++i) EXPECT_EQ(page->GetCell(i)->GetShownPeriod(), i) << i;
    ASSERT_EQ(fake.sent.size(), 10u);
    EXPECT_EQ(CWnd::GetFocus(), page->GetCell(0)->GetMinLineWnd());
    EXPECT_EQ(page->GetPeriodTab()->GetCurrentItem(), 0);

    // The grids of 4, 6 and 9 charts in a 900 x 600 page: rows from 35 down to 576.
    struct Case {
        int tab;
        int count;
        CRect first, last;
    };
    const Case cases[] = {{1, 6, {2, 35, 301, 305}, {600, 305, 899, 575}},
                          {2, 9, {2, 35, 301, 213}, {600, 395, 899, 573}},
                          {0, 4, {2, 35, 451, 305}, {451, 305, 900, 575}}};
    for (const Case& c : cases) {
        EXPECT_EQ(Tab(c.tab, IDX_MORE_LAYOUT_TAB), 0) << c.count;
        EXPECT_EQ(page->GetMapCount(), c.count);
        EXPECT_EQ(CellRect(0), c.first) << c.count;
        EXPECT_EQ(CellRect(c.count - 1), c.last) << c.count;
        for (int i = 0; i < 9; ++i) EXPECT_EQ(Shown(page->GetCell(i)), i < c.count) << i;
    }
    // The tab applied last again changes nothing.
    EXPECT_EQ(Tab(0, IDX_MORE_LAYOUT_TAB), -1);

    // Cells hidden by the 4-chart grid hold no request; shown again, they ask anew.
    EXPECT_EQ(Open().size(), 5u);  // cell 0's two, one static request of cells 1-3
    Tab(2, IDX_MORE_LAYOUT_TAB);
    EXPECT_EQ(Open().size(), 10u);
}

TEST_F(MorePeriodPageTest, PeriodTabSwitchesOnlyTheFocusedCellAndClicksSelectTheTab) {
    page->SendReq(kObj);
    tztesting::PumpUntilIdle();
    // Cell 0 has the focus: "日" turns it into the day chart.
    Tab(10, IDX_MORE_PERIOD_TAB);
    EXPECT_EQ(page->GetCell(0)->GetShownPeriod(), 9);
    EXPECT_EQ(page->GetCell(1)->GetShownPeriod(), 1);

    // A click into cell 1's chart makes it the focused cell and selects its period's tab.
    CMoreKlineWnd* k1 = page->GetCell(1)->GetKlineWnd();
    tztesting::Click(k1, CPoint(40, 40));
    tztesting::PumpUntilIdle();
    EXPECT_EQ(page->GetFocusCell(), 1);
    EXPECT_EQ(page->GetPeriodTab()->GetCurrentItem(), 1);
    EXPECT_TRUE(page->GetCell(1)->IsActive());
    EXPECT_FALSE(page->GetCell(0)->IsActive());
    Tab(2, IDX_MORE_PERIOD_TAB);  // "3": the 3-minute chart
    EXPECT_EQ(page->GetCell(1)->GetShownPeriod(), 15);
    page->GetPeriodTab()->SetCurrentItem(0);
    tztesting::Click(k1, CPoint(40, 40));
    tztesting::PumpUntilIdle();
    EXPECT_EQ(page->GetPeriodTab()->GetCurrentItem(), 2);

    // Cell 3 switched to its minute chart: a click there selects "分时", the chart it shows.
    tztesting::Click(page->GetCell(3)->GetKlineWnd(), CPoint(40, 40));
    tztesting::PumpUntilIdle();
    Tab(0, IDX_MORE_PERIOD_TAB);
    ASSERT_TRUE(Shown(page->GetCell(3)->GetMinLineWnd()));
    page->GetPeriodTab()->SetCurrentItem(4);
    tztesting::Click(page->GetCell(3)->GetMinLineWnd(), CPoint(100, 100));
    tztesting::PumpUntilIdle();
    EXPECT_EQ(page->GetPeriodTab()->GetCurrentItem(), 0);
    EXPECT_EQ(page->GetFocusCell(), 3);

    // The next SendReq puts every cell back to its own period.
    page->SendReq(kObj);
    tztesting::PumpUntilIdle();
    for (int i = 0; i < 9; ++i) EXPECT_EQ(page->GetCell(i)->GetShownPeriod(), i) << i;
}

TEST_F(MorePeriodPageTest, IndicatorStripReachesEveryKlineChartHiddenOnesToo) {
    page->SendReq(kObj);
    EXPECT_EQ(Tab(12, IDX_MORE_INDICATOR_TAB), 0);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(page->GetCell(i)->GetKlineWnd()->GetIndicatorPaneType(), 20) << i;
}

TEST_F(MorePeriodPageTest, F10OpensTheContractInformationPage) {
    STEP_CONF step = AfxGetStepManager()->GetCurrentStep();
    step.m_PageType = 10;
    AfxGetStepManager()->SetStep(step, false);
    EXPECT_EQ(page->SendMessage(SSWM_SSBUTTONEX_BUTTONUP, 0, 20007), 0);  // not the button's
    EXPECT_EQ(AfxGetStepManager()->GetCurrentStep().m_PageType, 10);
    tztesting::Click(page->GetF10Button(), CPoint(5, 5));
    tztesting::PumpUntilIdle();
    EXPECT_EQ(AfxGetStepManager()->GetCurrentStep().m_PageType, 6);
}

TEST_F(MorePeriodPageTest, EnterAndF5StopInTheGridOtherKeysGoOn) {
    page->SendReq(kObj);
    tztesting::PumpUntilIdle();
    tztesting::Click(page->GetCell(1)->GetKlineWnd(), CPoint(40, 40));
    tztesting::PumpUntilIdle();
    ASSERT_EQ(CWnd::GetFocus(), page->GetCell(1)->GetKlineWnd());
    tztesting::PressKey(VK_RETURN);
    tztesting::PressKey(VK_F5);
    tztesting::PressKey(VK_HOME);  // the later key shows the chain reaches the host
    tztesting::PumpUntilIdle();
    EXPECT_EQ(host.keys, std::vector<UINT>{VK_HOME});
}

TEST_F(MorePeriodPageTest, HidingThePageCancelsEverythingShowingAsksAgain) {
    page->SendReq(kObj);
    tztesting::PumpUntilIdle();
    // Cell 2 shows the day chart: showing the page again resumes that one.
    tztesting::Click(page->GetCell(2)->GetKlineWnd(), CPoint(40, 40));
    tztesting::PumpUntilIdle();
    Tab(10, IDX_MORE_PERIOD_TAB);
    ASSERT_FALSE(Open().empty());
    page->ShowWindow(SW_HIDE);
    EXPECT_TRUE(Open().empty());
    const size_t before = fake.sent.size();
    page->ShowWindow(SW_SHOW);
    tztesting::PumpUntilIdle();
    std::vector<tzproto::ServiceType> again;
    for (size_t i = before; i < fake.sent.size(); ++i) again.push_back(fake.sent[i].req.service());
    // Cell 0's minute chart (static data and information) and cells 1-3's K-line static data.
    EXPECT_EQ(again.size(), 5u);
    EXPECT_EQ(Open().size(), 5u);
    auto late = fake.Callback(fake.sent.back().id);
    ASSERT_TRUE(late);
    // Destroyed with answers still coming: the late one reaches nobody.
    page->DestroyWindow();
    page.reset();
    EXPECT_TRUE(Open().empty());
    auto msg =
        FakeMarketSource::Envelope(tzproto::Msg_Response, StaticAnswer().SerializeAsString());
    late(fake.sent.back().id, CMarketAnswer::Read(msg));
    tztesting::PumpUntilIdle();
}

TEST_F(MorePeriodPageTest, FocusedCellIsFramedInTheActiveColour) {
    page->SendReq(kObj);
    tztesting::PumpUntilIdle();
    tztesting::Click(page->GetCell(1)->GetKlineWnd(), CPoint(40, 40));
    tztesting::PumpUntilIdle();
    const auto img = tztesting::RenderWindow(page.get());
    TzCfg cfg;
    const CRect active = CellRect(1), other = CellRect(2);
    EXPECT_EQ(img.Pixel(active.left, active.top + 50), cfg.GetColor("borderClr"));
    EXPECT_EQ(img.Pixel(other.left, other.top + 50), cfg.GetColor("L1"));
    // A trader tells the active cell at a glance: its frame stands out from the others' frames
    // and from the charts' background.
    const auto apart = [](COLORREF a, COLORREF b) {
        return std::max({std::abs(GetRValue(a) - GetRValue(b)),
                         std::abs(GetGValue(a) - GetGValue(b)),
                         std::abs(GetBValue(a) - GetBValue(b))});
    };
    EXPECT_GE(apart(cfg.GetColor("borderClr"), cfg.GetColor("L1")), 64);
    EXPECT_GE(apart(cfg.GetColor("borderClr"), cfg.GetColor("bg8")), 64);
}

// The top row reads as the words and numbers it holds: every tab's text fits its tab with room on
// both sides (so "120", "180" and "240" never run together), each label ends before its strip,
// the layout label starts after the period strip, and F10 shows its images.
TEST_F(MorePeriodPageTest, TopRowTextsStandApart) {
    for (int width : {900, 1330}) {
        page->MoveWindow(0, 0, width, 600);
        tztesting::PumpUntilIdle();
        const auto place = [&](CWnd* w) {
            CRect r;
            w->GetWindowRect(&r);
            page->ScreenToClient(&r);
            return r;
        };
        for (CSSCustomTab* strip : {page->GetPeriodTab(), page->GetLayoutTab()}) {
            CClientDC dc(strip);
            CFont font;
            const LOGFONTW lf = TzCfg().GetFontStyle(static_cast<EmFontStyle>(5));
            font.CreateFontIndirect(&lf);
            CFont* old = dc.SelectObject(&font);
            for (int i = 0; i < strip->GetTabCount(); ++i) {
                const int text = dc.GetTextExtent(strip->GetTabText(i)).cx;
                EXPECT_LE(text + 6, strip->GetTabRect(i).Width())
                    << width << " " << CStringA(strip->GetTabText(i)).GetString();
            }
            dc.SelectObject(old);
        }
        const CRect period = place(page->GetPeriodTab()), layout = place(page->GetLayoutTab());
        const CRect periodLabel = page->GetPeriodLabelRect(),
                    layoutLabel = page->GetLayoutLabelRect();
        // The labels' own widths, as they are drawn.
        CClientDC dc(page.get());
        Gdiplus::Graphics g(dc.GetSafeHdc());
        const LOGFONTW lf = TzCfg().GetFontStyle(static_cast<EmFontStyle>(5));
        Gdiplus::Font font(dc.GetSafeHdc(), &lf);
        const auto measured = [&](const wchar_t* text) {
            Gdiplus::RectF box;
            g.MeasureString(text, -1, &font, Gdiplus::RectF(0, 0, 1000, 100), nullptr, &box);
            return static_cast<int>(box.Width);
        };
        EXPECT_LE(periodLabel.left + measured(L"切换周期:"), period.left) << width;
        EXPECT_LT(period.right, layoutLabel.left) << width;
        EXPECT_LE(layoutLabel.left + measured(L"同列数量:"), layout.left) << width;
        EXPECT_LT(layout.right, place(page->GetF10Button()).left) << width;
    }
    const auto img = tztesting::RenderWindow(page.get());
    CRect f10;
    page->GetF10Button()->GetWindowRect(&f10);
    page->ScreenToClient(&f10);
    EXPECT_GT(img.CountNear(f10, RGB(176, 182, 192), 24), 8);  // the skin's caption grey
}

}  // namespace
