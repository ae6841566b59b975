// The part of a K-line series a chart shows, kept in its display record: how many bars, how far
// back from the newest (a negative offset), and the bar the keys' cross-hair stands on (an index
// among the shown bars). The keys zoom (halving or doubling the bars shown, the cross-hair keeping
// its distance from the right edge) and move the cross-hair, which scrolls the view at either
// edge; a paint fits the view to the bars held and the width it has.
//
// Threads: the UI thread only. Ownership: works on a display record it borrows for its own life.
#pragma once

#include "DrawContext.h"

class CChartViewport {
public:
    // Fewer bars than this are never halved.
    static constexpr int kMinZoomCount = 18;
    // The widest a bar is drawn, in pixels.
    static constexpr float kMaxBarWidth = 250;

    explicit CChartViewport(DrawDisplayInfo& display) : m_d(display) {}

    // Half the bars; false (nothing changed) below kMinZoomCount.
    bool ZoomIn();
    // Twice the bars, at most twice the bars held; false while every bar is shown.
    bool ZoomOut(int barCount);
    // The cross-hair one bar to the left: onto the rightmost bar when it is not shown yet, past
    // the first bar shown scrolls one bar back.
    void StepLeft(bool crossShown);
    // The cross-hair one bar to the right: onto the leftmost bar when it is not shown yet, past
    // the last bar shown scrolls one bar on. False when it already stood on the newest bar (the
    // view stays).
    bool StepRight(bool crossShown);

    // The first bar shown and the width of a bar for barCount bars (at least one) over a width
    // in pixels; brings the bars shown and the offset back into the series.
    struct Fit {
        int first;
        float barWidth;
    };
    Fit FitTo(int barCount, float width);

private:
    // The price scale follows the bars newly shown.
    void ResetPriceRange() { m_d.dMaxPrice = m_d.dMinPrice = 0; }

    DrawDisplayInfo& m_d;
};
