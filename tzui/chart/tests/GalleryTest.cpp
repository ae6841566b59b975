// Pictures of whole charts from the local service's kind of data, painted as a chart window
// paints them (panes on layer 0, cross-hair lines, legends and tags on the layers above, one
// composition), written to <build>/bin/gallery/charts_*.png.
#include "CDrawEngine.h"
#include "CLayerDC.h"
#include "ChartColors.h"
#include "ChartFixture.h"
#include "ChartLegends.h"

#include <tzwin/Afx.h>
#include <tztesting/MessagePump.h>
#include <tztesting/UiTestApp.h>
#include <tztesting/WindowImage.h>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Painter = std::function<void(CDC* target, const CRect& client)>;

class ChartView : public CWnd {
public:
    explicit ChartView(Painter painter) : m_painter(std::move(painter)) {}

protected:
    void OnPaint() override {
        CPaintDC dc(this);
        CRect rc;
        GetClientRect(&rc);
        m_painter(&dc, rc);
    }

private:
    Painter m_painter;
};

// Shows the painter in a window, renders it to the gallery and reads pixels of the picture back
// through a second paint into a memory device context.
void Render(const std::string& name, int width, int height, const Painter& painter,
            charttest::Canvas* pixels) {
    ChartView view(painter);
    ASSERT_TRUE(view.CreateEx(0, nullptr, L"chart", WS_POPUP | WS_VISIBLE,
                              CRect(0, 0, width, height), nullptr, 0));
    tztesting::PumpUntilIdle();
    EXPECT_TRUE(tztesting::RenderWindowToPng(&view, tztesting::GalleryDir() + name));
    view.DestroyWindow();
    painter(&pixels->dc, CRect(0, 0, width, height));
}

Painter KlinePainter(charttest::KlineChart& chart, CDrawEngine& engine, float crossX,
                     float crossY) {
    return [&chart, &engine, crossX, crossY](CDC* target, const CRect& rc) {
        CLayerDC layers(target, 4);
        CDC* base = layers.GetLayer(0, rc);
        base->FillSolidRect(&rc, GetChartColorBg8());
        charttest::PaintPanes(engine, chart.contexts, chart.layout, base);
        // The cross-hair spans the panes down to the date axis, whose top carries its date tag,
        // as in the chart windows.
        RECT main = chart.layout.GetFirstRect();
        for (const CRect& axis : chart.layout.GetRectsOfType(35)) main.bottom = axis.top;
        chart.Ctx(36)->fCrossX = crossX;
        chart.Ctx(36)->fCrossY = crossY;
        auto tag = chart.Ctx(39);
        tag->fTagX = crossX;
        tag->fTagY = crossY;
        tag->nCrossPaneType =
            chart.layout.GetTypeAt(POINT{static_cast<int>(crossX), static_cast<int>(crossY)});
        tag->rcCrossPane =
            chart.layout.GetRectAt(POINT{static_cast<int>(crossX), static_cast<int>(crossY)});
        // Texts go where their background is: the legends on the panes' layer, the tags on
        // theirs (antialiased text over the key colour would leave a light fringe).
        engine.DrawKlineCross(&chart.contexts, &main, 0, layers.GetLayer(1, rc), true,
                              &chart.legends, base, false);
        DrawKlineCrossLabels(&chart.contexts, &main, 0, layers.GetLayer(3, rc), false);
        layers.Present(rc.left, rc.top, rc.right, rc.bottom);
        layers.Release();
    };
}

Painter MinutePainter(charttest::MinuteChart& chart, CDrawEngine& engine, float crossX,
                      float crossY) {
    return [&chart, &engine, crossX, crossY](CDC* target, const CRect& rc) {
        CLayerDC layers(target, 3);
        CDC* base = layers.GetLayer(0, rc);
        base->FillSolidRect(&rc, GetChartColorBg8());
        chart.Ctx(1)->display.dMaxPrice = 0;
        chart.Ctx(1)->display.dMinPrice = 0;
        charttest::PaintPanes(engine, chart.contexts, chart.layout, base);
        RECT pane = chart.layout.GetFirstRect();
        chart.Ctx(38)->fCrossX = crossX;
        chart.Ctx(38)->fCrossY = crossY;
        auto tag = chart.Ctx(40);
        tag->fTagX = crossX;
        tag->fTagY = crossY;
        tag->nCrossPaneType = 1;
        tag->rcCrossPane = pane;
        engine.DrawMinCross(&chart.contexts, &pane, 0, layers.GetLayer(1, rc), true, &chart.strips,
                            base, false);
        DrawMinCrossLabels(&chart.contexts, &pane, 0, layers.GetLayer(2, rc), false);
        layers.Present(rc.left, rc.top, rc.right, rc.bottom);
        layers.Release();
    };
}

void MinuteContexts(charttest::MinuteChart& chart, int slotCount, int mode) {
    auto ctx = chart.Ctx(1);
    ctx->strObjId = "Au(T+D).SGE";
    ctx->staticCode = charttest::ServiceStatic("SGE");
    ctx->display.nSlotCount = slotCount;
    ctx->display.nMode = mode;
    ctx->display.llStartTime = charttest::ServiceDayStart();
    ctx->slot.SetData(charttest::ServiceMinutes("Au(T+D).SGE", false));
    if (mode == 1) ctx->slot.SetAuxData(charttest::ServiceMinutes("Au(T+D).SGE", true));
}

class GalleryTest : public tztesting::UiTest {
protected:
    void SetUp() override {
        tztesting::UiTest::SetUp();
        charttest::EnsureChartEnvironment();
    }
};

TEST_F(GalleryTest, KlineWithVolumeMacdAndCrossHair) {
    charttest::KlineChart chart;
    auto bars = charttest::ServiceBars("Au(T+D).SGE", 9, 120);
    chart.SetBars(bars, 70);
    chart.Ctx(0)->display.strTradingDay = "20240315";
    chart.SetIndicators(charttest::ServiceIndicators(*bars, 9));
    chart.Layout(1000, 640, 6, {8, 9});
    CDrawEngine engine;
    charttest::Canvas pixels(1000, 640, 0);
    Render("charts_kline.png", 1000, 640, KlinePainter(chart, engine, 600, 200), &pixels);
    const RECT main = chart.layout.GetFirstRect();
    EXPECT_GT(pixels.Count(GetChartColorK7(), main), 200);  // rising candles
    EXPECT_GT(pixels.Count(GetChartColorK8(), main), 200);  // falling candles
    EXPECT_GT(pixels.Count(GetChartColorK10(), main), 20);  // MA5
    const RECT vol = chart.layout.GetRectsOfType(8).front();
    EXPECT_GT(pixels.Count(GetChartColorK7(), vol) + pixels.Count(GetChartColorK8(), vol), 500);
    EXPECT_GT(pixels.Count(GetChartColorCrossline(), RECT{0, 0, 1000, 640}), 500);
    EXPECT_GT(pixels.Count(GetChartColorFill(), RECT{0, 0, 1000, 640}), 100);  // tags
}

TEST_F(GalleryTest, EveryIndicatorPane) {
    charttest::KlineChart chart;
    auto bars = charttest::ServiceBars("Au(T+D).SGE", 9, 160);
    chart.SetBars(bars, 90);
    chart.SetIndicators(charttest::ServiceIndicators(*bars, 9));
    chart.Layout(1000, 1800, 7, {8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}, 16);
    CDrawEngine engine;
    charttest::Canvas pixels(1000, 1800, 0);
    Render("charts_indicators.png", 1000, 1800, KlinePainter(chart, engine, 400, 150), &pixels);
    // The date tag sits on the date axis, not over the volume pane's legend under the price pane.
    const RECT volumeLegend = chart.legends.GetRectsOfType(8).front();
    EXPECT_EQ(pixels.Count(GetChartColorFill(), volumeLegend), 0);
    EXPECT_GT(pixels.Count(GetChartColorFill(), chart.layout.GetRectsOfType(35).front()), 100);
    for (int kind = 9; kind <= 20; ++kind) {
        const RECT pane = chart.layout.GetRectsOfType(kind).front();
        EXPECT_GT(pixels.Count(GetChartColorK10(), pane) + pixels.Count(GetChartColorK9(), pane),
                  50)
            << kind;
    }
}

TEST_F(GalleryTest, OneDayAndTwoDayMinuteCharts) {
    for (int mode : {0, 1}) {
        charttest::MinuteChart chart;
        MinuteContexts(chart, mode == 0 ? 660 : 1320, mode);
        chart.Layout(1000, 560);
        CDrawEngine engine;
        charttest::Canvas pixels(1000, 560, GetChartColorBg8());
        Render(mode == 0 ? "charts_minute_oneday.png" : "charts_minute_twoday.png", 1000, 560,
               MinutePainter(chart, engine, mode == 0 ? 300 : 700, 150), &pixels);
        const RECT pane = chart.layout.GetFirstRect();
        EXPECT_GT(pixels.Ink(pane), 60000) << mode;  // the price line and its fill
        const RECT vol = chart.layout.GetRectsOfType(22).front();
        EXPECT_GT(pixels.Count(RGB(57, 133, 230), vol), 100) << mode;  // the volume bars
        EXPECT_GT(pixels.Count(GetChartColorCrossline(), RECT{0, 0, 1000, 560}), 300) << mode;
    }
}

}  // namespace
