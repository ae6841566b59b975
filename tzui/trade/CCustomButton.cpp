/*
 * Paints a dot six pixels wide on a marked button, 25 pixels from its left edge and halfway down.
 */
#include "CCustomButton.h"

#include <tzwin/CDC.h>
#include <tzwin/Gdiplus.h>

void CCustomButton::CustomDraw(CDC* pDC) {
    if (!m_marked || !pDC) return;
    CRect rc;
    GetClientRect(&rc);
    Gdiplus::Graphics g(pDC->GetSafeHdc());
    g.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    Gdiplus::SolidBrush brush(Gdiplus::Color(0xFF1E91F5));
    g.FillEllipse(&brush, rc.left + 25 - 3, (rc.top + rc.bottom) / 2 - 3, 6, 6);
}
