// The minute-line chart window: sessions and minutes of a day, its request chains in the one-day
// and two-day modes, the decoding and merging of minutes, the resets, and its pictures.
#include <gtest/gtest.h>

#include <set>

#include <tztesting/MessagePump.h>
#include <tztesting/ModalAnswers.h>
#include <tztesting/UiTestApp.h>
#include <tztesting/WindowImage.h>
#include <tzwin/Afx.h>
#include <tzwin/ModalHooks.h>

#include "ChartAnswers.h"
#include "ChartWndSupport.h"
#include "ChartColors.h"
#include "CCmdCenter.h"
#include "CQuoteMinLineWnd.h"
#include "CStepManager.h"
#include "CZXPZ.h"
#include "../../quote/tests/FakeZXPZStore.h"
#include "CUrlParameter.h"
#include "ChartColors.h"
#include "ChartFixture.h"
#include "FakeMarketSource.h"
#include "TzGlobal.h"
#include "TzGlobalKey.h"
#include "WidgetMessages.h"

namespace {

using charttest::LocalTime;

const std::string kObj = "Au(T+D).SGE";

tzproto::StaticCode Sessions(const std::vector<int64_t>& durations, const std::string& exchange) {
    tzproto::StaticCode sc;
    sc.set_exchangeid(exchange);
    sc.set_exchangename(exchange);
    sc.set_tradingday("20160128");
    sc.mutable_tradetime()->set_timezone(8);
    for (int64_t v : durations) sc.mutable_tradetime()->add_duration(v);
    return sc;
}

tzproto::Response Answer(tzproto::ServiceType service) {
    return charttest::ServiceAnswer(service);
}

tzproto::Response StaticAnswer() {
    return charttest::StaticCodesAnswer();
}

tzproto::Response MinutesAnswer(tzproto::ServiceType service, const tzproto::QuoteData& data) {
    auto rsp = Answer(service);
    *rsp.add_data() = data;
    return rsp;
}

// Minutes of the given times (seconds after the opening of the local service's trading day),
// each with its price.
tzproto::QuoteData Minutes(const std::vector<std::pair<int64_t, double>>& rows) {
    tzproto::QuoteData d;
    d.set_obj(kObj);
    for (auto [t, p] : rows) {
        auto* m = d.mutable_mins();
        m->add_id(1);
        m->add_time(charttest::ServiceDayStart() + t);
        m->add_price(p);
        m->add_volume(1);
        m->add_amount(p);
    }
    return d;
}

TEST(MinLineSessions, BoundariesAndMinutesPerDay) {
    charttest::EnsureChartEnvironment();  // the configured minutes of the futures
    const int64_t day = LocalTime(2016, 1, 28, 0, 0);
    const struct {
        const char* name;
        std::vector<int64_t> durations;
        bool nextDayForOne;
        std::vector<int64_t> bounds;
    } cases[] = {
        {"two sessions",
         {900, 1130, 1330, 1530},
         false,
         {day + 9 * 3600, day + 11 * 3600 + 1800, day + 13 * 3600 + 1800, day + 15 * 3600 + 1800}},
        {"evening before, midnight after",
         {-2100, 2400, 230, 300},
         false,
         {day - 3 * 3600, day + 86400, day + 2 * 3600 + 1800, day + 3 * 3600}},
        {"one session stays on its day", {900, 1500}, false, {day + 9 * 3600, day + 15 * 3600}},
        {"one session on the next day when asked",
         {900, 1500},
         true,
         {day + 86400 + 9 * 3600, day + 86400 + 15 * 3600}},
    };
    for (const auto& c : cases) {
        std::vector<int64_t> bounds;
        ASSERT_TRUE(CQuoteMinLineWnd::SessionTimeToTime(Sessions(c.durations, "SGE"),
                                                        c.nextDayForOne, &bounds))
            << c.name;
        EXPECT_EQ(bounds, c.bounds) << c.name;
    }
    std::vector<int64_t> bounds;
    EXPECT_FALSE(
        CQuoteMinLineWnd::SessionTimeToTime(Sessions({900, 1130, 1330}, "SGE"), false, &bounds));
    EXPECT_TRUE(bounds.empty());

    ASSERT_TRUE(CQuoteMinLineWnd::SessionTimeToTime(Sessions({900, 1130, 1330, 1530}, "SGE"), false,
                                                    &bounds));
    const struct {
        std::string exchange, obj;
        int dayMode, minutes;
    } perDay[] = {
        {"SGE", kObj, 0, 270},
        {"SGE", kObj, 1, 540},
        {"CZCE", "SR605.CZCE", 0, 271},
        {"CZCE", "SR605.CZCE", 1, 542},
        {"SHFE", "au2606.SHFE", 0, 555},
        {"SHFE", "au2606.SHFE", 1, 1110},
        // A contract missing from the configured list keeps the sessions' minutes.
        {"SHFE", "zz9999.SHFE", 0, 270},
        {"DCE", "m2609.DCE", 0, 270},
    };
    for (const auto& c : perDay)
        EXPECT_EQ(CQuoteMinLineWnd::MinutesPerDay(c.exchange, c.obj, bounds, c.dayMode), c.minutes)
            << c.obj << " " << c.dayMode;
}

class MinLineWndTest : public charttest::ChartWndTest {
protected:
    void SetUp() override { charttest::ChartWndTest::SetUp(); }
    void TearDown() override {
        Close(wnd);
        if (host.GetSafeHwnd()) host.DestroyWindow();
        charttest::ChartWndTest::TearDown();
    }
    void Open(int width = 800, int height = 500) {
        ASSERT_TRUE(charttest::CreateHost(&host, width, height));
        wnd = std::make_unique<CQuoteMinLineWnd>(&fake);
        ASSERT_TRUE(wnd->Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, width, height),
                                &host, 1001));
    }
    int LastId(tzproto::ServiceType service) { return charttest::LastSentId(fake, service); }
    int Count(tzproto::ServiceType service) {
        return static_cast<int>(charttest::SentCount(fake, service));
    }
    void Deliver(tzproto::ServiceType service, const tzproto::Response& rsp) {
        ASSERT_TRUE(fake.DeliverResponse(LastId(service), rsp));
        tztesting::PumpUntilIdle();
    }
    // The contract's static data and the local service's minutes of the day, drawn.
    void ShowServiceDay() {
        wnd->SetObject(kObj, 0);
        Deliver(tzproto::ServiceStaticCode, StaticAnswer());
        Deliver(tzproto::ServiceMin,
                MinutesAnswer(tzproto::ServiceMin, *charttest::ServiceMinutes(kObj, false)));
        wnd->SendMessage(WM_MINCHART_REDRAW);
    }

    FakeMarketSource fake;
    CWnd host;
    std::unique_ptr<CQuoteMinLineWnd> wnd;
};

TEST_F(MinLineWndTest, OneDayChainAndMinuteMerge) {
    Open();
    wnd->SetObject(kObj, 0);
    ASSERT_EQ(fake.sent.size(), 2u);
    EXPECT_EQ(fake.sent[0].req.service(), tzproto::ServiceStaticCode);
    EXPECT_EQ(fake.sent[1].req.service(), tzproto::ServiceInformation);
    EXPECT_EQ(fake.sent[1].req.objs(0), "SGE");
    Deliver(tzproto::ServiceStaticCode, StaticAnswer());
    Deliver(tzproto::ServiceStaticCode, StaticAnswer());
    EXPECT_EQ(Count(tzproto::ServiceMin), 1);
    EXPECT_EQ(fake.sent.back().req.objs(0), kObj);
    EXPECT_GT(wnd->GetMinutesPerDay(), 0);
    EXPECT_EQ(wnd->GetName(), TzGlobal::GetInstance()->GetStr(GlobalKeyQuoteCurObjName()));

    Deliver(tzproto::ServiceMin,
            MinutesAnswer(tzproto::ServiceMin, Minutes({{60, 1}, {120, 2}, {180, 3}})));
    // An older minute is ignored, the last one replaced, a newer one appended.
    Deliver(tzproto::ServiceMin,
            MinutesAnswer(tzproto::ServiceMin, Minutes({{120, 7}, {180, 8}, {240, 9}})));
    auto mins = wnd->GetMinutes();
    ASSERT_TRUE(mins);
    ASSERT_EQ(mins->mins().time_size(), 4);
    EXPECT_EQ(mins->mins().price(1), 2);
    EXPECT_EQ(mins->mins().price(2), 8);
    EXPECT_EQ(mins->mins().price(3), 9);

    // A socket error in a head drops the day's minutes; an IFClear information too.
    tzproto::BaseMsg broken = FakeMarketSource::Envelope(tzproto::Msg_Response, "");
    broken.mutable_head()->mutable_error()->set_code(105);
    fake.Deliver(LastId(tzproto::ServiceMin), broken);
    tztesting::PumpUntilIdle();
    EXPECT_FALSE(wnd->GetMinutes());
    Deliver(tzproto::ServiceMin, MinutesAnswer(tzproto::ServiceMin, Minutes({{60, 1}})));
    ASSERT_TRUE(wnd->GetMinutes());
    auto info = Answer(tzproto::ServiceInformation);
    auto* d = info.add_data();
    d->set_obj("SGE");
    d->mutable_infos()->set_exchangeid("SGE");
    d->mutable_infos()->set_iftype(tzproto::IFClear);
    Deliver(tzproto::ServiceInformation, info);
    EXPECT_FALSE(wnd->GetMinutes());
    Deliver(tzproto::ServiceMin, MinutesAnswer(tzproto::ServiceMin, Minutes({{300, 5}})));
    ASSERT_TRUE(wnd->GetMinutes());
    EXPECT_EQ(wnd->GetMinutes()->mins().time_size(), 1);
}

// A server whose minute answer starts mid-session: 60 minutes from 13:09 to 14:08 of the local
// service's trading day of 2024-03-15, the first 21 of them inside the midday break, each with its
// own volume rather than a running total. Every minute stands by its own time in the sessions
// (20:00-02:30, 09:00-11:30, 13:30-15:30: 13:30 is slot 540 of 660); those of the break are left
// out.
TEST_F(MinLineWndTest, MinutesStandByTheirOwnTimesInTheSessions) {
    Open(900, 500);
    wnd->SetObject(kObj, 0);
    Deliver(tzproto::ServiceStaticCode, StaticAnswer());
    ASSERT_EQ(wnd->GetMinutesPerDay(), 660);
    tzproto::QuoteData d;
    d.set_obj(kObj);
    tzproto::QuoteMin* m = d.mutable_mins();
    for (int i = 0; i < 60; ++i) {
        m->add_id(static_cast<uint64_t>(i + 1));
        m->add_time(LocalTime(2024, 3, 15, 13, 9) + 60 * i);
        m->add_price(533.82 + 0.04 * (i % 9));
        m->add_volume(20 - (i % 7) * 3);
        m->add_amount(533.82 * 1000 * (20 - (i % 7) * 3));
    }
    Deliver(tzproto::ServiceMin, MinutesAnswer(tzproto::ServiceMin, d));
    auto held = wnd->GetMinutes();
    ASSERT_TRUE(held);
    ASSERT_EQ(held->mins().time_size(), 39);
    EXPECT_EQ(held->mins().time(0), LocalTime(2024, 3, 15, 13, 30));
    ASSERT_TRUE(tztesting::PumpUntil([&] { return wnd->GetRedrawCount() > 0; }));
    wnd->SendMessage(WM_MINCHART_REDRAW);

    const auto& minute = wnd->GetContexts().at(DrawContext::MinPrice);
    ASSERT_TRUE(minute->spItemMain);
    const auto& segs = minute->spItemMain->vecLines;
    ASSERT_EQ(segs.size(), 38u);
    const CRect pane = wnd->GetPaneLayout().GetAt(0)->rc;
    const float w = static_cast<float>(pane.Width()) / 660;
    EXPECT_FLOAT_EQ(segs.front().x1, static_cast<float>(pane.left) + 540 * w);
    EXPECT_FLOAT_EQ(segs.back().x2, static_cast<float>(pane.left) + 578 * w);
    EXPECT_EQ(minute->display.vecSlots.front(), 540);
    // The price scale spans the prices: its labels differ.
    std::set<std::wstring> labels;
    for (const auto& t : minute->spItemText->textGroup.vecLabels) labels.insert(t.strText);
    EXPECT_GT(labels.size(), 10u);
    const auto img = tztesting::RenderWindow(wnd.get());
    EXPECT_TRUE(img.SavePng(tztesting::GalleryDir() + "chartwin_minute_midsession.png"));
}

TEST_F(MinLineWndTest, TwoDayChainSubscribesTheMinutesOnce) {
    Open();
    wnd->SetObject(kObj, 1);
    Deliver(tzproto::ServiceStaticCode, StaticAnswer());
    EXPECT_EQ(Count(tzproto::ServicePredayMin), 1);
    EXPECT_EQ(Count(tzproto::ServiceMin), 0);
    const auto prev =
        MinutesAnswer(tzproto::ServicePredayMin, *charttest::ServiceMinutes(kObj, true));
    Deliver(tzproto::ServicePredayMin, prev);
    Deliver(tzproto::ServicePredayMin, prev);  // a later push of the subscription
    Deliver(tzproto::ServicePredayMin, prev);
    EXPECT_EQ(Count(tzproto::ServiceMin), 1);
    ASSERT_TRUE(wnd->GetPreviousDay());

    // Hiding cancels the four subscriptions in their order; a stale answer is dropped.
    const std::vector<std::pair<int, int>> expected{{LastId(tzproto::ServiceStaticCode), 6},
                                                    {LastId(tzproto::ServiceMin), 3},
                                                    {LastId(tzproto::ServicePredayMin), 10},
                                                    {LastId(tzproto::ServiceInformation), 7}};
    auto stale = fake.Callback(LastId(tzproto::ServicePredayMin));
    fake.cancels.clear();
    wnd->ShowWindow(SW_HIDE);
    EXPECT_EQ(fake.cancels, expected);
    auto msg = FakeMarketSource::Envelope(tzproto::Msg_Response, prev.SerializeAsString());
    msg.mutable_head()->set_reqid(expected[2].first);
    stale(expected[2].first, CMarketAnswer::Read(msg));
    tztesting::PumpUntilIdle();
    EXPECT_FALSE(wnd->GetPreviousDay());
}

TEST_F(MinLineWndTest, GalleryOneDayAndTwoDays) {
    for (int mode : {0, 1}) {
        Open(900, 500);
        wnd->SetObject(kObj, mode);
        Deliver(tzproto::ServiceStaticCode, StaticAnswer());
        if (mode == 1)
            Deliver(
                tzproto::ServicePredayMin,
                MinutesAnswer(tzproto::ServicePredayMin, *charttest::ServiceMinutes(kObj, true)));
        Deliver(tzproto::ServiceMin,
                MinutesAnswer(tzproto::ServiceMin, *charttest::ServiceMinutes(kObj, false)));
        ASSERT_TRUE(tztesting::PumpUntil([&] { return wnd->GetRedrawCount() > 0; }));
        wnd->SendMessage(WM_MINCHART_REDRAW);
        const auto img = tztesting::RenderWindow(wnd.get());
        ASSERT_FALSE(img.IsNull());
        const CRect price = wnd->GetPaneLayout().GetAt(0)->rc;
        EXPECT_LT(img.CountNear(price, GetChartColorBg8(), 0), price.Width() * price.Height());
        EXPECT_TRUE(
            img.SavePng(tztesting::GalleryDir() +
                        (mode == 0 ? "chartwin_minute_oneday.png" : "chartwin_minute_twoday.png")));
        wnd->DestroyWindow();
        wnd.reset();
        host.DestroyWindow();
    }
}

// A drawn point list of `count` minutes from x0, one pixel apart; y is ten times the index.
std::shared_ptr<CDrawItem> PointList(int count, float x0) {
    auto item = std::make_shared<CDrawItem>(CDrawItem::KindPriceLine);
    for (int i = 0; i < count; ++i) {
        LineSegRecord seg;
        seg.x1 = x0 + static_cast<float>(i);
        seg.y1 = 10.0f * static_cast<float>(i);
        seg.x2 = seg.x1 + 1;
        seg.y2 = seg.y1 + 10;
        item->vecLines.push_back(seg);
    }
    return item;
}

// 100 slots over an area 100 px wide from x = 0: slot = x. The current day's points start at
// x = 50 in the two-day mode.
struct CrossSetup {
    int mode;
    int cur;   // points of the current day (0: none)
    int prev;  // points of the day before (0: none)
    int first, otherFirst;
    int slots;
};

std::unique_ptr<DrawContext> MakeMinute(const CrossSetup& s) {
    auto p = std::make_unique<DrawContext>(DrawContext::MinPrice);
    DrawContext& m = *p;
    m.display.nMode = s.mode;
    m.display.nSlotCount = s.slots;
    m.display.dBarWidth = 1;
    m.display.nFirstSlot = s.first;
    m.display.nOtherFirstSlot = s.otherFirst;
    if (s.cur) m.spItemMain = PointList(s.cur, s.mode == 1 ? 50.0f : 0.0f);
    if (s.prev) m.spItemSecond = PointList(s.prev, 0);
    return p;
}

TEST(MinLineCross, HitTestMinute) {
    const CRect area(0, 20, 100, 200);
    const struct {
        CrossSetup setup;
        int x;
        int index, day, slot;
        float px, py;
    } cases[] = {
        {{0, 5, 0, 2, 0, 100}, 4, 2, 0, 4, 2, 20},     // slot less the start slot
        {{0, 5, 0, 2, 0, 100}, 0, 0, 0, 0, 0, 0},      // before the first minute
        {{0, 5, 0, 2, 0, 100}, 90, 4, 0, 90, 4, 40},   // after the last minute
        {{0, 0, 3, 0, 0, 100}, 4, -1, 0, 0, 0, 0},     // one-day mode without today
        {{0, 5, 0, 0, 0, 0}, 4, -1, 0, 0, 0, 0},       // no slots
        {{0, 0, 0, 0, 0, 100}, 4, -1, 0, 0, 0, 0},     // no lists
        {{1, 4, 3, 0, 0, 100}, 52, 2, 0, 52, 52, 20},  // right half: the current day
        {{1, 4, 3, 0, 0, 100}, 50, 2, 1, 50, 2, 20},   // the middle: the day before
        {{1, 4, 3, 0, 0, 100}, 1, 1, 1, 1, 1, 10},     //
        {{1, 0, 3, 0, 0, 100}, 1, 1, 1, 1, 1, 10},     // only the day before
        {{1, 4, 0, 0, 0, 100}, 48, 0, 0, 50, 50, 0},   // only today, left of it
        {{1, 4, 0, 0, 0, 100}, 52, 2, 0, 52, 52, 20},  // on a point
        {{1, 4, 0, 0, 0, 100}, 60, 3, 0, 53, 53, 30},  // past its end
        {{0, 5, 0, 0, 0, 376}, 50, 4, 0, 187, 4, 40},  // 376 slots count as 375
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.setup.mode << " cur " << c.setup.cur
                                        << " prev " << c.setup.prev << " x " << c.x);
        auto owned = MakeMinute(c.setup);
        DrawContext& m = *owned;
        m.display.nCrossIndex = -7;
        int day = -1;
        ChartPointF pt;
        EXPECT_EQ(CQuoteMinLineWnd::HitTestMinute(m, area, c.x, &day, &pt), c.index);
        if (c.index < 0) {
            EXPECT_EQ(m.display.nCrossIndex, -7);
            continue;
        }
        EXPECT_EQ(day, c.day);
        EXPECT_EQ(m.display.nCrossIndex, c.slot);
        EXPECT_FLOAT_EQ(pt.x, c.px);
        EXPECT_FLOAT_EQ(pt.y, c.py);
    }
}

TEST(MinLineCross, StepCrossIndex) {
    const struct {
        CrossSetup setup;
        int index, dayIn;
        int result, day, slot;
        float px, py;
    } cases[] = {
        {{0, 5, 0, 2, 0, 100}, 3, 0, 3, 0, 5, 3, 30},    // inside the day
        {{0, 5, 0, 2, 0, 100}, -1, 0, 0, 0, 2, 0, 0},    // before the first minute
        {{0, 5, 0, 2, 0, 100}, 5, 0, 5, 0, 7, 5, 50},    // past the last: its end point
        {{0, 5, 0, 2, 0, 100}, 9, 0, 5, 0, 7, 5, 50},    //
        {{1, 4, 3, 1, 0, 100}, 2, 0, 2, 0, 53, 52, 20},  // today, offset by half the slots
        {{1, 4, 3, 1, 0, 100}, -1, 0, 3, 1, 3, 3, 30},   // left of today: end of the day before
        {{1, 4, 3, 1, 0, 100}, 3, 1, 3, 1, 3, 3, 30},    // the day before's end point
        {{1, 4, 3, 1, 0, 100}, 4, 1, 0, 0, 51, 50, 0},   // right of it: today's first minute
        {{1, 4, 0, 0, 0, 100}, 9, 0, 4, 0, 54, 54, 40},  // only today
        {{1, 0, 3, 0, 0, 100}, -1, 0, 0, 1, 0, 0, 0},    // only the day before
        {{0, 0, 0, 0, 0, 100}, 1, 0, -1, 0, 0, 0, 0},    // no lists
        {{0, 5, 0, 0, 0, -1}, 1, 0, -1, 0, 0, 0, 0},     // no slots
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "mode " << c.setup.mode << " cur " << c.setup.cur << " prev "
                     << c.setup.prev << " index " << c.index << " day " << c.dayIn);
        auto owned = MakeMinute(c.setup);
        DrawContext& m = *owned;
        int day = c.dayIn;
        ChartPointF pt;
        EXPECT_EQ(CQuoteMinLineWnd::StepCrossIndex(m, c.index, &day, &pt), c.result);
        if (c.result < 0) continue;
        EXPECT_EQ(day, c.day);
        EXPECT_EQ(m.display.nCrossIndex, c.slot);
        EXPECT_FLOAT_EQ(pt.x, c.px);
        EXPECT_FLOAT_EQ(pt.y, c.py);
    }
}

TEST_F(MinLineWndTest, LowerPaneTabsArrowKeysAndEscape) {
    Open();
    ShowServiceDay();

    const struct {
        WPARAM w;
        LPARAM l;
        LRESULT result;
        int type;
    } tabs[] = {
        {1, 1000, -1, 22}, {1, 1001, 0, 23}, {12, 1001, 0, 34}, {13, 1001, 0, 34}, {0, 1001, 0, 22},
    };
    for (const auto& t : tabs) {
        SCOPED_TRACE(testing::Message() << "w " << t.w << " l " << t.l);
        EXPECT_EQ(wnd->SendMessage(SSWM_CUSTOMTAB_CLICK, t.w, t.l), t.result);
        EXPECT_EQ(wnd->GetPaneLayout().GetAt(3)->nType, t.type);
    }

    // With the cursor left of the chart a left key does nothing, a right key puts the
    // cross-hair on the first minute; later keys step, Esc hides it.
    CPoint origin(0, 200);
    wnd->ClientToScreen(&origin);
    SetCursorPos(origin.x, origin.y);
    MSG left{};
    left.message = WM_KEYDOWN;
    left.wParam = VK_LEFT;
    MSG right = left;
    right.wParam = VK_RIGHT;
    wnd->OnArrowKey(&left);
    EXPECT_FALSE(wnd->IsCrossShown());
    wnd->OnArrowKey(&right);
    EXPECT_TRUE(wnd->IsCrossShown());
    EXPECT_EQ(wnd->GetCrossIndex(), 0);
    wnd->OnArrowKey(&right);
    wnd->OnArrowKey(&right);
    EXPECT_EQ(wnd->GetCrossIndex(), 2);
    wnd->OnArrowKey(&left);
    wnd->OnArrowKey(&left);
    wnd->OnArrowKey(&left);
    EXPECT_EQ(wnd->GetCrossIndex(), 0);
    MSG esc = left;
    esc.wParam = VK_ESCAPE;
    EXPECT_TRUE(wnd->PreTranslateMessage(&esc));
    EXPECT_FALSE(wnd->IsCrossShown());
    EXPECT_FALSE(wnd->PreTranslateMessage(&esc));
}

TEST_F(MinLineWndTest, SwitchObjectWrapsAndCrossHideCommand) {
    auto rsp = StaticAnswer();
    auto* sc = rsp.mutable_data(0)->mutable_staticcodes();
    const tzproto::InstrumentInfo model = sc->instruments(0);
    sc->clear_instruments();
    for (const char* id : {"Ag(T+D)", "Au(T+D)", "mAu(T+D)"}) {
        auto* inst = sc->add_instruments();
        *inst = model;
        inst->set_instrumentid(id);
        inst->set_instrumentname(std::string(id) + " name");
    }
    std::vector<std::string> right;
    CCmdCenter::getInstance()->UnRegister("rightinfoWnd");
    ASSERT_TRUE(
        CCmdCenter::getInstance()->Register("rightinfoWnd", [&](std::string, std::string p) {
            right.push_back(p);
            return true;
        }));
    Open();
    wnd->SetObject(kObj, 0);
    Deliver(tzproto::ServiceStaticCode, rsp);

    const struct {
        int direction;
        std::string obj;
    } steps[] = {
        {2, "mAu(T+D).SGE"},
        {2, "Ag(T+D).SGE"},
        {1, "mAu(T+D).SGE"},
        {3, "mAu(T+D).SGE"},
    };
    for (const auto& st : steps) {
        SCOPED_TRACE(testing::Message() << "direction " << st.direction << " to " << st.obj);
        const size_t before = fake.sent.size();
        wnd->SwitchObject(st.direction);
        EXPECT_EQ(wnd->GetObjId(), st.obj);
        if (st.direction == 3) {
            EXPECT_EQ(fake.sent.size(), before);
            continue;
        }
        ASSERT_FALSE(right.empty());
        std::string told;
        EXPECT_TRUE(CUrlParameter(right.back(), true, false).GetString("Obj", told));
        EXPECT_EQ(told, st.obj);
        EXPECT_EQ(TzGlobal::GetInstance()->GetStr(GlobalKeyQuoteCurObjID()), st.obj);
        Deliver(tzproto::ServiceStaticCode, rsp);
        EXPECT_EQ(fake.sent.back().req.service(), tzproto::ServiceMin);
        EXPECT_EQ(fake.sent.back().req.objs(0), st.obj);
    }
    CCmdCenter::getInstance()->UnRegister("rightinfoWnd");

    // The cross-hair dialog's own close hides the cross-hair.
    Deliver(tzproto::ServiceMin,
            MinutesAnswer(tzproto::ServiceMin, *charttest::ServiceMinutes(wnd->GetObjId(), false)));
    wnd->SendMessage(WM_MINCHART_REDRAW);
    MSG key{};
    key.message = WM_KEYDOWN;
    key.wParam = VK_RIGHT;
    wnd->OnArrowKey(&key);
    ASSERT_TRUE(wnd->IsCrossShown());
    std::string cmd = "quoteMinWnd?Event=tracecrossHide";
    EXPECT_TRUE(CCmdCenter::getInstance()->SendCmdToWnd(cmd));
    EXPECT_FALSE(wnd->IsCrossShown());
}

TEST_F(MinLineWndTest, ContextMenuModelAndCommands) {
    std::vector<std::string> sent;
    const char* const targets[] = {"tztermDlg", "titleWnd", "TradeSysWnd"};
    for (const char* t : targets) {
        CCmdCenter::getInstance()->UnRegister(t);
        ASSERT_TRUE(CCmdCenter::getInstance()->Register(t, [&sent, t](std::string, std::string p) {
            sent.push_back(std::string(t) + "?" + p);
            return true;
        }));
    }
    std::vector<tzwin::MenuItemModel> shown;
    UINT choice = 0;
    tzwin::ModalHooks::SetMenuChooser([&](const std::vector<tzwin::MenuItemModel>& items, POINT) {
        shown = items;
        return choice;
    });
    Open();
    const auto find = [&](UINT id) -> const tzwin::MenuItemModel* {
        for (const auto& item : shown)
            if (item.id == id) return &item;
        return nullptr;
    };

    // No menu in the two-day mode.
    wnd->SetObject(kObj, 1);
    wnd->SendMessage(WM_CONTEXTMENU, 0, MAKELPARAM(10, 10));
    EXPECT_TRUE(shown.empty());

    wnd->SetObject(kObj, 0);
    const struct {
        UINT id;
        bool loggedIn;
        std::vector<std::string> commands;
    } cases[] = {
        {22232, false, {"tztermDlg?Status=Open&Wnd=tickmainWnd"}},
        {22222, false, {"titleWnd?Status=Open&Wnd=tradeLoginWnd"}},
        {22222,
         true,
         {"TradeSysWnd?Event=tradeUpdtaeQutoItem&Obj=" +
              [] {
                  CUrlParameter p;
                  p.SetString("Obj", kObj);
                  return p.GetUrlParameter().substr(4);
              }() +
              "&Wnd=trade",
          "tztermDlg?MenuItemCall=menuitem_btnVirtualFollowPrice"}},
        {0, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "id " << c.id << " login " << c.loggedIn);
        TzGlobal::GetInstance()->Set(GlobalKeyTradeIsLogin(), c.loggedIn, false);
        sent.clear();
        shown.clear();
        choice = c.id;
        wnd->SendMessage(WM_CONTEXTMENU, 0, MAKELPARAM(10, 10));
        EXPECT_EQ(sent, c.commands);
        ASSERT_EQ(shown.size(), 18u);  // fifteen entries and three separators
        EXPECT_TRUE(find(22222)->enabled);
        EXPECT_FALSE(find(22224)->enabled);
        EXPECT_TRUE(find(22230)->enabled);
        EXPECT_EQ(std::wstring(find(22229)->text.GetString()), L"隐藏右侧盘口信息");
    }
    TzGlobal::GetInstance()->Set(GlobalKeyTradeIsLogin(), false, false);
    tzwin::ModalHooks::SetMenuChooser(nullptr);
    for (const char* t : targets) CCmdCenter::getInstance()->UnRegister(t);
}

TEST_F(MinLineWndTest, TheMenuTogglesTheWatchListAndLeadsToTheMultiPeriodPage) {
    auto store = std::make_shared<FakeStore>();
    store->guest = false;
    CZXPZ::getInstance()->SetStore(store);
    const auto listed = [&](std::vector<tzui_data::OptionalContract> held) {
        store->optional = std::move(held);
        const auto* entry =
            CTzCmdTarget::FindEntry(CZXPZ::getInstance()->TzGetMessageMap(),
                                    tzui_data::notify_proc_optional_contract_update);
        ASSERT_TRUE(entry);
        entry->pfn(CZXPZ::getInstance(), tzui_data::notify_proc_optional_contract_update);
    };
    const auto text = [](const tztesting::MenuAnswerer& menu, UINT id) {
        for (const auto& item : menu.Menus().at(0).items)
            if (item.id == id) return std::wstring(item.text.GetString());
        return std::wstring();
    };
    Open();
    wnd->SetObject(kObj, 0);

    // Not in the watch list: the item adds it.
    listed({{"SGE", "Ag(T+D)", "", 0}});
    {
        tztesting::MenuAnswerer menu(22223);
        wnd->SendMessage(WM_CONTEXTMENU, 0, MAKELPARAM(10, 10));
        EXPECT_EQ(text(menu, 22223), L"加入自选");
    }
    ASSERT_EQ(store->added.size(), 1u);
    EXPECT_EQ(store->added[0].code, "Au(T+D)");
    EXPECT_EQ(store->added[0].exchangeId, "SGE");

    // In it: the item reads and does the removal.
    listed({{"SGE", "Ag(T+D)", "", 0}, {"SGE", "Au(T+D)", "", 1}});
    {
        tztesting::MenuAnswerer menu(22223);
        wnd->SendMessage(WM_CONTEXTMENU, 0, MAKELPARAM(10, 10));
        EXPECT_EQ(text(menu, 22223), L"删除自选");
    }
    EXPECT_EQ(store->deleted, std::vector<std::string>{"Au(T+D).SGE"});

    // "多周期同列": the multi-period page of the same contract.
    STEP_CONF step;
    step.m_PageType = 3;
    step.m_strContract = L"Au(T+D).SGE";
    AfxGetStepManager()->GoStep(step);
    {
        tztesting::MenuAnswerer menu(22230);
        wnd->SendMessage(WM_CONTEXTMENU, 0, MAKELPARAM(10, 10));
    }
    EXPECT_EQ(AfxGetStepManager()->GetCurrentStep().m_PageType, 10);
    EXPECT_EQ(std::wstring(AfxGetStepManager()->GetCurrentStep().m_strContract.GetString()),
              L"Au(T+D).SGE");
    CZXPZ::getInstance()->SetStore(std::make_shared<FakeStore>());
}

TEST_F(MinLineWndTest, DoubleClickTogglesTheCrossHairInsideTheChartOnly) {
    std::vector<std::string> dialog;
    CCmdCenter::getInstance()->UnRegister("tracecrossinfoDlg");
    ASSERT_TRUE(
        CCmdCenter::getInstance()->Register("tracecrossinfoDlg", [&](std::string, std::string p) {
            // The chart engine opens the dialog while it draws the cross-hair; only closes count.
            if (p == "Status=Close") dialog.push_back(p);
            return true;
        }));
    Open(800, 500);
    ShowServiceDay();
    const struct {
        int x, y;
        bool shown;
        size_t closes;
    } clicks[] = {
        {30, 200, false, 0},   // the price scale on the left
        {400, 20, false, 0},   // the strip above the chart
        {400, 470, false, 0},  // the time axis
        {400, 200, true, 0},  {727, 200, false, 1}, {400, 35, true, 1},
    };
    for (const auto& k : clicks) {
        SCOPED_TRACE(testing::Message() << k.x << "," << k.y);
        wnd->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(k.x, k.y));
        EXPECT_EQ(wnd->IsCrossShown(), k.shown);
        EXPECT_EQ(dialog.size(), k.closes);
    }
    wnd->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(300, 150));
    const auto& cross = wnd->GetContexts().at(DrawContext::MinCross);
    EXPECT_FLOAT_EQ(cross->fCrossX, 300);
    EXPECT_FLOAT_EQ(cross->fCrossY, 150);
    const auto img = tztesting::RenderWindow(wnd.get());
    ASSERT_FALSE(img.IsNull());
    EXPECT_TRUE(img.SavePng(tztesting::GalleryDir() + "chartwin_minute_cross.png"));
    // The lines keep to the chart area: none in the scales, the strip above or the time axis;
    // the value, percentage and time tags stand on the axes where the lines meet them.
    const COLORREF line = GetChartColorCrossline();
    EXPECT_EQ(img.CountNear(CRect(0, 150, 60, 151), line, 0), 0);
    EXPECT_EQ(img.CountNear(CRect(740, 150, 800, 151), line, 0), 0);
    EXPECT_EQ(img.CountNear(CRect(300, 0, 301, 19), line, 0), 0);
    EXPECT_EQ(img.CountNear(CRect(300, 464, 301, 500), line, 0), 0);
    EXPECT_GT(img.CountNear(CRect(300, 20, 301, 300), line, 0), 200);
    // Nor through the volume pane's read-out strip, though it lies inside the chart area.
    const CRect volume = wnd->GetPaneLayout().GetRectsOfType(22).front();
    EXPECT_EQ(img.CountNear(CRect(300, volume.top - 14, 301, volume.top - 1), line, 0), 0);
    EXPECT_GT(img.CountNear(CRect(300, volume.top, 301, volume.bottom), line, 0), 10);
    const COLORREF fill = GetChartColorFill();
    EXPECT_GT(img.CountNear(CRect(0, 140, 73, 160), fill, 0), 100);     // price
    EXPECT_GT(img.CountNear(CRect(727, 140, 800, 160), fill, 0), 100);  // percentage
    EXPECT_GT(img.CountNear(CRect(264, 462, 337, 480), fill, 0), 100);  // time
    // The horizontal cross line runs through the cursor's row, and goes with the cross-hair.
    const RECT row{100, 150, 700, 151};
    EXPECT_GT(img.CountNear(row, GetChartColorCrossline(), 0), 400);
    wnd->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(400, 200));
    ASSERT_FALSE(wnd->IsCrossShown());
    EXPECT_EQ(tztesting::RenderWindow(wnd.get()).CountNear(row, GetChartColorCrossline(), 0), 0);
    // Without the lines the mouse still carries the tags over the chart, and takes them along
    // when it leaves.
    wnd->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(500, 250));
    const auto tagged = tztesting::RenderWindow(wnd.get());
    EXPECT_EQ(tagged.CountNear(CRect(100, 250, 700, 251), line, 0), 0);
    EXPECT_GT(tagged.CountNear(CRect(0, 240, 73, 260), fill, 0), 100);
    EXPECT_GT(tagged.CountNear(CRect(727, 240, 800, 260), fill, 0), 100);
    EXPECT_GT(tagged.CountNear(CRect(464, 462, 537, 480), fill, 0), 100);
    wnd->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(30, 250));
    const auto left = tztesting::RenderWindow(wnd.get());
    EXPECT_EQ(left.CountNear(CRect(0, 240, 73, 260), fill, 0), 0);
    EXPECT_EQ(left.CountNear(CRect(464, 462, 537, 480), fill, 0), 0);
    // A new size repaints every pane; it brings back no tag the mouse has taken away.
    wnd->MoveWindow(0, 0, 820, 500);
    const auto resized = tztesting::RenderWindow(wnd.get());
    EXPECT_EQ(resized.CountNear(CRect(0, 462, 820, 480), fill, 0), 0);
    CCmdCenter::getInstance()->UnRegister("tracecrossinfoDlg");
}

}  // namespace

// The pointer's tags belong to the minutes they were over: a new contract (from the keyboard
// wizard, while the pointer may be over the wizard and no move of it reaches the chart) or the
// next contract takes them away until the pointer moves over the new minutes.
TEST_F(MinLineWndTest, SwitchingLeavesNoPointerTagOnTheAxes) {
    Open(800, 500);
    const COLORREF fill = GetChartColorFill();
    const auto show = [&](const std::string& obj) {
        wnd->SetObject(obj, 0);
        Deliver(tzproto::ServiceStaticCode, StaticAnswer());
        Deliver(tzproto::ServiceMin,
                MinutesAnswer(tzproto::ServiceMin, *charttest::ServiceMinutes(obj, false)));
    };
    const auto tagPixels = [&] {
        wnd->SendMessage(WM_MINCHART_REDRAW);
        const auto img = tztesting::RenderWindow(wnd.get());
        return img.CountNear(CRect(0, 240, 73, 260), fill, 0) +
               img.CountNear(CRect(464, 462, 537, 480), fill, 0);
    };
    show(kObj);
    for (int step = 0; step < 2; ++step) {
        SCOPED_TRACE(step);
        wnd->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(500, 250 + step));
        ASSERT_GT(tagPixels(), 200);
        if (step == 0) {
            show("Ag(T+D).SGE");
        } else {
            wnd->SwitchObject(2);
            tztesting::PumpUntilIdle();
        }
        EXPECT_EQ(tagPixels(), 0);
    }
}
