/*
 * Builds a path up in a QPainterPath, then measures or hit-tests it. The adding methods share the
 * flag m_figureOpen: while it is set, ConnectTo joins a new line, arc or curve to the end of the
 * current figure; while it is clear, the segment starts a figure of its own. Closed shapes and
 * text clear the flag once added. The fill mode stays outside the Qt path until QPathOf puts it on
 * a copy. Adding methods that reject their input also record the error in m_status; the const
 * queries only return it.
 */
#include <tzwin/gdiplus/GraphicsPath.h>

#include "GdiplusPrivate.h"

#include <tzwin/private/QtFontMapper.h>

#include <QFontMetricsF>
#include <QPainterPathStroker>

#include <cmath>
#include <vector>

namespace Gdiplus {

using detail::GraphicsPathPrivate;

GraphicsPath::GraphicsPath(FillMode fillMode) : m_fillMode(fillMode) {}
GraphicsPath::GraphicsPath(const GraphicsPath&) = default;
GraphicsPath& GraphicsPath::operator=(const GraphicsPath&) = default;
GraphicsPath::~GraphicsPath() = default;

// Must run before a segment is added, since Qt would otherwise draw on from wherever the last
// figure ended. With a figure open at (10,0), a segment starting at (10,5) first gets a joining
// line from (10,0) to (10,5); one starting at (10,0) gets none, which avoids a line of no length.
void GraphicsPathPrivate::ConnectTo(GraphicsPath& path, const QPointF& p) {
    QPainterPath& figures = path.d->path;
    if (!path.m_figureOpen) {
        figures.moveTo(p);
        path.m_figureOpen = true;
    } else if (figures.currentPosition() != p) {
        figures.lineTo(p);
    }
}

// The mode is applied here rather than in SetFillMode, so m_fillMode is the one place that holds
// it and a change counts for figures added earlier.
QPainterPath GraphicsPathPrivate::QPathOf(const GraphicsPath& path) {
    QPainterPath p = path.d->path;
    p.setFillRule(path.m_fillMode == FillModeWinding ? Qt::WindingFill : Qt::OddEvenFill);
    return p;
}

Status GraphicsPath::AddLine(REAL x1, REAL y1, REAL x2, REAL y2) {
    GraphicsPathPrivate::ConnectTo(*this, QPointF(x1, y1));
    d->path.lineTo(x2, y2);
    return Ok;
}

Status GraphicsPath::AddLine(INT x1, INT y1, INT x2, INT y2) {
    return AddLine((REAL)x1, (REAL)y1, (REAL)x2, (REAL)y2);
}

Status GraphicsPath::AddLine(const PointF& a, const PointF& b) {
    return AddLine(a.X, a.Y, b.X, b.Y);
}

Status GraphicsPath::AddLine(const Point& a, const Point& b) {
    return AddLine(a.X, a.Y, b.X, b.Y);
}

// The input is checked before anything is added, so a refused call leaves the figures as they
// were. The first point goes through ConnectTo and may add a joining line.
Status GraphicsPath::AddLines(const PointF* points, INT count) {
    if (!points || count < 2) return m_status = InvalidParameter;
    GraphicsPathPrivate::ConnectTo(*this, QPointF(points[0].X, points[0].Y));
    for (INT i = 1; i < count; ++i) d->path.lineTo(points[i].X, points[i].Y);
    return Ok;
}

Status GraphicsPath::AddLines(const Point* points, INT count) {
    if (!points || count < 2) return m_status = InvalidParameter;
    GraphicsPathPrivate::ConnectTo(*this, QPointF(points[0].X, points[0].Y));
    for (INT i = 1; i < count; ++i) d->path.lineTo(points[i].X, points[i].Y);
    return Ok;
}

Status GraphicsPath::AddArc(REAL x, REAL y, REAL width, REAL height, REAL startAngle,
                            REAL sweepAngle) {
    if (width <= 0 || height <= 0) return m_status = InvalidParameter;
    QRectF r(x, y, width, height);
    // Qt counts angles counter-clockwise on the screen; GDI+ clockwise.
    QPainterPath start;
    // The scratch path only works out where the arc begins, so that ConnectTo can move or draw a
    // line there. For a 100 by 100 box at (0,0), start 0 and sweep 90, that is (100,50); the
    // negated sweep then takes the arc down to (50,100).
    start.arcMoveTo(r, -startAngle);
    GraphicsPathPrivate::ConnectTo(*this, start.currentPosition());
    d->path.arcTo(r, -startAngle, -sweepAngle);
    return Ok;
}

Status GraphicsPath::AddArc(INT x, INT y, INT width, INT height, REAL startAngle, REAL sweepAngle) {
    return AddArc((REAL)x, (REAL)y, (REAL)width, (REAL)height, startAngle, sweepAngle);
}

Status GraphicsPath::AddArc(const RectF& r, REAL startAngle, REAL sweepAngle) {
    return AddArc(r.X, r.Y, r.Width, r.Height, startAngle, sweepAngle);
}

Status GraphicsPath::AddArc(const Rect& r, REAL startAngle, REAL sweepAngle) {
    return AddArc(r.X, r.Y, r.Width, r.Height, startAngle, sweepAngle);
}

Status GraphicsPath::AddBezier(const PointF& p1, const PointF& p2, const PointF& p3,
                               const PointF& p4) {
    GraphicsPathPrivate::ConnectTo(*this, QPointF(p1.X, p1.Y));
    d->path.cubicTo(p2.X, p2.Y, p3.X, p3.Y, p4.X, p4.Y);
    return Ok;
}

// Qt adds the rectangle as a closed figure of its own, even when another one is open. The flag is
// cleared so that the next line starts afresh instead of running on from the rectangle's corner.
Status GraphicsPath::AddRectangle(const RectF& r) {
    d->path.addRect(r.X, r.Y, r.Width, r.Height);
    m_figureOpen = false;
    return Ok;
}

Status GraphicsPath::AddRectangle(const Rect& r) {
    return AddRectangle(RectF(r));
}

Status GraphicsPath::AddEllipse(const RectF& r) {
    d->path.addEllipse(r.X, r.Y, r.Width, r.Height);
    m_figureOpen = false;
    return Ok;
}

Status GraphicsPath::AddEllipse(REAL x, REAL y, REAL width, REAL height) {
    return AddEllipse(RectF(x, y, width, height));
}

Status GraphicsPath::AddPolygon(const PointF* points, INT count) {
    if (!points || count < 3) return m_status = InvalidParameter;
    QPolygonF poly;
    for (INT i = 0; i < count; ++i) poly << QPointF(points[i].X, points[i].Y);
    d->path.addPolygon(poly);
    // addPolygon leaves the outline open, so the edge from the last point back to the first is
    // made here.
    d->path.closeSubpath();
    m_figureOpen = false;
    return Ok;
}

Status GraphicsPath::AddPolygon(const Point* points, INT count) {
    if (!points || count < 3) return m_status = InvalidParameter;
    std::vector<PointF> converted;
    for (INT i = 0; i < count; ++i) converted.emplace_back((REAL)points[i].X, (REAL)points[i].Y);
    return AddPolygon(converted.data(), count);
}

// An empty rectangle at the origin turns alignment into alignment about the point: text 60 wide at
// X 100 starts at 100 - 60 / 2 = 70 when centred.
Status GraphicsPath::AddString(const WCHAR* string, INT length, const FontFamily* family, INT style,
                               REAL emSize, const PointF& origin, const StringFormat* format) {
    return AddString(string, length, family, style, emSize, RectF(origin.X, origin.Y, 0, 0),
                     format);
}

Status GraphicsPath::AddString(const WCHAR* string, INT length, const FontFamily* family, INT style,
                               REAL emSize, const RectF& layoutRect, const StringFormat* format) {
    if (!string || !family || emSize <= 0) return m_status = InvalidParameter;
    QString text =
        length < 0 ? QString::fromWCharArray(string) : QString::fromWCharArray(string, length);
    // Fonts are made in whole pixels, so an em of 12.5 becomes 13, and one of 0.3 is raised from 0
    // to 1.
    int px = std::max(1, static_cast<int>(std::lround(emSize)));
    QFont font = tzwin::QtFontMapper::FromFace(detail::FontFamilyPrivate::Of(*family).name, px,
                                               (style & FontStyleBold) ? FW_BOLD : FW_NORMAL,
                                               style & FontStyleItalic, style & FontStyleUnderline,
                                               style & FontStyleStrikeout);
    QFontMetricsF fm(font);
    const bool typographic = format && format->IsTypographic();
    // Formats that are not typographic leave a sixth of an em beside the text, 4 pixels for an em
    // of 24. It shifts near and far text inwards; centred text needs no such shift.
    const qreal pad = typographic ? 0 : px / 6.0;
    qreal width = fm.horizontalAdvance(text);
    qreal x = layoutRect.X + pad;
    qreal y = layoutRect.Y;
    StringAlignment align = format ? format->GetAlignment() : StringAlignmentNear;
    StringAlignment lineAlign = format ? format->GetLineAlignment() : StringAlignmentNear;
    if (align == StringAlignmentCenter) {
        x = layoutRect.X + (layoutRect.Width - width) / 2;
    } else if (align == StringAlignmentFar) {
        x = layoutRect.X + layoutRect.Width - pad - width;
    }
    if (lineAlign == StringAlignmentCenter) {
        y = layoutRect.Y + (layoutRect.Height - fm.height()) / 2;
    } else if (lineAlign == StringAlignmentFar) {
        y = layoutRect.Y + layoutRect.Height - fm.height();
    }
    // addText takes the left end of the baseline, while y is the top of the line, hence the
    // ascent.
    d->path.addText(QPointF(x, y + fm.ascent()), font, text);
    m_figureOpen = false;
    return Ok;
}

// Adds nothing to the path; the next segment's ConnectTo makes the move. The figure before it is
// left unclosed.
Status GraphicsPath::StartFigure() {
    m_figureOpen = false;
    return Ok;
}

Status GraphicsPath::CloseFigure() {
    // Without the test, a call after StartFigure or a rectangle would act on a figure that is
    // already finished with.
    if (m_figureOpen) d->path.closeSubpath();
    m_figureOpen = false;
    return Ok;
}

Status GraphicsPath::CloseAllFigures() {
    return CloseFigure();
}

Status GraphicsPath::Reset() {
    d->path = QPainterPath();
    m_figureOpen = false;
    m_fillMode = FillModeAlternate;
    return Ok;
}

Status GraphicsPath::SetFillMode(FillMode fillMode) {
    m_fillMode = fillMode;
    return Ok;
}

Status GraphicsPath::GetBounds(RectF* bounds, const Matrix*, const Pen* pen) const {
    if (!bounds) return InvalidParameter;
    QRectF r = d->path.boundingRect();
    // The outline of the stroke is measured, so width, caps and joins count. A flat-capped line
    // from (0,0) to (10,0) has height 0 by itself and height 4 with a pen 4 wide.
    if (pen) {
        QPainterPathStroker stroker(detail::PenPrivate::QPenOf(*pen));
        r = stroker.createStroke(d->path).boundingRect() | r;
    }
    *bounds = RectF((REAL)r.x(), (REAL)r.y(), (REAL)r.width(), (REAL)r.height());
    return Ok;
}

Status GraphicsPath::GetBounds(Rect* bounds, const Matrix* matrix, const Pen* pen) const {
    if (!bounds) return InvalidParameter;
    RectF r;
    GetBounds(&r, matrix, pen);
    // Rounds outwards so that the whole-number rectangle covers the exact one: edges at 1.5 and
    // 4.2 become 1 and 5, a width of 4. Rounding X and Width separately could cut off the right
    // edge.
    INT left = (INT)std::floor(r.X);
    INT top = (INT)std::floor(r.Y);
    *bounds =
        Rect(left, top, (INT)std::ceil(r.GetRight()) - left, (INT)std::ceil(r.GetBottom()) - top);
    return Ok;
}

// Counts Qt's path elements: a move or a line is one and a curve is three, so a lone Bezier gives
// 4.
INT GraphicsPath::GetPointCount() const {
    return d->path.elementCount();
}

Status GraphicsPath::GetLastPoint(PointF* lastPoint) const {
    if (!lastPoint || d->path.isEmpty()) return InvalidParameter;
    QPointF p = d->path.currentPosition();
    *lastPoint = PointF((REAL)p.x(), (REAL)p.y());
    return Ok;
}

BOOL GraphicsPath::IsVisible(REAL x, REAL y) const {
    // Goes through QPathOf because the fill mode decides the answer: with a rectangle inside
    // another, a point in the inner one is outside the path in alternate mode and inside it in
    // winding mode.
    return GraphicsPathPrivate::QPathOf(*this).contains(QPointF(x, y));
}

}  // namespace Gdiplus
