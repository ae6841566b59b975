// The K-line view the keys zoom and scroll, and its fit to the bars held and the pane's width.
#include "CChartViewport.h"

#include <gtest/gtest.h>

namespace {

// The price range starts at 12 and 10, so a test can tell a view whose scale was cleared to zero
// from one left alone.
DrawDisplayInfo View(int show, int offset, int cross) {
    DrawDisplayInfo d;
    d.nShowCount = show;
    d.nOffset = offset;
    d.nCrossIndex = cross;
    d.dMaxPrice = 12;
    d.dMinPrice = 10;
    return d;
}

// Cross-hair indexes count from the oldest bar shown, 0, to the newest, show - 1. Zooming holds
// the distance from the right: with 70 bars and index 60 that is 9 bars, so at 35 bars the index
// is 34 - 9 = 25.
TEST(ChartViewport, KeysZoomAndScroll) {
    enum Key { In, Out, Left, Right };
    const struct {
        const char* name;
        Key key;
        DrawDisplayInfo from;
        // Read by the Left and Right rows alone; a hidden cross-hair is first placed at an edge of
        // the view instead of stepping.
        bool crossShown;
        // The bars held, which only zooming out takes: 70 shown of 60 held leaves nothing to add,
        // so that row is refused.
        int bars;
        bool changed;
        int show, offset, cross;
        // In these rows Left clears the scale even when just the cross-hair moves, while Right
        // clears it only when the view scrolls.
        bool rescaled;  // the price scale is set anew
    } cases[] = {
        {"in keeps the cross-hair's distance from the right", In, View(70, 0, 60), true, 100, true,
         35, 0, 25, true},
        {"in with the cross-hair beyond the half puts it on the right", In, View(40, 0, 5), true,
         100, true, 20, 0, 20, true},
        {"in at the fewest bars", In, View(17, 0, 5), true, 100, false, 17, 0, 5, false},
        {"in from the fewest bars that halve", In, View(18, -4, 17), true, 100, true, 9, -4, 8,
         true},
        {"out", Out, View(35, 0, 10), true, 100, true, 70, 0, 45, true},
        {"out bounded by twice the bars", Out, View(40, 0, 39), true, 50, true, 80, 0, 79, true},
        {"out while every bar shows", Out, View(70, 0, 10), true, 60, false, 70, 0, 10, false},
        {"out of an empty view", Out, View(0, 0, 0), true, 60, false, 0, 0, 0, false},
        {"left brings the cross-hair onto the newest bar shown", Left, View(70, 0, 5), false, 100,
         true, 70, 0, 69, true},
        {"left", Left, View(70, 0, 10), true, 100, true, 70, 0, 9, true},
        {"left past the first bar shown scrolls back", Left, View(70, -2, 0), true, 100, true, 70,
         -3, 0, true},
        {"right brings the cross-hair onto the oldest bar shown", Right, View(70, 0, 40), false,
         100, true, 70, 0, 0, false},
        {"right", Right, View(70, 0, 10), true, 100, true, 70, 0, 11, false},
        {"right past the last bar shown scrolls on", Right, View(70, -3, 69), true, 100, true, 70,
         -2, 69, true},
        {"right past the newest bar stays", Right, View(70, 0, 69), true, 100, false, 70, 0, 69,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy, because the viewport writes its results into the struct it is given and the
        // checks below read them from there.
        DrawDisplayInfo d = c.from;
        CChartViewport view(d);
        // Stays true for Left, whose step gives no result here, so Left rows must expect true.
        bool changed = true;
        switch (c.key) {
            case In:
                changed = view.ZoomIn();
                break;
            case Out:
                changed = view.ZoomOut(c.bars);
                break;
            case Left:
                view.StepLeft(c.crossShown);
                break;
            case Right:
                changed = view.StepRight(c.crossShown);
                break;
        }
        EXPECT_EQ(changed, c.changed);
        EXPECT_EQ(d.nShowCount, c.show);
        EXPECT_EQ(d.nOffset, c.offset);
        EXPECT_EQ(d.nCrossIndex, c.cross);
        // Both prices at zero are the sign that the scale is to be worked out again.
        EXPECT_EQ(d.dMaxPrice == 0 && d.dMinPrice == 0, c.rescaled);
    }
}

// The first bar is bars - show + offset, as in 100 - 70 - 10 = 20, with the offset held between
// show - bars and 0. Bars are at most 250 wide: a width of 21000 needs 84 of them, so the first is
// 16, and 3 bars leave part of a 1000 wide pane empty.
TEST(ChartViewport, FitsTheBarsHeldAndTheWidth) {
    const struct {
        const char* name;
        DrawDisplayInfo from;
        int bars;
        float width;
        int first, show, offset;
        float barWidth;
    } cases[] = {
        {"the newest bars", View(70, 0, 0), 100, 700, 30, 70, 0, 10},
        {"scrolled back", View(70, -10, 0), 100, 700, 20, 70, -10, 10},
        {"scrolled past the first bar stops at it", View(70, -50, 0), 100, 700, 0, 70, -30, 10},
        {"scrolled past the newest bar stops at it", View(70, 5, 0), 100, 700, 30, 70, 0, 10},
        {"fewer bars than asked", View(70, 0, 0), 40, 400, 0, 40, 0, 10},
        {"a wide pane shows more bars, none wider than the widest", View(70, 0, 0), 100, 21000, 16,
         84, 0, 250},
        {"a wide pane over few bars", View(70, 0, 0), 3, 1000, 0, 3, 0, 250},
        {"an empty view shows one bar", View(0, 0, 0), 100, 100, 99, 1, 0, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DrawDisplayInfo d = c.from;
        // FitTo returns the first bar and the width, and writes the corrected count and offset
        // back into d.
        const CChartViewport::Fit fit = CChartViewport(d).FitTo(c.bars, c.width);
        EXPECT_EQ(fit.first, c.first);
        EXPECT_FLOAT_EQ(fit.barWidth, c.barWidth);
        EXPECT_EQ(d.nShowCount, c.show);
        EXPECT_EQ(d.nOffset, c.offset);
        EXPECT_EQ(d.llTotalCount, c.bars);
    }
    // A bar arriving while the view is scrolled back: the offset counts from the newest bar, so
    // the view moves on with it.
    DrawDisplayInfo d = View(70, -10, 0);
    EXPECT_EQ(CChartViewport(d).FitTo(100, 700).first, 20);
    // The same d is fitted again with one more bar: 101 - 70 - 10 = 21.
    EXPECT_EQ(CChartViewport(d).FitTo(101, 700).first, 21);
    EXPECT_EQ(d.nOffset, -10);
}

}  // namespace
