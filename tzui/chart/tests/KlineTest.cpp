// K-line main panes, candles, overlays, the volume pane and the date axis.
#include "CDrawEngine.h"
#include "ChartColors.h"
#include "ChartFixture.h"
#include "ChartFormats.h"

#include <gtest/gtest.h>

#include <tzbase/CodePage.h>

#include <algorithm>

namespace {

using charttest::Canvas;
using charttest::KlineChart;
using charttest::LocalTime;
using charttest::SyntheticBar;

struct KlinePaint {
    KlinePaint(int width = 600, int height = 400) : canvas(width, height, GetChartColorBg8()) {}
    Canvas canvas;
    CDrawEngine engine;
    KlineChart chart;
    bool Draw(RECT pane, int kind) {
        RECT copy = pane;
        return engine.Draw(&chart.contexts, &copy, kind, &canvas.dc);
    }
    DrawDisplayInfo& Display() { return chart.Ctx(0)->display; }
    CDrawItem& Candles() { return *chart.Ctx(0)->spItemMain; }
};

std::vector<SyntheticBar> Flat(int n, double price) {
    return std::vector<SyntheticBar>(static_cast<size_t>(n), {price, price, price, price, 100});
}

std::shared_ptr<tzproto::IndiRsp> MaAnswer(const std::vector<std::vector<double>>& series) {
    auto rsp = std::make_shared<tzproto::IndiRsp>();
    rsp->add_types(tzproto::MA);
    for (const auto& s : series) {
        tzproto::MaRsp* ma = rsp->add_ma();
        ma->set_errcode(tzproto::ErrIndiOK);
        for (double v : s) ma->add_ma(v);
    }
    return rsp;
}

TEST(KlinePaneTest, VisibleRangeOfTheAppendixPane) {
    charttest::EnsureChartEnvironment();
    struct Case {
        int bars, width, showCount, offset;
        int wantShow, wantOffset;
        float wantBarWidth;
    } cases[] = {
        {10, 500, 70, 0, 10, 0, 50},        // ten bars fill a 500 x 300 pane
        {10, 1000, 2, 0, 4, 0, 250},        // bars are never wider than 250 px
        {100, 700, 70, -500, 70, -30, 10},  // never scrolled before the first bar
        {10, 200, 0, 0, 1, 0, 200},         // no count yet: one bar, no read past the series
        {10, 100, 0, 0, 1, 0, 100},
    };
    for (const Case& c : cases) {
        KlinePaint p(c.width + 100, 400);
        p.chart.SetBars(charttest::WaveBars(c.bars), c.showCount);
        p.Display().nOffset = c.offset;
        const RECT pane{10, 20, 10 + c.width, 320};
        ASSERT_TRUE(p.Draw(pane, 0)) << c.bars << "/" << c.width;
        EXPECT_EQ(p.Display().nShowCount, c.wantShow);
        EXPECT_EQ(p.Display().nOffset, c.wantOffset);
        EXPECT_EQ(p.Display().llTotalCount, c.bars);
        EXPECT_FLOAT_EQ(static_cast<float>(p.Display().dBarWidth), c.wantBarWidth);
        ASSERT_EQ(static_cast<int>(p.Candles().vecBars.size()), c.wantShow);
        // The first bar starts at the pane's left edge.
        EXPECT_FLOAT_EQ(p.Candles().vecBars[0].ptClose.x, 10 + c.wantBarWidth / 2);
        EXPECT_FLOAT_EQ(p.Candles().fBarWidth, 0.6f * c.wantBarWidth);
    }
}

TEST(KlinePaneTest, ExtremesLabelsAndGridRows) {
    charttest::EnsureChartEnvironment();
    {
        // Two equal highs: the newer bar gets the label; the range is that of the bars.
        KlinePaint p;
        p.chart.SetBars(charttest::MakeBars({{10, 12, 9, 11, 1},
                                             {11, 15, 10, 14, 1},
                                             {14, 15, 13, 13.5, 1},
                                             {13, 14, 8, 9, 1}}),
                        70);
        ASSERT_TRUE(p.Draw(RECT{10, 20, 410, 320}, 0));
        EXPECT_DOUBLE_EQ(p.Display().dMaxPrice, 15);
        EXPECT_DOUBLE_EQ(p.Display().dMinPrice, 8);
        const auto& labels = p.chart.Ctx(0)->spItemText->textGroup.vecLabels;
        ASSERT_EQ(labels.size(), 7u + 2u);  // 300 px: 6 rows, 7 labels, then high and low
        const TextItemSpec& high = labels[labels.size() - 2];
        EXPECT_EQ(high.strText, L"15.00");
        EXPECT_FLOAT_EQ(high.rcText.y, p.Candles().vecBars[2].ptHigh.y - 18);
        EXPECT_EQ(labels.back().strText, L"8.00");
    }
    {
        // Every visible bar at one price: a range of 0.1 below it, so the candles stand at the
        // top of the price area; the low label shows the real price.
        KlinePaint p;
        p.chart.SetBars(charttest::MakeBars(Flat(5, 400)), 70);
        ASSERT_TRUE(p.Draw(RECT{10, 20, 410, 320}, 0));
        EXPECT_NEAR(p.Display().dMaxPrice - p.Display().dMinPrice, 0.1, 1e-9);
        EXPECT_FLOAT_EQ(p.Candles().vecBars[0].ptClose.y, 20 + 18);
        EXPECT_EQ(p.chart.Ctx(0)->spItemText->textGroup.vecLabels.back().strText, L"400.00");
    }
    struct Rows {
        int height;
        size_t labels;
    } rows[] = {{199, 5}, {200, 7}, {399, 7}, {400, 10}};
    for (const Rows& r : rows) {
        KlinePaint p(600, 500);
        p.chart.SetBars(charttest::WaveBars(20), 70);
        ASSERT_TRUE(p.Draw(RECT{10, 20, 410, 20 + r.height}, 0));
        EXPECT_EQ(p.chart.Ctx(0)->spItemText->textGroup.vecLabels.size(), r.labels + 2) << r.height;
    }
}

TEST(KlinePaneTest, ExtremeMarksWithoutImagesOfTheWindowAreTheSkins) {
    charttest::EnsureChartEnvironment();
    // 80-px bars: the high (bar 2) and the low (bar 3) have their labels and marks to the left.
    KlinePaint p;
    p.chart.SetBars(charttest::MakeBars({{10, 12, 9, 11, 1},
                                         {11, 13, 10, 12, 1},
                                         {12, 15, 11, 14, 1},
                                         {14, 14.5, 8, 9, 1},
                                         {9, 11, 9, 10, 1}}),
                    70);
    ASSERT_TRUE(p.Display().vecMarkImages.empty());
    ASSERT_TRUE(p.Draw(RECT{10, 20, 410, 320}, 0));
    const CandleRecord& high = p.Candles().vecBars[2];
    const CandleRecord& low = p.Candles().vecBars[3];
    const int hx = static_cast<int>(high.ptHigh.x), hy = static_cast<int>(high.ptHigh.y);
    const int lx = static_cast<int>(low.ptLow.x), ly = static_cast<int>(low.ptLow.y);
    // Right of the label's text and left of the bar: only the mark draws there.
    EXPECT_GT(p.canvas.Ink(RECT{hx - 10, hy - 16, hx, hy}), 5);
    EXPECT_GT(p.canvas.Ink(RECT{lx - 10, ly + 1, lx, ly + 16}), 5);
}

TEST(KlinePaneTest, ABodyOutsideItsWickStaysInThePriceArea) {
    charttest::EnsureChartEnvironment();
    // The newest bar closed at 16 while its high still reads 15: the scale reaches 16, the
    // candle stays inside the price area and the high label keeps the highest high.
    KlinePaint p;
    p.chart.SetBars(
        charttest::MakeBars({{10, 12, 9, 11, 1}, {11, 15, 10, 14, 1}, {14, 15, 13, 16, 1}}), 70);
    const RECT pane{10, 20, 410, 320};
    ASSERT_TRUE(p.Draw(pane, 0));
    EXPECT_DOUBLE_EQ(p.Display().dMaxPrice, 16);
    EXPECT_GE(p.Candles().vecBars[2].ptClose.y, pane.top + 18 - 0.01f);
    const auto& labels = p.chart.Ctx(0)->spItemText->textGroup.vecLabels;
    EXPECT_EQ(labels[labels.size() - 2].strText, L"15.00");
}

TEST(KlinePaneTest, ExtremeLabelSideFollowsTheFirst92Pixels) {
    charttest::EnsureChartEnvironment();
    for (int highAt : {9, 10}) {
        std::vector<SyntheticBar> bars = Flat(20, 100);
        bars[static_cast<size_t>(highAt)].high = 120;
        KlinePaint p;
        p.chart.SetBars(charttest::MakeBars(bars), 20);
        ASSERT_TRUE(p.Draw(RECT{10, 20, 210, 320}, 0));  // 10-px bars
        const auto& labels = p.chart.Ctx(0)->spItemText->textGroup.vecLabels;
        const TextItemSpec& high = labels[labels.size() - 2];
        const float x = p.Candles().vecBars[static_cast<size_t>(highAt)].ptHigh.x;
        EXPECT_EQ(high.nAlign, highAt == 9 ? 0 : 2);
        EXPECT_FLOAT_EQ(high.rcText.x, highAt == 9 ? x + 12 : x - 92);
    }
}

TEST(KlinePaneTest, MissingLowsNeverChangeTheSharedSeries) {
    charttest::EnsureChartEnvironment();
    for (int kind : {0, 6, 7}) {
        KlinePaint p;
        auto bars =
            charttest::MakeBars({{10, 12, 9, 11, 1}, {11, 13, 0, 12, 1}, {12, 14, -1, 13, 1}});
        p.chart.SetBars(bars, 70);
        p.Draw(RECT{10, 20, 410, 320}, kind);
        EXPECT_EQ(bars->low(1), 0);
        EXPECT_EQ(bars->low(2), -1);
        // The missing lows stand in as the lowest low for the candle only.
        EXPECT_DOUBLE_EQ(p.Display().dMinPrice, 9);
    }
}

TEST(KlinePaneTest, CandlesInTheSkinColours) {
    charttest::EnsureChartEnvironment();
    KlinePaint p;
    // Rising, falling, unchanged, and rising by one pixel.
    p.chart.SetBars(charttest::MakeBars({{100, 130, 90, 120, 1},
                                         {120, 125, 95, 100, 1},
                                         {110, 115, 105, 110, 1},
                                         {110, 131, 89, 110.05, 1}}),
                    70);
    ASSERT_TRUE(p.Draw(RECT{10, 20, 410, 320}, 0));
    const auto& c = p.Candles().vecBars;
    const int half = static_cast<int>(p.Candles().fBarWidth * 0.5f);
    const COLORREF rise = GetChartColorK7(), fall = GetChartColorK8(), bg = GetChartColorBg8();
    const int x0 = static_cast<int>(c[0].ptClose.x);
    const int mid0 = static_cast<int>((c[0].ptOpen.y + c[0].ptClose.y) / 2);
    EXPECT_EQ(p.canvas.Pixel(x0 - half, mid0), rise);  // hollow rising body
    const RECT inside0{x0 - half + 1, static_cast<int>(c[0].ptClose.y) + 1, x0 + half,
                       static_cast<int>(c[0].ptOpen.y) - 1};
    EXPECT_EQ(p.canvas.Count(rise, inside0), 0);
    EXPECT_GT(p.canvas.Count(bg, inside0), 0);
    EXPECT_EQ(p.canvas.Pixel(x0, static_cast<int>(c[0].ptHigh.y) + 1), rise);
    const int x1 = static_cast<int>(c[1].ptClose.x);
    const RECT body1{x1 - half + 1, static_cast<int>(c[1].ptOpen.y) + 1, x1 + half,
                     static_cast<int>(c[1].ptClose.y)};
    const int area = (body1.right - body1.left) * (body1.bottom - body1.top);
    EXPECT_GT(p.canvas.Count(fall, body1), area * 9 / 10);  // filled falling body
    const int x2 = static_cast<int>(c[2].ptClose.x);
    EXPECT_EQ(p.canvas.Pixel(x2 - half + 1, static_cast<int>(c[2].ptOpen.y)), rise);
    const int x3 = static_cast<int>(c[3].ptClose.x);
    EXPECT_EQ(p.canvas.Pixel(x3 - half + 2, static_cast<int>(c[3].ptClose.y)), rise);
}

TEST(KlinePaneTest, MovingAverageOverlay) {
    charttest::EnsureChartEnvironment();
    struct Case {
        std::vector<std::vector<double>> series;
        bool drawn;
        bool leftHalfInk, rightHalfInk;
    } cases[] = {
        {{std::vector<double>(20, 101), std::vector<double>(20, 102), std::vector<double>(20, 103)},
         true,
         true,
         true},
        // Shorter than the visible bars: only over the newest bars.
        {{std::vector<double>(5, 101), std::vector<double>(5, 102), std::vector<double>(5, 103)},
         true,
         false,
         true},
        {{{101}, {102}, {103}}, true, false, false},            // one value: no segment
        {{{}, {102}, {103}}, false, false, false},              // an empty series: no line at all
        {{std::vector<double>(20, 101)}, false, false, false},  // fewer than three averages
    };
    for (const Case& c : cases) {
        KlinePaint p;
        p.chart.SetBars(charttest::MakeBars(Flat(20, 100)), 20);
        p.chart.Ctx(6)->slot.SetData(MaAnswer(c.series));
        EXPECT_EQ(p.Draw(RECT{10, 20, 410, 320}, 6), c.drawn);
        const COLORREF k10 = GetChartColorK10();
        EXPECT_EQ(p.canvas.Count(k10, RECT{10, 30, 200, 310}) > 0, c.leftHalfInk);
        EXPECT_EQ(p.canvas.Count(k10, RECT{300, 30, 410, 310}) > 0, c.rightHalfInk);
        // The candles, the price scale and the lines share the range the averages widen.
        EXPECT_NEAR(p.Display().dMaxPrice, c.drawn ? 103 : 100, 1e-9);
    }
}

TEST(KlinePaneTest, OverlayLinesReadOffThePriceScale) {
    charttest::EnsureChartEnvironment();
    // The first average equals the closes; the third, far above the bars, widens the range. The
    // first line must still run through the closes, where the price scale puts their prices.
    std::vector<double> closes;
    std::vector<SyntheticBar> bars;
    for (int i = 0; i < 20; ++i) {
        const double c = 100 + (i % 5);
        closes.push_back(c);
        bars.push_back({c - 0.5, c + 1, c - 1, c, 100});
    }
    for (int kind : {6, 7}) {
        SCOPED_TRACE(kind);
        KlinePaint p;
        p.chart.SetBars(charttest::MakeBars(bars), 20);
        if (kind == 6) {
            p.chart.Ctx(6)->slot.SetData(
                MaAnswer({closes, std::vector<double>(20, 102), std::vector<double>(20, 110)}));
        } else {
            auto rsp = std::make_shared<tzproto::IndiRsp>();
            auto* b = rsp->add_boll();
            for (int i = 0; i < 20; ++i) {
                b->add_boll(closes[static_cast<size_t>(i)]);
                b->add_ub(110);
                b->add_lb(90);
            }
            p.chart.Ctx(7)->slot.SetData(rsp);
        }
        ASSERT_TRUE(p.Draw(RECT{10, 20, 410, 320}, kind));
        const auto& recs = p.chart.Ctx(0)->spItemMain->vecBars;
        ASSERT_EQ(recs.size(), 20u);
        for (size_t j : {size_t(5), size_t(13), size_t(19)}) {
            const int x = static_cast<int>(recs[j].ptLow.x);
            const int y = static_cast<int>(recs[j].ptClose.y);
            EXPECT_GT(p.canvas.Count(GetChartColorK10(), RECT{x, y - 1, x + 1, y + 2}), 0) << j;
        }
        EXPECT_NEAR(p.Display().dMaxPrice, 110, 1e-9);
    }
}

TEST(KlinePaneTest, OverlayOfAnotherBarSeriesLeavesTheRange) {
    charttest::EnsureChartEnvironment();
    // Averages computed over other bars (the period before a switch): their times are not these
    // bars', so they neither widen the range nor are drawn.
    KlinePaint p;
    p.chart.SetBars(charttest::MakeBars(Flat(20, 100)), 20);
    auto rsp = MaAnswer(
        {std::vector<double>(20, 101), std::vector<double>(20, 102), std::vector<double>(20, 150)});
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 20; ++j) rsp->mutable_ma(i)->add_time(1000 + j);
    p.chart.Ctx(6)->slot.SetData(rsp);
    EXPECT_FALSE(p.Draw(RECT{10, 20, 410, 320}, 6));
    EXPECT_NEAR(p.Display().dMaxPrice, 100, 1e-9);
    EXPECT_EQ(p.canvas.Count(GetChartColorK10(), RECT{10, 30, 410, 310}), 0);
}

TEST(KlinePaneTest, DispatchWithoutRenderer) {
    charttest::EnsureChartEnvironment();
    KlinePaint p;
    p.chart.SetBars(charttest::WaveBars(10), 70);
    for (int kind : {-1, 2, 3, 4, 5, 36, 38, 39, 40, 44}) {
        EXPECT_FALSE(p.Draw(RECT{10, 20, 410, 320}, kind)) << kind;
    }
    EXPECT_EQ(p.canvas.Ink(RECT{0, 0, 600, 400}), 0);
    // An empty date-axis rectangle does not reach the axis.
    EXPECT_FALSE(p.Draw(RECT{10, 20, 10, 40}, 35));
    EXPECT_FALSE(p.Draw(RECT{10, 20, 410, 20}, 0));
}

std::shared_ptr<tzproto::IndiRsp> VolAnswer(const std::vector<int64_t>& vols, bool withMa = true) {
    auto rsp = std::make_shared<tzproto::IndiRsp>();
    rsp->add_types(tzproto::VOL);
    tzproto::VolRsp* v = rsp->add_vol();
    v->set_errcode(tzproto::ErrIndiOK);
    for (int64_t x : vols) {
        v->add_vol(x);
        if (withMa) {
            v->add_ma1(static_cast<double>(x));
            v->add_ma2(static_cast<double>(x) / 2);
            v->add_ma3(static_cast<double>(x) / 3);
        }
    }
    return rsp;
}

TEST(VolPaneTest, BarsColouredLikeTheirCandles) {
    charttest::EnsureChartEnvironment();
    KlinePaint p;
    p.chart.SetBars(charttest::MakeBars(
                        {{100, 130, 90, 120, 1}, {120, 125, 95, 100, 1}, {110, 115, 105, 110, 1}}),
                    70);
    p.chart.Ctx(8)->slot.SetData(VolAnswer({3000000000LL, 1500000000LL, 1000000000LL}));
    const RECT vol{10, 250, 410, 350};
    EXPECT_FALSE(p.Draw(vol, 8));  // before the K-line paint there is no candle item
    ASSERT_TRUE(p.Draw(RECT{10, 20, 410, 220}, 0));
    ASSERT_TRUE(p.Draw(vol, 8));
    const auto& c = p.Candles().vecBars;
    EXPECT_EQ(p.canvas.Pixel(static_cast<int>(c[0].ptClose.x) + 2, 345), GetChartColorK7());
    EXPECT_EQ(p.canvas.Pixel(static_cast<int>(c[1].ptClose.x) + 2, 345), GetChartColorK8());
    EXPECT_EQ(p.canvas.Pixel(static_cast<int>(c[2].ptClose.x) + 2, 345), GetChartColorK7());
    // 64-bit volumes keep their size: the first bar is the tallest and reaches the top.
    EXPECT_EQ(p.canvas.Pixel(static_cast<int>(c[0].ptClose.x) + 2, 256), GetChartColorK7());
    EXPECT_DOUBLE_EQ(p.chart.Ctx(8)->display.dMaxPrice, 3e9);
}

TEST(VolPaneTest, BarsStandOnTheScaleTheAveragesWiden) {
    charttest::EnsureChartEnvironment();
    // The first average runs at twice every volume: the value labels reach 2000, and a bar of
    // 1000 must end half way up, where the scale reads 1000.
    KlinePaint p;
    p.chart.SetBars(charttest::WaveBars(3), 70);
    auto rsp = VolAnswer({1000, 1000, 1000});
    for (int i = 0; i < 3; ++i) rsp->mutable_vol(0)->set_ma1(i, 2000);
    p.chart.Ctx(8)->slot.SetData(rsp);
    ASSERT_TRUE(p.Draw(RECT{10, 20, 410, 220}, 0));
    ASSERT_TRUE(p.Draw(RECT{10, 250, 410, 350}, 8));
    EXPECT_DOUBLE_EQ(p.chart.Ctx(8)->display.dMaxPrice, 2000);
    const int x = static_cast<int>(p.Candles().vecBars[1].ptClose.x) + 2;
    EXPECT_EQ(p.canvas.Pixel(x, 290), GetChartColorBg8());
    EXPECT_NE(p.canvas.Pixel(x, 315), GetChartColorBg8());
}

TEST(VolPaneTest, VolumesOfAnotherBarSeriesAreNotDrawn) {
    charttest::EnsureChartEnvironment();
    KlinePaint p;
    p.chart.SetBars(charttest::WaveBars(3), 70);
    auto rsp = VolAnswer({1000, 1000, 1000});
    for (int j = 0; j < 3; ++j) rsp->mutable_vol(0)->add_time(1000 + j);
    p.chart.Ctx(8)->slot.SetData(rsp);
    ASSERT_TRUE(p.Draw(RECT{10, 20, 410, 220}, 0));
    EXPECT_FALSE(p.Draw(RECT{10, 250, 410, 350}, 8));
    EXPECT_EQ(p.canvas.Count(GetChartColorK7(), RECT{11, 256, 409, 349}) +
                  p.canvas.Count(GetChartColorK8(), RECT{11, 256, 409, 349}),
              0);
}

TEST(VolPaneTest, FlatVolumesLayoutSwitchAndShortSeries) {
    charttest::EnsureChartEnvironment();
    const RECT vol{10, 250, 410, 350};
    {
        KlinePaint p;
        p.chart.SetBars(charttest::WaveBars(5), 70);
        p.chart.Ctx(8)->slot.SetData(VolAnswer({0, 0, 0, 0, 0}));
        ASSERT_TRUE(p.Draw(RECT{10, 20, 410, 220}, 0));
        p.Draw(vol, 8);  // no division by a zero range
        EXPECT_EQ(p.canvas.Count(GetChartColorK7(), RECT{11, 256, 409, 349}) +
                      p.canvas.Count(GetChartColorK8(), RECT{11, 256, 409, 349}),
                  0);
    }
    {
        KlinePaint p;
        p.chart.SetBars(charttest::WaveBars(5), 70);
        p.chart.Ctx(8)->slot.SetData(VolAnswer({500, 400}, false));
        ASSERT_TRUE(p.Draw(RECT{10, 20, 410, 220}, 0));
        EXPECT_FALSE(p.Draw(vol, 8));  // no averages: bars only
        // An answer shorter than the bars stands under the newest candles, not the oldest.
        const auto& c = p.Candles().vecBars;
        for (size_t i = 0; i < c.size(); ++i) {
            const bool inked =
                p.canvas.Pixel(static_cast<int>(c[i].ptClose.x), 345) != GetChartColorBg8();
            EXPECT_EQ(inked, i >= 3) << i;
        }
    }
    {
        SetDefaultLayoutResolver([](const std::string&) { return 1; });
        KlinePaint p;
        p.chart.SetBars(charttest::WaveBars(5), 70);
        p.chart.Ctx(8)->slot.SetData(VolAnswer({1, 2, 3, 4, 5}));
        ASSERT_TRUE(p.Draw(RECT{10, 20, 410, 220}, 0));
        EXPECT_FALSE(p.Draw(vol, 8));
        EXPECT_EQ(p.canvas.Count(GetChartColorK7(), RECT{11, 256, 409, 349}), 0);
        SetDefaultLayoutResolver(nullptr);
    }
}

// The axis labels of n bars `step` seconds apart from local time start, shown whole.
std::vector<std::string> AxisTexts(int64_t start, int n, int64_t step, int period, int width,
                                   std::vector<float>* xs = nullptr) {
    KlinePaint p(width + 100, 400);
    auto bars = charttest::WaveBars(n);
    for (int i = 0; i < n; ++i) bars->set_time(i, start + step * i);
    p.chart.SetBars(bars, n, period);
    p.Draw(RECT{10, 20, 10 + width, 300}, 0);
    std::vector<std::string> out;
    for (const TextItemSpec& t :
         DateAxisLabels(&p.chart.contexts, RECT{10, 300, 10 + width, 340})) {
        out.push_back(tzbase::WideToUtf8(t.strText));
        if (xs) xs->push_back(t.rcText.x);
    }
    EXPECT_TRUE(p.Draw(RECT{10, 300, 10 + width, 340}, 35));
    return out;
}

TEST(DateAxisTest, LabelFormatsFollowThePeriodAndTheBoundaries) {
    charttest::EnsureChartEnvironment();
    std::vector<float> xs;
    // 200 daily bars over 800 px: 4-px bars, 2.4-px bodies, a label every 1 + 50 / 2.4 = 21 bars.
    const auto days200 = AxisTexts(LocalTime(2015, 12, 1), 200, 86400, 9, 800, &xs);
    ASSERT_GE(days200.size(), 3u);
    EXPECT_EQ(days200[0], "01");               // the first label compares the bar with itself
    EXPECT_EQ(days200[1], "22");               // 21 days later, same month
    EXPECT_EQ(days200[2], "12");               // a new year shows the day only ...
    EXPECT_EQ(days200[3], "02/02");            // ... a later month of the same year its date
    EXPECT_FLOAT_EQ(xs[0], 12);                // left-aligned at the first bar
    EXPECT_FLOAT_EQ(xs[1], 12 + 21 * 4 - 48);  // centred 2 px right of its bar
    // 300 daily bars: "%m/%d", and "%Y/%m" where a new year begins.
    const auto days300 = AxisTexts(LocalTime(2015, 11, 1), 300, 86400, 9, 600);
    EXPECT_EQ(days300[0], "11/01");
    EXPECT_NE(std::find(days300.begin(), days300.end(), "2016/01"), days300.end());
    // One-minute bars: clock times, and "%m/%d" where a later day of the month begins.
    const auto mins = AxisTexts(LocalTime(2016, 1, 4, 23, 0), 120, 60, 1, 600);
    EXPECT_EQ(mins[0], "23:00");
    EXPECT_NE(std::find(mins.begin(), mins.end(), "01/05"), mins.end());
    // Monthly bars: every label "%Y/%m".
    for (const std::string& t : AxisTexts(LocalTime(2010, 1, 1), 60, 86400 * 31, 11, 600))
        EXPECT_EQ(t.size(), 7u) << t;
}

TEST(DateAxisTest, RepeatedLabelsAreLeftOut) {
    charttest::EnsureChartEnvironment();
    // 30 weekly bars over 900 px: a label every 1 + 50 / 18 = 3 bars, so most months have two
    // labels of the same "%Y/%m"; each month is named once.
    KlinePaint p(1000, 400);
    auto bars = charttest::WaveBars(30);
    for (int i = 0; i < 30; ++i) bars->set_time(i, LocalTime(2016, 1, 4) + 7 * 86400 * i);
    p.chart.SetBars(bars, 30, 10);
    ASSERT_TRUE(p.Draw(RECT{10, 20, 910, 300}, 0));
    std::vector<std::string> months;
    for (const TextItemSpec& t : DateAxisLabels(&p.chart.contexts, RECT{10, 300, 910, 340}))
        if (months.empty() || months.back() != tzbase::WideToUtf8(t.strText))
            months.push_back(tzbase::WideToUtf8(t.strText));
    ASSERT_GE(months.size(), 4u);
    RECT axis{10, 300, 910, 340};
    ASSERT_TRUE(p.Draw(axis, 35));
    EXPECT_EQ(p.canvas.InkRuns(RECT{0, 305, 1000, 340}, 6).size(), months.size());
}

}  // namespace
