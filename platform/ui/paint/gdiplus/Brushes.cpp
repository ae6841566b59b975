// SolidBrush and LinearGradientBrush.
#include <tzwin/gdiplus/LinearGradientBrush.h>
#include <tzwin/gdiplus/SolidBrush.h>

#include "GdiplusPrivate.h"

#include <QLinearGradient>

namespace Gdiplus {

using detail::BrushPrivate;
using detail::ToQColor;

Brush::Brush() = default;
Brush::Brush(const Brush&) = default;
Brush& Brush::operator=(const Brush&) = default;
Brush::~Brush() = default;

SolidBrush::SolidBrush(const Color& color) : m_color(color) {
    // The colour is held twice: m_color answers GetColor, the QBrush carries the converted colour.
    // SetColor must update both.
    BrushPrivate::Of(*this).brush = QBrush(ToQColor(color));
}

Status SolidBrush::GetColor(Color* color) const {
    // A null pointer is reported through the return value and also recorded in m_status; success
    // leaves m_status as it was.
    if (!color) return m_status = InvalidParameter;
    *color = m_color;
    return Ok;
}

Status SolidBrush::SetColor(const Color& color) {
    m_color = color;
    BrushPrivate::Of(*this).brush = QBrush(ToQColor(color));
    return Ok;
}

LinearGradientBrush::LinearGradientBrush(const PointF& point1, const PointF& point2,
                                         const Color& color1, const Color& color2)
    : m_p1(point1), m_p2(point2), m_c1(color1), m_c2(color2) {
    Build();
}

LinearGradientBrush::LinearGradientBrush(const Point& point1, const Point& point2,
                                         const Color& color1, const Color& color2)
    : LinearGradientBrush(PointF((REAL)point1.X, (REAL)point1.Y),
                          PointF((REAL)point2.X, (REAL)point2.Y), color1, color2) {}

LinearGradientBrush::LinearGradientBrush(const RectF& rect, const Color& color1,
                                         const Color& color2, LinearGradientMode mode)
    : m_c1(color1), m_c2(color2) {
    // The gradient line starts at the top-left corner unless the mode moves it. For a rectangle at
    // (10, 20) sized 100 by 50, horizontal ends at (110, 20) and forward diagonal at (110, 70).
    m_p1 = PointF(rect.X, rect.Y);
    switch (mode) {
        case LinearGradientModeHorizontal:
            m_p2 = PointF(rect.GetRight(), rect.Y);
            break;
        case LinearGradientModeVertical:
            m_p2 = PointF(rect.X, rect.GetBottom());
            break;
        case LinearGradientModeForwardDiagonal:
            m_p2 = PointF(rect.GetRight(), rect.GetBottom());
            break;
        case LinearGradientModeBackwardDiagonal:
            // The one mode that moves the start too: the same rectangle runs from (110, 20) down
            // to (10, 70).
            m_p1 = PointF(rect.GetRight(), rect.Y);
            m_p2 = PointF(rect.X, rect.GetBottom());
            break;
    }
    Build();
}

LinearGradientBrush::LinearGradientBrush(const Rect& rect, const Color& color1, const Color& color2,
                                         LinearGradientMode mode)
    : LinearGradientBrush(RectF(rect), color1, color2, mode) {}

// Returns a new brush that the caller owns. The constructor takes no wrap mode, so it is set
// afterwards, which builds the gradient again.
Brush* LinearGradientBrush::Clone() const {
    auto* b = new LinearGradientBrush(m_p1, m_p2, m_c1, m_c2);
    b->SetWrapMode(m_wrap);
    return b;
}

Status LinearGradientBrush::SetWrapMode(WrapMode wrapMode) {
    m_wrap = wrapMode;
    Build();
    return Ok;
}

Status LinearGradientBrush::GetLinearColors(Color* colors) const {
    // The array must have room for two colours, start colour first.
    if (!colors) return m_status = InvalidParameter;
    colors[0] = m_c1;
    colors[1] = m_c2;
    return Ok;
}

Status LinearGradientBrush::SetLinearColors(const Color& color1, const Color& color2) {
    m_c1 = color1;
    m_c2 = color2;
    Build();
    return Ok;
}

// Remakes the whole QBrush from the points, colours and wrap mode. The QBrush holds its own copy
// of the gradient, so every change to those fields must be followed by this call.
void LinearGradientBrush::Build() {
    QLinearGradient g(QPointF(m_p1.X, m_p1.Y), QPointF(m_p2.X, m_p2.Y));
    g.setColorAt(0, ToQColor(m_c1));
    g.setColorAt(1, ToQColor(m_c2));
    // Decides the colour beyond the two points. At 130 percent of the way, clamp gives the end
    // colour, tile the colour at 30 percent, and the mirrored default the colour at 70 percent.
    switch (m_wrap) {
        case WrapModeClamp:
            g.setSpread(QGradient::PadSpread);
            break;
        case WrapModeTile:
            g.setSpread(QGradient::RepeatSpread);
            break;
        default:
            g.setSpread(QGradient::ReflectSpread);
            break;
    }
    BrushPrivate::Of(*this).brush = QBrush(g);
}

}  // namespace Gdiplus
