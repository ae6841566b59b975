// A GDI+ pen: colour or brush, width in world units, dash style, caps and joins.
#pragma once

#include <tzwin/gdiplus/Brush.h>

#include <QPen>

namespace Gdiplus {

class Pen {
public:
    explicit Pen(const Color& color, REAL width = 1.0f);
    explicit Pen(const Brush* brush, REAL width = 1.0f);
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
    Status SetLineCap(LineCap startCap, LineCap endCap, int dashCap);
    Status SetLineJoin(LineJoin lineJoin);
    Status GetLastStatus() const { return m_status; }

    // What the pen strokes with.
    QPen GetQPen() const;

private:
    QBrush m_brush;
    Color m_color;
    REAL m_width;
    DashStyle m_dash = DashStyleSolid;
    LineCap m_cap = LineCapFlat;
    LineJoin m_join = LineJoinMiter;
    Status m_status = Ok;
};

}  // namespace Gdiplus
