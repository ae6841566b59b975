// Indicator panes on the bar scale and on the minute scale.
#include "CDrawEngine.h"
#include "ChartColors.h"
#include "ChartFixture.h"

#include <gtest/gtest.h>

namespace {

using charttest::Canvas;
using charttest::KlineChart;

constexpr RECT kMain{10, 20, 410, 220};
constexpr RECT kPane{10, 250, 410, 350};

struct Paint {
    Paint() : canvas(600, 400, GetChartColorBg8()) {}
    Canvas canvas;
    CDrawEngine engine;
    KlineChart chart;
    bool Main(int bars, int show, int offset = 0) {
        chart.SetBars(charttest::WaveBars(bars), show);
        chart.Ctx(0)->display.nOffset = offset;
        RECT r = kMain;
        return engine.Draw(&chart.contexts, &r, 0, &canvas.dc);
    }
    bool Pane(int kind, RECT r = kPane) {
        return engine.Draw(&chart.contexts, &r, kind, &canvas.dc);
    }
    DrawDisplayInfo& Range(int kind) { return chart.Ctx(kind)->display; }
};

// A MACD answer whose three series are given.
std::shared_ptr<tzproto::IndiRsp> Macd(const std::vector<double>& dif,
                                       const std::vector<double>& dea,
                                       const std::vector<double>& sticks) {
    auto rsp = std::make_shared<tzproto::IndiRsp>();
    rsp->add_types(tzproto::MACD);
    tzproto::MacdRsp* m = rsp->add_macd();
    m->set_errcode(tzproto::ErrIndiOK);
    for (double v : dif) m->add_dif(v);
    for (double v : dea) m->add_dea(v);
    for (double v : sticks) m->add_macd(v);
    return rsp;
}

std::shared_ptr<tzproto::IndiRsp> Cci(const std::vector<double>& values) {
    auto rsp = std::make_shared<tzproto::IndiRsp>();
    rsp->add_types(tzproto::CCI);
    tzproto::CciRsp* c = rsp->add_cci();
    c->set_errcode(tzproto::ErrIndiOK);
    for (double v : values) c->add_cci(v);
    return rsp;
}

std::vector<double> Ramp(int n, double from = 0) {
    std::vector<double> v;
    for (int i = 0; i < n; ++i) v.push_back(from + i);
    return v;
}

TEST(IndicatorPaneTest, FrameFirstThenData) {
    charttest::EnsureChartEnvironment();
    Paint p;
    EXPECT_FALSE(p.Pane(19, RECT{10, 250, 10, 350}));  // empty rectangle: not even the frame
    EXPECT_EQ(p.canvas.Ink(RECT{0, 230, 600, 360}), 0);
    EXPECT_FALSE(p.Pane(19));  // no candles yet: frame and grid only
    EXPECT_EQ(p.canvas.Pixel(10, 300), GetChartColorLine());
    ASSERT_TRUE(p.Main(30, 10));
    EXPECT_FALSE(p.Pane(19));  // no answer yet
    p.chart.Ctx(19)->slot.SetData(Cci({}));
    EXPECT_FALSE(p.Pane(19));  // an empty series
    p.chart.Ctx(19)->slot.SetData(std::make_shared<tzproto::IndiRsp>());
    EXPECT_FALSE(p.Pane(19));  // no entry for the indicator
}

TEST(IndicatorPaneTest, VisibleValuesAlignFromTheNewestBar) {
    charttest::EnsureChartEnvironment();
    struct Case {
        int bars, show, offset, len;
        double top, bottom;
    } cases[] = {
        {30, 10, 0, 30, 29, 20},   // the newest value at the last candle, ten values shown
        {30, 10, -5, 30, 24, 15},  // five bars back: value len - 6 at the rightmost candle
        {30, 10, 0, 4, 3, 0},      // a shorter series sits under the newest bars
        {30, 10, -25, 4, 0, 0},    // scrolled before the series: its first value stands in
    };
    for (const Case& c : cases) {
        Paint p;
        ASSERT_TRUE(p.Main(c.bars, c.show, c.offset));
        p.chart.Ctx(19)->slot.SetData(Cci(Ramp(c.len)));
        EXPECT_TRUE(p.Pane(19)) << c.offset << "/" << c.len;
        EXPECT_DOUBLE_EQ(p.Range(19).dMaxPrice, c.top) << c.offset << "/" << c.len;
        EXPECT_DOUBLE_EQ(p.Range(19).dMinPrice, c.bottom) << c.offset << "/" << c.len;
    }
}

TEST(IndicatorPaneTest, MacdRangeAndHistogram) {
    charttest::EnsureChartEnvironment();
    const COLORREF rise = GetChartColorK7(), fall = GetChartColorK8();
    const RECT below{11, 301, 409, 349}, above{11, 256, 409, 299};
    {
        Paint p;
        ASSERT_TRUE(p.Main(10, 10));
        p.chart.Ctx(9)->slot.SetData(Macd(Ramp(10, -20), Ramp(10, -15), Ramp(10, -12)));
        ASSERT_TRUE(p.Pane(9));
        EXPECT_DOUBLE_EQ(p.Range(9).dMaxPrice, 20);  // symmetric around zero
        EXPECT_DOUBLE_EQ(p.Range(9).dMinPrice, -20);
        EXPECT_GT(p.canvas.Count(fall, below), 0);  // every stick goes down, in the fall colour
        EXPECT_EQ(p.canvas.Count(fall, above), 0);
        EXPECT_EQ(p.canvas.Count(rise, below), 0);
    }
    {
        // All zero: no division by a zero range; a zero stick takes the rise colour.
        Paint p;
        ASSERT_TRUE(p.Main(10, 10));
        p.chart.Ctx(9)->slot.SetData(Macd(std::vector<double>(10, 0), std::vector<double>(10, 0),
                                          std::vector<double>(10, 0)));
        EXPECT_TRUE(p.Pane(9));
        EXPECT_EQ(p.canvas.Count(fall, RECT{11, 256, 409, 349}), 0);
    }
    {
        // Scrolled before the whole series: no value of it is visible, none is read outside it.
        Paint p;
        ASSERT_TRUE(p.Main(30, 10, -20));
        p.chart.Ctx(9)->slot.SetData(Macd({1, 2}, {1, 2}, {-1, -2}));
        EXPECT_TRUE(p.Pane(9));
        EXPECT_EQ(p.canvas.Count(fall, RECT{11, 256, 409, 349}), 0);
    }
    {
        // One visible value: no line, one stick.
        Paint p;
        ASSERT_TRUE(p.Main(10, 10));
        p.chart.Ctx(9)->slot.SetData(Macd({5}, {4}, {3}));
        EXPECT_TRUE(p.Pane(9));
        EXPECT_EQ(p.canvas.Count(GetChartColorK10(), RECT{11, 256, 409, 349}), 0);
        EXPECT_GT(p.canvas.Count(rise, RECT{11, 256, 409, 349}), 0);
    }
}

TEST(IndicatorPaneTest, EveryPaneDrawsItsSeriesInItsColours) {
    charttest::EnsureChartEnvironment();
    auto bars = charttest::ServiceBars("Au(T+D).SGE", 9, 120);
    ASSERT_GE(bars->id_size(), 60);
    const tzproto::IndiRsp answer = charttest::ServiceIndicators(*bars, 9);
    struct Case {
        int kind;
        std::vector<const char*> colours;
    } cases[] = {
        {9, {"k10", "K9"}},
        {10, {"k10", "K9", "K11"}},
        {11, {"k10", "K9", "K11"}},
        {12, {"k10", "K9", "K11", "K8", "K7"}},
        {13, {"k10", "K9"}},
        {14, {"k10", "K9"}},
        {15, {"k10", "K9"}},
        {16, {"k10", "K9"}},
        {17, {"k10", "K9", "K11"}},
        {18, {"K9"}},  // the service's BR and AR coincide: AR is drawn over BR
        {19, {"k10"}},
        {20, {"k10", "K9", "K11", "K8"}},
    };
    for (const Case& c : cases) {
        Paint p;
        p.chart.SetBars(bars, 60);
        p.chart.SetIndicators(answer);
        RECT main = kMain;
        ASSERT_TRUE(p.engine.Draw(&p.chart.contexts, &main, 0, &p.canvas.dc));
        ASSERT_TRUE(p.Pane(c.kind)) << c.kind;
        for (const char* key : c.colours)
            EXPECT_GT(p.canvas.Count(GetChartColorByKey(key), RECT{11, 256, 409, 349}), 0)
                << c.kind << " " << key;
        EXPECT_GT(p.Range(c.kind).dMaxPrice, p.Range(c.kind).dMinPrice) << c.kind;
    }
}

TEST(IndicatorPaneTest, ResultsOfAnotherBarSeriesAreNotDrawn) {
    charttest::EnsureChartEnvironment();
    auto days = charttest::ServiceBars("Au(T+D).SGE", 9, 80);
    auto hours = charttest::ServiceBars("Au(T+D).SGE", 5, 80);
    const tzproto::IndiRsp dayAnswer = charttest::ServiceIndicators(*days, 9);
    Paint p;
    p.chart.SetIndicators(dayAnswer);
    // The period changed: the hourly candles are shown, the daily results still wait.
    p.chart.SetBars(hours, 60, 5);
    RECT main = kMain;
    ASSERT_TRUE(p.engine.Draw(&p.chart.contexts, &main, 0, &p.canvas.dc));
    EXPECT_FALSE(p.Pane(19));
    EXPECT_EQ(p.canvas.Count(GetChartColorK10(), RECT{11, 256, 409, 349}), 0);
    // The answer for the hourly bars arrives.
    p.chart.SetIndicators(charttest::ServiceIndicators(*hours, 5));
    EXPECT_TRUE(p.Pane(19));
}

TEST(MinuteIndicatorPaneTest, MinuteScale) {
    charttest::EnsureChartEnvironment();
    {
        Paint p;  // a K-line window has no minute context
        EXPECT_FALSE(p.Pane(33));
        EXPECT_EQ(p.canvas.Ink(RECT{0, 0, 600, 400}), 0);
    }
    charttest::MinuteChart m;
    Canvas canvas(800, 500, GetChartColorBg8());
    CDrawEngine engine;
    auto ctx1 = m.Ctx(1);
    ctx1->display.nSlotCount = 660;
    m.contexts[33] = std::make_shared<DrawContext>(DrawContext::MinCci);
    RECT pane{73, 380, 733, 480};
    EXPECT_FALSE(engine.Draw(&m.contexts, &pane, 33, &canvas.dc));  // grid only
    EXPECT_EQ(canvas.Pixel(73 + 390, 430), GetChartColorLine());
    // A price line of 20 minutes and a longer series: cut to the slot count, paired backwards.
    auto line = std::make_shared<CDrawItem>(CDrawItem::KindPriceLine);
    for (int i = 0; i < 20; ++i) {
        LineSegRecord s;
        s.x1 = 73 + i;
        s.x2 = 74 + i;
        line->vecLines.push_back(s);
    }
    ctx1->spItemMain = line;
    ctx1->display.nSlotCount = 30;
    m.contexts[33]->slot.SetData(Cci(Ramp(50)));
    pane = RECT{73, 380, 733, 480};
    EXPECT_TRUE(engine.Draw(&m.contexts, &pane, 33, &canvas.dc));
    EXPECT_DOUBLE_EQ(m.contexts[33]->display.dMaxPrice, 29);
    EXPECT_DOUBLE_EQ(m.contexts[33]->display.dMinPrice, 0);
    ctx1->display.nSlotCount = -1;
    pane = RECT{73, 380, 733, 480};
    EXPECT_FALSE(engine.Draw(&m.contexts, &pane, 33, &canvas.dc));
}

}  // namespace
