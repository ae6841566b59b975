// The layered surface and the chart colours.
#include "CLayerDC.h"
#include "ChartColors.h"
#include "ChartFixture.h"

#include <gtest/gtest.h>

namespace {

using charttest::Canvas;

TEST(CLayerDCTest, UnknownLayersAreRefused) {
    charttest::EnsureChartEnvironment();
    Canvas target(40, 30, RGB(0, 0, 0));
    CLayerDC layers(&target.dc, 2);
    const RECT rc{0, 0, 40, 30};
    EXPECT_NE(layers.GetLayer(1, rc), nullptr);
    EXPECT_EQ(layers.GetLayer(2, rc), nullptr);
    EXPECT_EQ(layers.GetLayer(-1, rc), nullptr);
    CLayerDC none(&target.dc, 0);
    EXPECT_EQ(none.GetLayer(0, rc), nullptr);
    // An empty rectangle is refused too: composing such a layer blacked out the whole chart.
    const RECT empty[] = {{0, 0, 0, 30}, {0, 0, 40, 0}, {10, 10, 5, 20}, {0, 0, -1, -1}};
    for (const RECT& e : empty) {
        EXPECT_EQ(layers.GetLayer(0, e), nullptr) << e.right << "x" << e.bottom;
        EXPECT_EQ(layers.GetLayer(0, e, RGB(1, 2, 3)), nullptr) << e.right << "x" << e.bottom;
    }
    layers.Release();
    EXPECT_EQ(layers.GetLayer(0, rc), nullptr);
}

TEST(CLayerDCTest, AnOpaqueBottomLayerIsFilledWithItsBackground) {
    charttest::EnsureChartEnvironment();
    Canvas target(40, 30, RGB(0, 0, 0));
    CLayerDC layers(&target.dc, 2);
    const RECT rc{0, 0, 40, 30};
    // First a layer of the key colour with ink, then the same layer asked for opaque: no pixel of
    // the earlier picture or of the key colour is left.
    layers.GetLayer(0, rc)->FillSolidRect(5, 5, 10, 10, RGB(0, 0, 255));
    CDC* bottom = layers.GetLayer(0, rc, RGB(20, 30, 40));
    ASSERT_NE(bottom, nullptr);
    EXPECT_EQ(bottom->GetBkColor(), RGB(20, 30, 40));
    CDC* top = layers.GetLayer(1, rc);
    top->SetPixel(3, 4, RGB(200, 0, 0));
    layers.Present(0, 0, 40, 30);
    EXPECT_EQ(target.Count(RGB(20, 30, 40), rc), 40 * 30 - 1);
    EXPECT_EQ(target.Pixel(3, 4), RGB(200, 0, 0));
}

TEST(CLayerDCTest, KeyColourPixelsShowTheLayersBelow) {
    charttest::EnsureChartEnvironment();
    Canvas target(40, 30, RGB(0, 0, 0));
    CLayerDC layers(&target.dc, 3);
    const RECT rc{0, 0, 40, 30};
    CDC* bottom = layers.GetLayer(0, rc);
    ASSERT_NE(bottom, nullptr);
    bottom->FillSolidRect(0, 0, 40, 30, RGB(200, 0, 0));
    // Layer 1 is never created; layer 2 holds a blue square with a hole in the key colour.
    CDC* top = layers.GetLayer(2, rc);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->GetPixel(39, 29), CLayerDC::kKeyColor);
    top->FillSolidRect(10, 10, 10, 10, RGB(0, 0, 255));
    top->SetPixel(15, 15, CLayerDC::kKeyColor);
    layers.Present(0, 0, 40, 30);

    struct Case {
        int x, y;
        COLORREF clr;
    } cases[] = {{0, 0, RGB(200, 0, 0)},
                 {10, 10, RGB(0, 0, 255)},
                 {19, 19, RGB(0, 0, 255)},
                 {15, 15, RGB(200, 0, 0)},
                 {20, 20, RGB(200, 0, 0)}};
    for (const Case& c : cases) EXPECT_EQ(target.Pixel(c.x, c.y), c.clr) << c.x << "," << c.y;

    // A new size gives a fresh layer of the key colour.
    CDC* again = layers.GetLayer(2, RECT{0, 0, 20, 20});
    EXPECT_EQ(again->GetPixel(12, 12), CLayerDC::kKeyColor);
}

TEST(CLayerDCTest, AClearedLayerIsLeftOutUntilAskedForAgain) {
    charttest::EnsureChartEnvironment();
    Canvas target(20, 20, RGB(0, 0, 0));
    CLayerDC layers(&target.dc, 3);
    const RECT rc{0, 0, 20, 20};
    layers.GetLayer(0, rc, RGB(200, 0, 0));
    layers.GetLayer(1, rc)->SetPixel(5, 5, RGB(0, 0, 255));
    layers.GetLayer(2, rc)->SetPixel(6, 6, RGB(0, 255, 0));
    EXPECT_FALSE(layers.ClearLayer(0));  // the bottom layer is opaque
    EXPECT_FALSE(layers.ClearLayer(3));
    EXPECT_FALSE(layers.ClearLayer(-1));
    ASSERT_TRUE(layers.ClearLayer(1));
    layers.Present(0, 0, 20, 20);
    EXPECT_EQ(target.Pixel(5, 5), RGB(200, 0, 0));
    EXPECT_EQ(target.Pixel(6, 6), RGB(0, 255, 0));
    // Asked for again, the layer is composed again, fresh.
    layers.GetLayer(1, rc)->SetPixel(7, 7, RGB(0, 0, 255));
    layers.Present(0, 0, 20, 20);
    EXPECT_EQ(target.Pixel(5, 5), RGB(200, 0, 0));
    EXPECT_EQ(target.Pixel(7, 7), RGB(0, 0, 255));
}

TEST(ChartColorsTest, SkinColoursAndDefaults) {
    charttest::EnsureChartEnvironment();
    // The shipped skin: "K7" 0xFF3B3B, "k10" (lower case) 0x0E87FF.
    EXPECT_EQ(GetChartColorK7(), RGB(0xFF, 0x3B, 0x3B));
    EXPECT_EQ(GetChartColorK10(), RGB(0x0E, 0x87, 0xFF));
    EXPECT_EQ(GetChartColorByKey("k10"), GetChartColorK10());
    EXPECT_EQ(GetChartColorBg2(), RGB(0x1B, 0x1F, 0x26));
    // A key without accessor and without skin value has no colour.
    EXPECT_EQ(GetChartColorByKey("no-such-key"), 0u);
    EXPECT_EQ(ChartArgb(RGB(1, 2, 3)), 0xFF010203u);
}

}  // namespace
