// A GDI+ pen: colour or brush, width in world units, dash style, caps and joins.
#pragma once

#include <tzwin/gdiplus/Brush.h>

namespace Gdiplus {

namespace detail {
struct PenPrivate;
}

// Holds its own brush behind d next to the simple settings, so a pen can stroke with a gradient as
// well as with one colour.
class Pen {
public:
    explicit Pen(const Color& color, REAL width = 1.0f);
    explicit Pen(const Brush* brush, REAL width = 1.0f);
    Pen(const Pen& other);
    Pen& operator=(const Pen& other);
    ~Pen();
    // Allocated with new; the caller deletes it.
    Pen* Clone() const { return new Pen(*this); }

    Status SetColor(const Color& color);
    Status GetColor(Color* color) const;
    Status SetBrush(const Brush* brush);
    Status SetWidth(REAL width);
    REAL GetWidth() const { return m_width; }
    Status SetDashStyle(DashStyle dashStyle);
    DashStyle GetDashStyle() const { return m_dash; }
    Status SetStartCap(LineCap cap);
    Status SetEndCap(LineCap cap);
    // Sets the caps in one call. The dash cap is a plain int, so the compiler does not check it
    // against an enumeration.
    Status SetLineCap(LineCap startCap, LineCap endCap, int dashCap);
    Status SetLineJoin(LineJoin lineJoin);
    Status GetLastStatus() const { return m_status; }

private:
    friend struct detail::PenPrivate;
    // The brush the pen strokes with.
    tzwin::PrivatePtr<detail::PenPrivate> d;
    Color m_color;
    // Has no initial value here, unlike the style members after it, so each constructor must set
    // it.
    REAL m_width;
    DashStyle m_dash = DashStyleSolid;
    LineCap m_cap = LineCapFlat;
    LineJoin m_join = LineJoinMiter;
    Status m_status = Ok;
};

}  // namespace Gdiplus
