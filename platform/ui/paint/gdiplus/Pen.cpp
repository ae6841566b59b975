/*
 * Holds a pen's settings and turns them into a QPen for drawing and stroking. The setters only
 * store values; QPenOf reads them all and builds a fresh QPen on each call, so a change shows the
 * next time the pen is used.
 */
#include <tzwin/gdiplus/Pen.h>

#include "GdiplusPrivate.h"

namespace Gdiplus {

using detail::BrushPrivate;
using detail::PenPrivate;
using detail::ToQColor;

Pen::Pen(const Color& color, REAL width) : m_color(color), m_width(width) {
    d->brush = QBrush(ToQColor(color));
}

Pen::Pen(const Brush* brush, REAL width) : m_width(width) {
    if (brush) {
        d->brush = BrushPrivate::Of(*brush).brush;
        // Gives GetColor an answer for a pen made from a brush. Qt's rgba() packs alpha, red,
        // green and blue in the same order as ARGB, so a cast is enough.
        m_color = Color(static_cast<ARGB>(d->brush.color().rgba()));
    } else {
        m_status = InvalidParameter;
    }
}

Pen::Pen(const Pen&) = default;
Pen& Pen::operator=(const Pen&) = default;
Pen::~Pen() = default;

Status Pen::SetColor(const Color& color) {
    m_color = color;
    // Replaces the whole brush, so a pattern or gradient set earlier gives way to the solid
    // colour.
    d->brush = QBrush(ToQColor(color));
    return Ok;
}

Status Pen::GetColor(Color* color) const {
    if (!color) return InvalidParameter;
    *color = m_color;
    return Ok;
}

Status Pen::SetBrush(const Brush* brush) {
    if (!brush) return m_status = InvalidParameter;
    d->brush = BrushPrivate::Of(*brush).brush;
    return Ok;
}

Status Pen::SetWidth(REAL width) {
    m_width = width;
    return Ok;
}

Status Pen::SetDashStyle(DashStyle dashStyle) {
    m_dash = dashStyle;
    return Ok;
}

Status Pen::SetStartCap(LineCap cap) {
    m_cap = cap;
    return Ok;
}

Status Pen::SetEndCap(LineCap cap) {
    m_cap = cap;
    return Ok;
}

Status Pen::SetLineCap(LineCap startCap, LineCap, int) {
    m_cap = startCap;
    return Ok;
}

Status Pen::SetLineJoin(LineJoin lineJoin) {
    m_join = lineJoin;
    return Ok;
}

QPen PenPrivate::QPenOf(const Pen& p) {
    // A width below one pixel still draws one pixel, as in GDI+.
    QPen pen(p.d->brush, std::max<REAL>(p.m_width, 1.0f));
    switch (p.m_dash) {
        case DashStyleDash:
            pen.setStyle(Qt::DashLine);
            break;
        case DashStyleDot:
            pen.setStyle(Qt::DotLine);
            break;
        case DashStyleDashDot:
            pen.setStyle(Qt::DashDotLine);
            break;
        case DashStyleDashDotDot:
            pen.setStyle(Qt::DashDotDotLine);
            break;
        default:
            pen.setStyle(Qt::SolidLine);
            break;
    }
    // Each switch sets its style even in the default branch, because a new QPen starts with square
    // caps and bevel joins, whereas values not listed here are to give flat caps and miter joins.
    switch (p.m_cap) {
        case LineCapSquare:
            pen.setCapStyle(Qt::SquareCap);
            break;
        case LineCapRound:
            pen.setCapStyle(Qt::RoundCap);
            break;
        default:
            pen.setCapStyle(Qt::FlatCap);
            break;
    }
    switch (p.m_join) {
        case LineJoinBevel:
            pen.setJoinStyle(Qt::BevelJoin);
            break;
        case LineJoinRound:
            pen.setJoinStyle(Qt::RoundJoin);
            break;
        default:
            pen.setJoinStyle(Qt::MiterJoin);
            break;
    }
    return pen;
}

}  // namespace Gdiplus
