/*
 * Implements regions as registered records that each hold a QRegion. The creators compute a
 * QRegion and pass it to Make, whose handle a CRgn attaches; later operations find the record
 * through Data and change or query it in place. Rectangles come in with exclusive right and bottom
 * edges and are converted to Qt's inclusive corners on the way in and back again in GetRgnBox.
 * Operations that report a region type take it from Kind.
 */
#include <tzwin/CRgn.h>

#include <tzwin/private/QtPaint.h>

#include "GdiObjectData.h"

#include <QPainterPath>
#include <QPolygon>

using tzwin::detail::GdiObjectData;

namespace {

// The corners may come in either order. QRect counts its second corner as inside, hence the - 1:
// 10 to 20 becomes 10 to 19, ten pixels wide. Equal coordinates put the right edge left of the
// left one, which QRect treats as empty.
QRect ExclusiveRect(int x1, int y1, int x2, int y2) {
    return QRect(QPoint(std::min(x1, x2), std::min(y1, y2)),
                 QPoint(std::max(x1, x2) - 1, std::max(y1, y2) - 1));
}

// Classifies by the number of rectangles QRegion needs, so an ellipse is normally complex while a
// plain rectangle is simple.
int Kind(const QRegion& r) {
    if (r.isEmpty()) return NULLREGION;
    return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

GdiObjectData* Data(HGDIOBJ h) {
    return GdiObjectData::Lookup(h, OBJ_REGION);
}

HRGN Make(const QRegion& region) {
    GdiObjectData* d = GdiObjectData::Create(OBJ_REGION);
    d->region = region;
    return static_cast<HRGN>(d->Handle());
}

// The ellipse sizes are full diameters, so they are halved into radii: a width of 20 rounds with
// radius 10. Their sign is ignored.
QRegion RoundRectRegion(int x1, int y1, int x2, int y2, int w, int h) {
    QRect r = ExclusiveRect(x1, y1, x2, y2);
    if (r.isEmpty()) return QRegion();
    QPainterPath path;
    path.addRoundedRect(QRectF(r.x(), r.y(), r.width(), r.height()), std::abs(w) / 2.0,
                        std::abs(h) / 2.0);
    // QRegion takes integer polygons, so the curve is flattened and its points are rounded to
    // whole pixels.
    return QRegion(path.toFillPolygon().toPolygon());
}

// Fewer than three points enclose no area and give an empty region, not a failure:
// CreatePolygonRgn still returns a handle. Any mode other than WINDING fills by the odd-even rule.
QRegion PolygonRegion(const POINT* pts, int n, int mode) {
    if (!pts || n < 3) return QRegion();
    QPolygon poly;
    for (int i = 0; i < n; ++i) poly << QPoint(pts[i].x, pts[i].y);
    return QRegion(poly, mode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
}

}  // namespace

// The type is checked before the downcast, so a handle to another kind of object gives null.
CRgn* CRgn::FromHandle(HRGN hRgn) {
    return Data(hRgn) ? static_cast<CRgn*>(CGdiObject::FromHandle(hRgn)) : nullptr;
}

BOOL CRgn::CreateRectRgn(int x1, int y1, int x2, int y2) {
    return Attach(::CreateRectRgn(x1, y1, x2, y2));
}

// A null rectangle gives a null handle, so Attach fails and the current region stays.
BOOL CRgn::CreateRectRgnIndirect(LPCRECT lpRect) {
    return Attach(::CreateRectRgnIndirect(lpRect));
}

BOOL CRgn::CreateEllipticRgn(int x1, int y1, int x2, int y2) {
    return Attach(::CreateEllipticRgn(x1, y1, x2, y2));
}

BOOL CRgn::CreateEllipticRgnIndirect(LPCRECT lpRect) {
    return lpRect && CreateEllipticRgn(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

BOOL CRgn::CreateRoundRectRgn(int x1, int y1, int x2, int y2, int nWidthEllipse,
                              int nHeightEllipse) {
    return Attach(::CreateRoundRectRgn(x1, y1, x2, y2, nWidthEllipse, nHeightEllipse));
}

BOOL CRgn::CreatePolygonRgn(const POINT* lpPoints, int nCount, int nPolyFillMode) {
    return Attach(::CreatePolygonRgn(lpPoints, nCount, nPolyFillMode));
}

BOOL tzwin::CreateFromQRegion(CRgn* rgn, const QRegion& region) {
    return rgn && rgn->Attach(Make(region));
}

// Replaces the contents under the same handle, so everyone holding that handle sees the new shape.
// Without a region nothing happens.
void CRgn::SetRectRgn(int x1, int y1, int x2, int y2) {
    if (GdiObjectData* d = Data(m_hObject)) d->region = QRegion(ExclusiveRect(x1, y1, x2, y2));
}

void CRgn::SetRectRgn(LPCRECT lpRect) {
    if (lpRect) SetRectRgn(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

// This object must already hold a region to receive the result; no handle is created here.
int CRgn::CombineRgn(const CRgn* pRgn1, const CRgn* pRgn2, int nCombineMode) {
    return ::CombineRgn(static_cast<HRGN>(m_hObject),
                        pRgn1 ? static_cast<HRGN>(pRgn1->m_hObject) : nullptr,
                        pRgn2 ? static_cast<HRGN>(pRgn2->m_hObject) : nullptr, nCombineMode);
}

int CRgn::CopyRgn(const CRgn* pRgnSrc) {
    return CombineRgn(pRgnSrc, nullptr, RGN_COPY);
}

BOOL CRgn::EqualRgn(const CRgn* pRgn) const {
    GdiObjectData* a = Data(m_hObject);
    GdiObjectData* b = pRgn ? Data(pRgn->m_hObject) : nullptr;
    return a && b && a->region == b->region;
}

int CRgn::OffsetRgn(int x, int y) {
    GdiObjectData* d = Data(m_hObject);
    if (!d) return ERROR;
    d->region.translate(x, y);
    return Kind(d->region);
}

int CRgn::OffsetRgn(POINT point) {
    return OffsetRgn(point.x, point.y);
}

// Qt's right and bottom are the last pixels inside, so 1 is added to make them exclusive: pixels
// 10 to 19 are reported as 10 and 20. An empty region gives a zero rectangle and NULLREGION, which
// differs from ERROR for a missing region or pointer.
int CRgn::GetRgnBox(LPRECT lpRect) const {
    GdiObjectData* d = Data(m_hObject);
    if (!d || !lpRect) return ERROR;
    QRect b = d->region.boundingRect();
    if (b.isEmpty()) {
        *lpRect = RECT{0, 0, 0, 0};
    } else {
        *lpRect = RECT{b.left(), b.top(), b.right() + 1, b.bottom() + 1};
    }
    return Kind(d->region);
}

BOOL CRgn::PtInRegion(int x, int y) const {
    GdiObjectData* d = Data(m_hObject);
    return d && d->region.contains(QPoint(x, y));
}

BOOL CRgn::PtInRegion(POINT point) const {
    return PtInRegion(point.x, point.y);
}

// True as soon as one pixel is shared; the rectangle need not lie wholly inside.
BOOL CRgn::RectInRegion(LPCRECT lpRect) const {
    GdiObjectData* d = Data(m_hObject);
    if (!d || !lpRect) return FALSE;
    QRect r = ExclusiveRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
    return !r.isEmpty() && d->region.intersects(r);
}

// The reference points into the record, so it follows later changes and must not be kept beyond
// the record's life. A CRgn without a region yields a shared empty one.
const QRegion& tzwin::GetRegion(const CRgn& rgn) {
    static const QRegion empty;
    GdiObjectData* d = Data(rgn.m_hObject);
    return d ? d->region : empty;
}

HRGN CreateRectRgn(int x1, int y1, int x2, int y2) {
    return Make(QRegion(ExclusiveRect(x1, y1, x2, y2)));
}

HRGN CreateRectRgnIndirect(LPCRECT lpRect) {
    return lpRect ? CreateRectRgn(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom)
                  : nullptr;
}

HRGN CreateRoundRectRgn(int x1, int y1, int x2, int y2, int nWidthEllipse, int nHeightEllipse) {
    return Make(RoundRectRegion(x1, y1, x2, y2, nWidthEllipse, nHeightEllipse));
}

HRGN CreateEllipticRgn(int x1, int y1, int x2, int y2) {
    QRect r = ExclusiveRect(x1, y1, x2, y2);
    return Make(r.isEmpty() ? QRegion() : QRegion(r, QRegion::Ellipse));
}

HRGN CreatePolygonRgn(const POINT* lpPoints, int nCount, int nPolyFillMode) {
    return Make(PolygonRegion(lpPoints, nCount, nPolyFillMode));
}

// For (0, 0, 10, 10) and (5, 0, 15, 10), RGN_DIFF leaves columns 0 to 4 and returns SIMPLEREGION,
// while RGN_XOR also leaves columns 10 to 14 and returns COMPLEXREGION. The order of the sources
// matters for RGN_DIFF.
int CombineRgn(HRGN hrgnDest, HRGN hrgnSrc1, HRGN hrgnSrc2, int nCombineMode) {
    GdiObjectData* dest = Data(hrgnDest);
    GdiObjectData* a = Data(hrgnSrc1);
    GdiObjectData* b = Data(hrgnSrc2);
    // Only RGN_COPY may lack a second source, which CRgn::CopyRgn relies on.
    if (!dest || !a || (nCombineMode != RGN_COPY && !b)) return ERROR;
    QRegion result;
    switch (nCombineMode) {
        case RGN_AND:
            result = a->region & b->region;
            break;
        case RGN_OR:
            result = a->region | b->region;
            break;
        case RGN_XOR:
            result = a->region ^ b->region;
            break;
        case RGN_DIFF:
            result = a->region - b->region;
            break;
        case RGN_COPY:
            result = a->region;
            break;
        default:
            return ERROR;
    }
    // Written only after the mode is known to be valid, so an error leaves the destination
    // unchanged. The destination may also be one of the sources.
    dest->region = result;
    return Kind(result);
}
