// The minute-line chart window: sessions and minutes of a day, its request chains in the one-day
// and two-day modes, the decoding and merging of minutes, the resets, and its pictures.
#include <gtest/gtest.h>

#include <ctime>

#include <tztesting/MessagePump.h>
#include <tztesting/UiTestApp.h>
#include <tztesting/WindowImage.h>
#include <tzwin/Afx.h>

#include "CQuoteMinLineWnd.h"
#include "ChartColors.h"
#include "ChartFixture.h"
#include "FakeChartSource.h"
#include "TzGlobal.h"
#include "TzGlobalKey.h"

namespace {

const std::string kObj = "Au(T+D).SGE";

int64_t Local(int y, int mo, int d, int h, int mi) {
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_isdst = 0;
    return static_cast<int64_t>(mktime(&tm));
}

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
    tzproto::Response rsp;
    rsp.set_result(tzproto::ErrServiceOK);
    rsp.set_service(service);
    return rsp;
}

tzproto::Response StaticAnswer() {
    auto rsp = Answer(tzproto::ServiceStaticCode);
    auto* d = rsp.add_data();
    d->set_obj("SGE");
    *d->mutable_staticcodes() = charttest::ServiceStatic("SGE");
    return rsp;
}

tzproto::Response MinutesAnswer(tzproto::ServiceType service, const tzproto::QuoteData& data) {
    auto rsp = Answer(service);
    *rsp.add_data() = data;
    return rsp;
}

// Minutes of the given times, each with its price.
tzproto::QuoteData Minutes(const std::vector<std::pair<int64_t, double>>& rows) {
    tzproto::QuoteData d;
    d.set_obj(kObj);
    for (auto [t, p] : rows) {
        auto* m = d.mutable_mins();
        m->add_id(1);
        m->add_time(t);
        m->add_price(p);
        m->add_volume(1);
        m->add_amount(p);
    }
    return d;
}

TEST(MinLineSessions, BoundariesAndMinutesPerDay) {
    charttest::EnsureChartEnvironment();  // the configured minutes of the futures
    const int64_t day = Local(2016, 1, 28, 0, 0);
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

class MinLineWndTest : public tztesting::UiTest {
protected:
    void SetUp() override {
        tztesting::UiTest::SetUp();
        charttest::EnsureChartEnvironment();
    }
    void TearDown() override {
        if (wnd && wnd->GetSafeHwnd()) wnd->DestroyWindow();
        wnd.reset();
        if (host.GetSafeHwnd()) host.DestroyWindow();
        tztesting::UiTest::TearDown();
    }
    void Open(int width = 800, int height = 500) {
        ASSERT_TRUE(host.CreateEx(0, nullptr, L"host", WS_POPUP | WS_VISIBLE,
                                  CRect(0, 0, width, height), nullptr, 0));
        wnd = std::make_unique<CQuoteMinLineWnd>(&fake);
        ASSERT_TRUE(wnd->Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, width, height),
                                &host, 1001));
    }
    int LastId(tzproto::ServiceType service) {
        for (auto it = fake.sent.rbegin(); it != fake.sent.rend(); ++it)
            if (it->req.service() == service) return it->id;
        return -1;
    }
    int Count(tzproto::ServiceType service) {
        int n = 0;
        for (const auto& s : fake.sent) n += s.req.service() == service;
        return n;
    }
    void Deliver(tzproto::ServiceType service, const tzproto::Response& rsp) {
        ASSERT_TRUE(fake.DeliverResponse(LastId(service), rsp));
        tztesting::PumpUntilIdle();
    }

    FakeChartSource fake;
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
    tzproto::BaseMsg broken = FakeChartSource::Envelope(tzproto::Msg_Response, "");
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
    auto msg = FakeChartSource::Envelope(tzproto::Msg_Response, prev.SerializeAsString());
    msg.mutable_head()->set_reqid(expected[2].first);
    stale(expected[2].first, &msg);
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

}  // namespace
