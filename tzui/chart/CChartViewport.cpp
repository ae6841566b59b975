/*
 * Changes the shown bar count, offset and cross-hair index in the borrowed display record as keys
 * are pressed, and lets FitTo bring count and offset back into range at paint time. The key
 * methods may leave the count or the offset beyond the series, so FitTo has to run before they are
 * used to pick bars.
 */
#include "CChartViewport.h"

#include <algorithm>

bool CChartViewport::ZoomIn() {
    if (m_d.nShowCount < kMinZoomCount) return false;
    const int old = m_d.nShowCount;
    m_d.nShowCount = old / 2;
    // Keeps the distance to the right edge: with 40 bars and the cross-hair at 30, the new count
    // is 20 and the index 20 - (40 - 30) = 10.
    m_d.nCrossIndex = m_d.nShowCount - (old - m_d.nCrossIndex);
    if (m_d.nCrossIndex <= 0) m_d.nCrossIndex = m_d.nShowCount;
    ResetPriceRange();
    return true;
}

bool CChartViewport::ZoomOut(int barCount) {
    if (barCount <= m_d.nShowCount || m_d.nShowCount <= 0) return false;
    const int old = m_d.nShowCount;
    // The result may exceed the bars held, as 60 shown of 100 gives 120; FitTo cuts it back.
    m_d.nShowCount = std::min(old * 2, barCount * 2);
    m_d.nCrossIndex = m_d.nShowCount - (old - m_d.nCrossIndex);
    ResetPriceRange();
    return true;
}

void CChartViewport::StepLeft(bool crossShown) {
    ResetPriceRange();
    if (!crossShown) {
        m_d.nCrossIndex = m_d.nShowCount - 1;
    } else if (--m_d.nCrossIndex < 0) {
        m_d.nCrossIndex = 0;
        m_d.nOffset -= 1;
    }
}

bool CChartViewport::StepRight(bool crossShown) {
    if (!crossShown)
        m_d.nCrossIndex = 0;
    else
        ++m_d.nCrossIndex;
    if (m_d.nCrossIndex < m_d.nShowCount) return true;
    m_d.nOffset += 1;
    m_d.nCrossIndex = m_d.nShowCount - 1;
    // An offset above 0 would lie past the newest bar.
    if (m_d.nOffset > 0) {
        m_d.nOffset = 0;
        return false;
    }
    ResetPriceRange();
    return true;
}

CChartViewport::Fit CChartViewport::FitTo(int barCount, float width) {
    const int n = barCount;
    m_d.llTotalCount = n;
    if (m_d.nOffset > 0) m_d.nOffset = 0;
    if (m_d.nShowCount > n) m_d.nShowCount = n;
    if (m_d.nShowCount < 1) m_d.nShowCount = 1;
    float w = width / static_cast<float>(m_d.nShowCount);
    // Two bars over 1000 pixels would be 500 wide each, so the width is held at 250 and four bars
    // are shown, if the series has that many.
    if (w > kMaxBarWidth) {
        w = kMaxBarWidth;
        m_d.nShowCount = std::max(1, static_cast<int>(width / kMaxBarWidth));
        if (m_d.nShowCount > n) m_d.nShowCount = n;
    }
    int s = n - m_d.nShowCount + m_d.nOffset;
    // Scrolled too far back: 100 bars, 40 shown and an offset of -70 give -10, so the view starts
    // at bar 0 and the offset becomes -60.
    if (s < 1) {
        s = 0;
        m_d.nOffset = m_d.nShowCount - n;
    }
    return {s, w};
}
