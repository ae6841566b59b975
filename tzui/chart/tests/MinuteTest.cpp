// The minute chart: price pane, time axis, average line and volume pane.
#include "CDrawEngine.h"
#include "ChartColors.h"
#include "ChartFixture.h"
#include "ChartPaint.h"
#include "ChartFormats.h"
#include "SessionSlots.h"

#include <gtest/gtest.h>

#include <tzbase/CodePage.h>

#include <algorithm>

namespace {

using charttest::Canvas;
using charttest::MinuteChart;

int64_t At(int h, int m) {
    return charttest::LocalTime(2016, 1, 4, h, m);
}

// Minutes from a time, with running volumes and amounts.
std::shared_ptr<tzproto::QuoteData> Minutes(int64_t first, const std::vector<double>& prices,
                                            const std::vector<int64_t>& runningVolumes = {}) {
    auto d = std::make_shared<tzproto::QuoteData>();
    d->set_obj("Au(T+D).SGE");
    tzproto::QuoteMin* m = d->mutable_mins();
    double amount = 0;
    for (size_t i = 0; i < prices.size(); ++i) {
        m->add_id(i + 1);
        m->add_time(first + 60 * static_cast<int64_t>(i));
        m->add_price(prices[i]);
        const int64_t v =
            i < runningVolumes.size() ? runningVolumes[i] : 100 * static_cast<int64_t>(i + 1);
        const int64_t prev = i == 0
                                 ? 0
                                 : (i - 1 < runningVolumes.size() ? runningVolumes[i - 1]
                                                                  : 100 * static_cast<int64_t>(i));
        amount += prices[i] * static_cast<double>(v - prev) * 1000;
        m->add_volume(v);
        m->add_amount(amount);
    }
    return d;
}

struct MinutePaint {
    explicit MinutePaint(const std::string& exchange = "SGE", int unit = 1000)
        : canvas(900, 500, GetChartColorBg8()) {
        chart.Layout(900, 500);
        auto ctx = chart.Ctx(1);
        ctx->strObjId = "Au(T+D)." + exchange;
        ctx->staticCode.set_exchangeid(exchange);
        tzproto::InstrumentInfo* info = ctx->staticCode.add_instruments();
        info->set_instrumentid("Au(T+D)");
        info->set_presettlementprice(400);
        info->mutable_sgeinfo()->set_tradingunit(unit);
        ctx->display.nSlotCount = 660;
        ctx->display.llStartTime = At(20, 0);
    }
    Canvas canvas;
    CDrawEngine engine;
    MinuteChart chart;
    DrawDisplayInfo& D() { return chart.Ctx(1)->display; }
    RECT PricePane() { return chart.layout.GetAt(0)->rc; }
    bool Draw(int kind) {
        RECT rc = chart.layout.GetRectsOfType(kind).front();
        return engine.Draw(&chart.contexts, &rc, kind, &canvas.dc);
    }
};

// The slots of a 660-slot day (20:00-02:30, 09:00-11:30, 13:30-15:30, trading day 2016-01-04)
// and of a day of two sessions round the clock: a minute stands by its clock time, whatever
// calendar day a server dates the night session on.
TEST(SessionSlotsTest, MinutesStandByTheirClockTimeInTheSessions) {
    const SessionSlots day(
        {At(20, 0) - 86400, At(2, 30), At(9, 0), At(11, 30), At(13, 30), At(15, 30)});
    const int64_t friday = -3 * 86400;
    struct Case {
        int64_t t;
        int slot;
    } cases[] = {
        {At(20, 0) - 86400, 0},   {At(23, 59) - 86400, 239}, {At(0, 0), 240},
        {At(2, 29), 389},         {At(2, 30), 390},          {At(9, 0), 390},
        {At(11, 29), 539},        {At(11, 30), 540},         {At(12, 0), -1},
        {At(13, 29), -1},         {At(13, 30), 540},         {At(15, 29), 659},
        {At(15, 30), 660},        {At(15, 31), -1},          {At(19, 59), -1},
        {At(21, 0) + friday, 60}, {At(9, 0) + 59, 390},
    };
    for (const Case& c : cases) EXPECT_EQ(day.SlotOf(c.t), c.slot) << c.t - At(0, 0);
    const SessionSlots clock({At(6, 0) - 86400, At(0, 0), At(0, 0), At(6, 0)});
    EXPECT_EQ(clock.SlotOf(At(6, 0)), 0);
    EXPECT_EQ(clock.SlotOf(At(23, 59)), 1079);
    EXPECT_EQ(clock.SlotOf(At(0, 0)), 1080);
    EXPECT_EQ(clock.SlotOf(At(5, 59)), 1439);
    EXPECT_TRUE(SessionSlots({}).Empty());
    EXPECT_EQ(SessionSlots({At(9, 0), At(9, 0)}).SlotOf(At(9, 0)), -1);
}

// With the sessions known, a minute a server skips leaves its slot empty: each minute stands by
// its own time, the volume bars and the cross-hair with it.
TEST(MinPricePaneTest, MinutesStandByTheirOwnTimes) {
    charttest::EnsureChartEnvironment();
    MinutePaint p;
    p.D().vecSessions = {At(20, 0) - 86400, At(2, 30),  At(9, 0),
                         At(11, 30),        At(13, 30), At(15, 30)};
    auto d = Minutes(At(9, 0), {401, 402, 403, 404});
    d->mutable_mins()->set_time(2, At(9, 5));
    d->mutable_mins()->set_time(3, At(13, 30));
    p.chart.Ctx(1)->slot.SetData(d);
    ASSERT_TRUE(p.Draw(1));
    const RECT pane = p.PricePane();
    const float w = static_cast<float>(pane.right - pane.left) / 660;
    const auto& segs = p.chart.Ctx(1)->spItemMain->vecLines;
    ASSERT_EQ(segs.size(), 3u);
    const int slots[] = {390, 391, 395, 540};
    for (size_t j = 0; j < 3; ++j) {
        EXPECT_FLOAT_EQ(segs[j].x1, static_cast<float>(pane.left) + slots[j] * w) << j;
        EXPECT_FLOAT_EQ(segs[j].x2, static_cast<float>(pane.left) + slots[j + 1] * w) << j;
    }
    EXPECT_EQ(p.D().vecSlots, std::vector<int>(std::begin(slots), std::end(slots)));
    EXPECT_EQ(MinuteAtSlot(p.D().vecSlots, 394), 1);
    EXPECT_EQ(MinuteAtSlot(p.D().vecSlots, 395), 2);
    EXPECT_EQ(MinuteAtSlot(p.D().vecSlots, 10), 0);
    EXPECT_EQ(MinuteAtSlot(p.D().vecSlots, 700), 3);
}

TEST(MinPricePaneTest, SlotLayoutAndRange) {
    charttest::EnsureChartEnvironment();
    {
        MinutePaint p;
        p.D().nSlotCount = 376;  // a CZCE day: 375 slots are laid out
        p.chart.Ctx(1)->slot.SetData(Minutes(At(21, 0), {401, 399, 402}));
        ASSERT_TRUE(p.Draw(1));
        const RECT pane = p.PricePane();
        EXPECT_FLOAT_EQ(static_cast<float>(p.D().dBarWidth), (pane.right - pane.left) / 375.0f);
        EXPECT_DOUBLE_EQ(p.D().dRefPrice, 400);
        EXPECT_NEAR(p.D().dMaxPrice, 400 + 2 * 1.05, 1e-9);
        EXPECT_NEAR(p.D().dMinPrice, 400 - 2 * 1.05, 1e-9);
        EXPECT_EQ(p.chart.Ctx(1)->spItemMain->vecLines.size(), 2u);
        EXPECT_EQ(p.chart.Ctx(1)->nTradingUnit, 1000);
        EXPECT_EQ(p.chart.Ctx(1)->instrument.instrumentid(), "Au(T+D)");
        EXPECT_EQ(p.chart.Ctx(1)->strObjName, L"黄金延期");
    }
    {
        // A first slot above 0 with a long series stops at the pane's right edge.
        MinutePaint p;
        std::vector<double> prices(700, 401);
        p.chart.Ctx(1)->slot.SetData(Minutes(At(20, 30), prices));
        ASSERT_TRUE(p.Draw(1));
        EXPECT_EQ(p.D().nFirstSlot, 30);
        const auto& segs = p.chart.Ctx(1)->spItemMain->vecLines;
        EXPECT_EQ(segs.size(), 660u - 30u - 1u);
        EXPECT_LE(segs.back().x2, static_cast<float>(p.PricePane().right) + 0.01f);
    }
    {
        // Every price at the reference: bottom is the reference - 0.1; one minute: no segment.
        MinutePaint p;
        p.chart.Ctx(1)->slot.SetData(Minutes(At(20, 0), {400}));
        EXPECT_TRUE(p.Draw(1));
        EXPECT_DOUBLE_EQ(p.D().dMaxPrice, 400);
        EXPECT_DOUBLE_EQ(p.D().dMinPrice, 399.9);
        EXPECT_TRUE(p.chart.Ctx(1)->spItemMain->vecLines.empty());
        // The stored range is covered again by the next paint: it never shrinks.
        p.D().dMaxPrice = 410;
        p.D().dMinPrice = 390;
        EXPECT_TRUE(p.Draw(1));
        EXPECT_DOUBLE_EQ(p.D().dMaxPrice, 410);
    }
}

TEST(MinPricePaneTest, ScaleWithoutSeriesAndUnits) {
    charttest::EnsureChartEnvironment();
    for (int mode : {0, 5}) {
        MinutePaint p;
        auto noMinutes = std::make_shared<tzproto::QuoteData>();
        noMinutes->set_obj("Au(T+D).SGE");
        p.chart.Ctx(1)->slot.SetData(noMinutes);
        p.D().nMode = mode;
        EXPECT_TRUE(p.Draw(1)) << mode;
        const auto& labels = p.chart.Ctx(1)->spItemText->textGroup.vecLabels;
        ASSERT_EQ(labels.size(), 20u);
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(labels[2 * i].strText, i == 5 ? L"400.00" : L"0.00") << mode << L" row " << i;
        EXPECT_EQ(labels[10].strText, L"400.00");
    }
    {
        MinutePaint p;  // no data at all: the empty scale
        EXPECT_FALSE(p.Draw(1));
        EXPECT_GT(p.canvas.Count(RGB(255, 0, 0), RECT{800, 0, 900, 500}), 0);
    }
    struct Unit {
        const char* exchange;
        int want;
    } units[] = {{"GOLD", 1}, {"NOPE", 1}, {"SGE", 1000}};
    for (const Unit& u : units) {
        MinutePaint p(u.exchange);
        p.chart.Ctx(1)->slot.SetData(Minutes(At(20, 0), {401, 402}));
        p.Draw(1);
        EXPECT_EQ(p.chart.Ctx(1)->nTradingUnit, u.want) << u.exchange;
    }
}

TEST(MinPricePaneTest, TwoDays) {
    charttest::EnsureChartEnvironment();
    MinutePaint p;
    p.D().nSlotCount = 1320;
    p.D().nMode = 1;
    // Only the other day: its line stays in the left half.
    p.chart.Ctx(1)->slot.SetAuxData(Minutes(At(20, 0), {401, 402, 403, 399}));
    ASSERT_TRUE(p.Draw(1));
    const RECT pane = p.PricePane();
    const float middle = static_cast<float>(pane.left + (pane.right - pane.left) / 2);
    EXPECT_TRUE(p.chart.Ctx(1)->spItemMain->vecLines.empty());
    ASSERT_EQ(p.chart.Ctx(1)->spItemSecond->vecLines.size(), 3u);
    EXPECT_LT(p.chart.Ctx(1)->spItemSecond->vecLines.back().x2, middle);
    // Both days: today starts from the middle.
    p.chart.Ctx(1)->slot.SetData(Minutes(At(20, 0), {400, 401}));
    ASSERT_TRUE(p.Draw(1));
    EXPECT_FLOAT_EQ(p.chart.Ctx(1)->spItemMain->vecLines.front().x1, middle);
}

TEST(MinTimeAxisTest, LabelsOfTheLayouts) {
    charttest::EnsureChartEnvironment();
    auto labels = [](int count, int64_t start, int width) {
        MinuteChart m;
        m.Ctx(1)->display.nSlotCount = count;
        m.Ctx(1)->display.llStartTime = start;
        std::vector<std::pair<float, std::string>> out;
        for (const TextItemSpec& t : MinTimeAxisLabels(&m.contexts, RECT{100, 0, 100 + width, 40}))
            out.emplace_back(t.rcText.x, tzbase::WideToUtf8(t.strText));
        return out;
    };
    const auto sge = labels(660, At(20, 0), 660);
    ASSERT_FALSE(sge.empty());
    EXPECT_EQ(sge.front().second, "20:00");
    auto has = [](const std::vector<std::pair<float, std::string>>& l, const std::string& text) {
        for (const auto& e : l)
            if (e.second == text) return true;
        return false;
    };
    EXPECT_TRUE(has(sge, "02:30/09:00"));
    EXPECT_TRUE(has(sge, "11:30/13:30"));
    EXPECT_TRUE(has(sge, "15:30"));
    EXPECT_TRUE(has(sge, "21:00"));
    EXPECT_FALSE(has(labels(660, At(20, 0), 599), "21:00"));  // narrower than 600: no hour marks
    // CZCE: 376 slots stand where the price pane puts its 375.
    const auto czce = labels(376, At(21, 0), 750);
    EXPECT_TRUE(has(czce, "15:00"));
    for (const auto& e : czce) {
        if (e.second == "23:30/09:00") {
            EXPECT_FLOAT_EQ(e.first, 100 + 150 * 2);
        }
    }
    // Two days show the same clock; joins shorten on narrow panes.
    const auto two = labels(750, At(21, 0), 1000);
    EXPECT_TRUE(has(two, "23:30/09:00"));
    EXPECT_TRUE(has(two, "10:15"));
    EXPECT_FALSE(has(two, "10:15/10:30"));
    EXPECT_TRUE(has(labels(750, At(21, 0), 1201), "10:15/10:30"));
    EXPECT_TRUE(labels(300, At(21, 0), 600).empty());
    // The axis paints (and reports) an unknown count too.
    MinutePaint p;
    p.D().nSlotCount = 300;
    EXPECT_TRUE(p.Draw(37));
}

TEST(MinTimeAxisTest, LabelsThatDoNotFitAreLeftOutOrShortened) {
    charttest::EnsureChartEnvironment();
    // 660 slots on a 250-px axis, as in a multi-period cell: the joins at 02:30/09:00 and
    // 11:30/13:30 and the close at 15:30 stand within 100 px of one another.
    for (int width : {250, 330}) {
        SCOPED_TRACE(width);
        MinutePaint p;
        RECT axis{100, 400, 100 + width, 440};
        ASSERT_TRUE(DrawMinTimeAxis(&p.chart.contexts, &axis, 37, &p.canvas.dc));
        LOGFONTW font;
        LoadChartFont(&font);
        float widest = 0;
        ASSERT_TRUE(chartpaint::MeasureWidth(&p.canvas.dc, L"02:30/09:00", font, &widest));
        // Labels apart by more than the gaps between their letters; none wider than one label.
        const auto runs = p.canvas.InkRuns(RECT{0, 400, 900, 440}, 5);
        ASSERT_GE(runs.size(), 2u);  // the opening and the closing time at least
        for (size_t i = 0; i < runs.size(); ++i)
            EXPECT_LE(runs[i].second - runs[i].first, static_cast<int>(widest) + 2) << i;
        // The closing time is centred on the axis' right end.
        EXPECT_NEAR((runs.back().first + runs.back().second) / 2.0, 100 + width, 3);
    }
}

// The rows of ink of a column band, [first, last) each.
std::vector<std::pair<int, int>> InkRows(const Canvas& c, int left, int right, int top,
                                         int bottom) {
    std::vector<std::pair<int, int>> runs;
    for (int y = top; y < bottom; ++y) {
        if (c.Ink(RECT{left, y, right, y + 1}) == 0) continue;
        if (!runs.empty() && runs.back().second == y)
            runs.back().second = y + 1;
        else
            runs.emplace_back(y, y + 1);
    }
    return runs;
}

TEST(MinAverageAndVolumeTest, ScalesOfLowPanesLabelFewerRows) {
    charttest::EnsureChartEnvironment();
    // A volume pane 40 px high (rows 10 px apart) and a price pane 60 px high (rows 6 px apart):
    // labels keep a line's height between them, the middle row of the price scale stays.
    MinutePaint p;
    p.chart.Ctx(1)->slot.SetData(Minutes(At(20, 0), {400, 401, 402, 403}, {300, 500, 900, 1000}));
    RECT price{73, 20, 827, 80};
    ASSERT_TRUE(p.engine.Draw(&p.chart.contexts, &price, 1, &p.canvas.dc));
    RECT vol{73, 400, 827, 440};
    ASSERT_TRUE(p.engine.Draw(&p.chart.contexts, &vol, 22, &p.canvas.dc));
    for (const auto& band : {std::make_pair(401, 450), std::make_pair(21, 95)}) {
        SCOPED_TRACE(band.first);
        const auto rows = InkRows(p.canvas, 0, 63, band.first, band.second);
        ASSERT_GE(rows.size(), 2u);
        for (size_t i = 1; i < rows.size(); ++i)
            EXPECT_GE(rows[i].first - rows[i - 1].second, 3) << i;
    }
    const auto& labels = p.chart.Ctx(1)->spItemText->textGroup.vecLabels;
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                            [](const TextItemSpec& t) { return t.strText == L"0.0%"; }));
}

TEST(MinAverageAndVolumeTest, AverageLineAndBars) {
    charttest::EnsureChartEnvironment();
    const COLORREF average = RGB(209, 109, 18), bars = RGB(57, 133, 230);
    {
        // A trading unit of 0 (no field) counts as 1: the line is not pinned to the pane top.
        MinutePaint p("SGE", 0);
        auto d = Minutes(At(20, 0), {400, 401, 402, 401});
        for (int i = 0; i < 4; ++i) d->mutable_mins()->set_amount(i, 400.5 * (i + 1) * 100);
        p.chart.Ctx(1)->slot.SetData(d);
        ASSERT_TRUE(p.Draw(1));
        ASSERT_TRUE(p.Draw(21));
        const RECT pane = p.PricePane();
        EXPECT_EQ(p.canvas.Count(average, RECT{pane.left, pane.top, pane.right, pane.top + 2}), 0);
        EXPECT_GT(p.canvas.Count(average, pane), 0);
    }
    {
        // Running volumes 300, 200 (a correction), 500, 900: minute volumes 300, 0, 300, 400.
        // Minute k stands at the end of segment k: the second has no height, and the third,
        // at today's last place on the line, gets its bar.
        MinutePaint p;
        p.chart.Ctx(1)->slot.SetData(
            Minutes(At(20, 0), {400, 401, 402, 403}, {300, 200, 500, 900}));
        ASSERT_TRUE(p.Draw(1));
        ASSERT_TRUE(p.Draw(22));
        const RECT vol = p.chart.layout.GetRectsOfType(22).front();
        const auto& segs = p.chart.Ctx(1)->spItemMain->vecLines;
        ASSERT_EQ(segs.size(), 3u);
        const int x0 = static_cast<int>(segs[0].x2), x1 = static_cast<int>(segs[1].x2),
                  x2 = static_cast<int>(segs[2].x2);
        EXPECT_GT(p.canvas.Count(bars, RECT{x0, vol.top, x0 + 1, vol.bottom}), 0);
        EXPECT_EQ(p.canvas.Count(bars, RECT{x1, vol.top, x1 + 1, vol.bottom}), 0);
        EXPECT_GT(p.canvas.Count(bars, RECT{x2, vol.top, x2 + 1, vol.bottom}), 0);
        // The last minute (400, still forming) has no bar and does not set the scale.
        EXPECT_DOUBLE_EQ(p.chart.Ctx(22)->display.dMaxPrice, 300 * 1.05);
        EXPECT_GT(p.canvas.Count(bars, RECT{x0, vol.top, x0 + 1, vol.top + 6}), 0);
        EXPECT_DOUBLE_EQ(p.chart.Ctx(22)->display.dMinPrice, 0);
    }
    {
        // Every minute without volume: no bars, no division by a zero range.
        MinutePaint p;
        p.chart.Ctx(1)->slot.SetData(Minutes(At(20, 0), {400, 401, 402}, {0, 0, 0}));
        ASSERT_TRUE(p.Draw(1));
        p.Draw(22);
        EXPECT_EQ(p.canvas.Count(bars, p.chart.layout.GetRectsOfType(22).front()), 0);
    }
}

}  // namespace
