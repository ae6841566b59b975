/*
 * Paints the fallback arrow of a zoom bar's button, a small filled triangle, when SetDirection was
 * given no image.
 */
#include "CZoomButton.h"

#include <tzwin/CBrush.h>
#include <tzwin/CDC.h>
#include <tzwin/CPen.h>

CZoomButton::CZoomButton() {
    EnableCustomDarw(true);
}

void CZoomButton::SetDirection(Direction d, Gdiplus::Image* image) {
    m_direction = d;
    m_image = image;
    SetImageList(image, image, image, image);
    // Before the window exists the direction is only stored; the first paint picks it up.
    if (GetSafeHwnd()) Invalidate(FALSE);
}

void CZoomButton::CustomDraw(CDC* pDC) {
    // With an image set there is nothing to add here, as it was already handed to the base class
    // through SetImageList.
    if (m_image) return;
    CRect rc;
    GetClientRect(&rc);
    CPoint c = rc.CenterPoint();
    POINT pts[3];
    switch (m_direction) {
        case Right:
            // In a button 6 wide and 48 high the centre is (3, 24), giving (1, 20), (5, 24) and
            // (1, 28).
            pts[0] = {c.x - 2, c.y - 4};
            pts[1] = {c.x + 2, c.y};
            pts[2] = {c.x - 2, c.y + 4};
            break;
        case Left:
            pts[0] = {c.x + 2, c.y - 4};
            pts[1] = {c.x - 2, c.y};
            pts[2] = {c.x + 2, c.y + 4};
            break;
        case Down:
            pts[0] = {c.x - 4, c.y - 2};
            pts[1] = {c.x, c.y + 2};
            pts[2] = {c.x + 4, c.y - 2};
            break;
        case Up:
            pts[0] = {c.x - 4, c.y + 2};
            pts[1] = {c.x, c.y - 2};
            pts[2] = {c.x + 4, c.y + 2};
            break;
    }
    CPen pen;
    pen.CreatePen(PS_SOLID, 1, RGB(230, 233, 238));
    CBrush brush;
    brush.CreateSolidBrush(RGB(230, 233, 238));
    CPen* oldPen = pDC->SelectObject(&pen);
    CBrush* oldBrush = pDC->SelectObject(&brush);
    pDC->Polygon(pts, 3);
    // The old objects go back first, because a pen or brush must not be deleted while selected
    // into a DC.
    pDC->SelectObject(oldPen);
    pDC->SelectObject(oldBrush);
}
