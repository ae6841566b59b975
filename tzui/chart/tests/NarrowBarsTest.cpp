// Charts of more bars than pixel columns: the bars of one column are written together, lines
// leave out the points they draw the same without, and the picture is the one that drawing every
// bar and every segment by itself gives.
#include "CColumnRuns.h"
#include "CDrawEngine.h"
#include "CLayerDC.h"
#include "ChartColors.h"
#include "ChartFixture.h"
#include "ChartPaint.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using charttest::Canvas;

// The pixels at which two canvases of one size differ.
int Differences(const Canvas& a, const Canvas& b) {
    int n = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) n += a.Pixel(x, y) != b.Pixel(x, y);
    return n;
}

void Line(CDC* dc, COLORREF clr, int x1, int y1, int x2, int y2) {
    CPen pen(PS_SOLID, 1, clr);
    CPen* old = dc->SelectObject(&pen);
    dc->MoveTo(x1, y1);
    dc->LineTo(x2, y2);
    dc->SelectObject(old);
}

TEST(CColumnRunsTest, SameAsDrawingEveryRunByItself) {
    charttest::EnsureChartEnvironment();
    const COLORREF colours[] = {RGB(255, 0, 0), RGB(0, 160, 0), RGB(0, 0, 255)};
    std::mt19937 random(7);
    auto pick = [&random](int from, int to) {
        return std::uniform_int_distribution<int>(from, to)(random);
    };
    // Columns to the right and to the left, up to six runs a column, runs reaching out of the
    // canvas and runs of no height.
    for (int step : {1, -1}) {
        Canvas runs(120, 60, RGB(9, 9, 9)), single(120, 60, RGB(9, 9, 9));
        runs.dc.SetBkColor(RGB(1, 2, 3));
        {
            CColumnRuns column(&runs.dc);
            int x = step > 0 ? -2 : 121;
            while (x >= -2 && x <= 121) {
                for (int k = pick(1, 6); k > 0; --k) {
                    const int a = pick(-5, 65), b = pick(-5, 65);
                    const COLORREF clr = colours[pick(0, 2)];
                    if (pick(0, 1)) {
                        column.Add(x, a, b, clr);
                        if (a < b) single.dc.FillSolidRect(x, a, 1, b - a, clr);
                    } else {
                        column.AddSegment(x, a, b, clr);
                        Line(&single.dc, clr, x, a, x, b);
                    }
                }
                x += step * pick(0, 2);
            }
        }
        EXPECT_EQ(Differences(runs, single), 0) << "step " << step;
        EXPECT_GT(runs.Ink({0, 0, 120, 60}), 1000);
        EXPECT_EQ(runs.dc.GetBkColor(), RGB(1, 2, 3));
    }
}

// Candles as they were drawn before columns were written together: one bar after the other.
void CandlesOneByOne(CDC* dc, const CDrawItem& item) {
    CBrush fallBody(GetChartColorK8());
    for (const CandleRecord& r : item.vecBars) {
        const int x = chartpaint::Px(r.ptClose.x);
        const int hy = chartpaint::Px(r.ptHigh.y), ly = chartpaint::Px(r.ptLow.y);
        const int oy = chartpaint::Px(r.ptOpen.y), cy = chartpaint::Px(r.ptClose.y);
        if (r.ptOpen.y > r.ptClose.y) {
            CPen pen(PS_SOLID, 1, GetChartColorK7());
            CPen* old = dc->SelectObject(&pen);
            CGdiObject* brush = dc->SelectStockObject(NULL_BRUSH);
            dc->MoveTo(x, hy);
            dc->LineTo(x, cy);
            dc->Rectangle(x, cy, x + 1, cy + std::max(1, oy - cy));
            dc->MoveTo(x, oy);
            dc->LineTo(x, ly);
            dc->SelectObject(brush);
            dc->SelectObject(old);
        } else if (r.ptOpen.y < r.ptClose.y) {
            Line(dc, GetChartColorK8(), x, hy, x, ly);
            CRect body(x, oy, x + 1, oy + std::max(1, cy - oy));
            dc->FillRect(&body, &fallBody);
        } else {
            Line(dc, GetChartColorK7(), x, hy, x, ly);
        }
    }
}

TEST(NarrowCandlesTest, SameAsDrawingEveryBarByItself) {
    charttest::EnsureChartEnvironment();
    std::mt19937 random(11);
    auto value = [&random](float from, float to) {
        return std::uniform_real_distribution<float>(from, to)(random);
    };
    // About three bars a column; rising, falling and level bars, bodies of less than a pixel,
    // wicks of none, a few bars reaching out of the canvas.
    for (float w : {0.34f, 0.9f, 1.6f}) {
        auto item = std::make_shared<CDrawItem>(CDrawItem::KindBars);
        item->fBarWidth = 0.6f * w;
        for (int j = 0; j < 600; ++j) {
            const float x = 5 + (static_cast<float>(j) + 0.5f) * w;
            const float open = value(-4, 104), close = j % 7 == 0 ? open : value(-4, 104);
            const float high = std::min(open, close) - (j % 5 == 0 ? 0 : value(0, 20));
            const float low = std::max(open, close) + (j % 6 == 0 ? 0 : value(0, 20));
            item->vecBars.push_back({{x, high}, {x, low}, {x, open}, {x, close}, j});
        }
        Canvas columns(1000, 100, GetChartColorBg8()), bars(1000, 100, GetChartColorBg8());
        CDrawEngine engine;
        engine.DrawCandles(&columns.dc, item);
        CandlesOneByOne(&bars.dc, *item);
        EXPECT_EQ(Differences(columns, bars), 0) << "bar width " << w;
        EXPECT_GT(columns.Count(GetChartColorK7(), {0, 0, 1000, 100}), 100);
        EXPECT_GT(columns.Count(GetChartColorK8(), {0, 0, 1000, 100}), 100);
    }
}

// The points of a polyline added one by one.
std::vector<POINT> Kept(const std::vector<POINT>& points) {
    std::vector<POINT> kept;
    for (const POINT& p : points) chartpaint::AddLinePoint(&kept, p);
    return kept;
}

TEST(PolylinePointsTest, DroppedPointsDrawTheSameLine) {
    charttest::EnsureChartEnvironment();
    struct Case {
        std::vector<POINT> points, kept;
    } cases[] = {
        {{{0, 0}, {0, 3}, {0, 5}}, {{0, 0}, {0, 5}}},                  // one way down
        {{{0, 5}, {0, 3}, {0, 0}, {1, 0}}, {{0, 5}, {0, 0}, {1, 0}}},  // one way up
        {{{0, 0}, {0, 5}, {0, 3}}, {{0, 0}, {0, 5}, {0, 3}}},          // turning back
        {{{0, 0}, {2, 0}, {3, 0}, {3, 4}}, {{0, 0}, {3, 0}, {3, 4}}},  // along a row
        {{{0, 0}, {0, 0}, {1, 1}, {1, 1}}, {{0, 0}, {1, 1}}},          // repeated
        {{{0, 0}, {1, 1}, {2, 2}}, {{0, 0}, {1, 1}, {2, 2}}},          // slanted: all kept
        {{{4, 4}, {4, 4}}, {{4, 4}}},
    };
    for (Case& c : cases) {
        const std::vector<POINT> kept = Kept(c.points);
        ASSERT_EQ(kept.size(), c.kept.size()) << c.points.size();
        for (size_t i = 0; i < c.kept.size(); ++i) {
            EXPECT_EQ(kept[i].x, c.kept[i].x);
            EXPECT_EQ(kept[i].y, c.kept[i].y);
        }
    }
    // Lines of many points a column, as a moving average over narrow bars, inside and across the
    // canvas's edges.
    std::mt19937 random(5);
    auto pick = [&random](int from, int to) {
        return std::uniform_int_distribution<int>(from, to)(random);
    };
    for (int round = 0; round < 20; ++round) {
        std::vector<POINT> points;
        POINT p{pick(-3, 10), pick(-5, 85)};
        int direction = 1;
        for (int i = 0; i < 400; ++i) {
            points.push_back(p);
            p.x += pick(0, 2) == 0 ? 1 : 0;
            // Half the rounds trend (a smooth average), half go up and down at random.
            if (round % 2 ? pick(0, 9) == 0 : pick(0, 1) == 0) direction = -direction;
            p.y += direction * pick(0, 4);
        }
        std::vector<POINT> kept = Kept(points);
        EXPECT_LT(kept.size(), points.size() * (round % 2 ? 10 : 12) / 15) << "round " << round;
        Canvas all(200, 80, RGB(9, 9, 9)), fewer(200, 80, RGB(9, 9, 9));
        for (auto [canvas, line] : {std::pair{&all, &points}, std::pair{&fewer, &kept}}) {
            CPen pen(PS_SOLID, 1, RGB(255, 255, 0));
            CPen* old = canvas->dc.SelectObject(&pen);
            canvas->dc.Polyline(line->data(), static_cast<int>(line->size()));
            canvas->dc.SelectObject(old);
        }
        EXPECT_EQ(Differences(all, fewer), 0) << "round " << round;
    }
}

// A K-line chart of narrow bars with the moving averages, volume and MACD, painted as a window
// paints it.
struct NarrowChart {
    static constexpr int kWidth = 700, kHeight = 420;
    NarrowChart() : target(kWidth, kHeight, RGB(0, 0, 0)) {}
    Canvas target;
    CLayerDC layers{&target.dc, 2};
    CDrawEngine engine;
    charttest::KlineChart chart;
    void Set(std::shared_ptr<tzproto::QuoteKline> bars, int show) {
        if (show) chart.SetBars(bars, show, 9);
        chart.SetIndicators(charttest::ServiceIndicators(*bars, 9));
        chart.Layout(kWidth, kHeight, 6, {8, 9});
    }
    void Paint() {
        const RECT rc{0, 0, kWidth, kHeight};
        CDC* base = layers.GetLayer(0, rc, GetChartColorBg8());
        charttest::PaintPanes(engine, chart.contexts, chart.layout, base);
        layers.Present(0, 0, kWidth, kHeight);
    }
};

std::shared_ptr<tzproto::QuoteKline> RandomWalk(int n) {
    std::mt19937 random(3);
    std::uniform_real_distribution<double> step(-1, 1);
    std::vector<charttest::SyntheticBar> bars;
    double price = 400;
    for (int i = 0; i < n; ++i) {
        const double open = price, close = price + step(random);
        bars.push_back({open, std::max(open, close) + step(random) + 1,
                        std::min(open, close) - step(random) - 1, close,
                        1000 + static_cast<int64_t>(500 * (step(random) + 1))});
        price = close;
    }
    return charttest::MakeBars(bars);
}

TEST(NarrowBarsTest, ANewBarPaintsWhatAFullPaintOfTheSameBarsDoes) {
    charttest::EnsureChartEnvironment();
    const int shown = 1500;  // about three bars a column
    auto all = RandomWalk(shown + 301);
    auto bars = std::make_shared<tzproto::QuoteKline>(*all);
    // The window's chart: painted, then a bar arrives in the series it shows and the
    // indicators are answered anew.
    NarrowChart live;
    const google::protobuf::Reflection* r = bars->GetReflection();
    for (int k = 0; k < bars->GetDescriptor()->field_count(); ++k)
        r->RemoveLast(bars.get(), bars->GetDescriptor()->field(k));
    live.Set(bars, shown);
    live.Paint();
    bars->CopyFrom(*all);
    live.Set(bars, 0);
    live.Paint();
    // A chart that shows those bars for the first time.
    NarrowChart fresh;
    fresh.Set(std::make_shared<tzproto::QuoteKline>(*all), shown);
    fresh.Paint();
    EXPECT_EQ(Differences(live.target, fresh.target), 0);
    EXPECT_EQ(live.chart.Ctx(0)->display.nShowCount, shown);
    EXPECT_GT(
        live.target.Count(GetChartColorK8(), {0, 0, NarrowChart::kWidth, NarrowChart::kHeight}),
        1000);
}

}  // namespace
