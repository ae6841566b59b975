// A linear gradient between two colours, repeated beyond its ends (WrapModeTile) unless the wrap
// mode says otherwise.
#pragma once

#include <tzwin/gdiplus/Brush.h>

namespace Gdiplus {

// The end points, colours and wrap mode are kept as given, so they can be read back and changed
// after construction.
class LinearGradientBrush : public Brush {
public:
    LinearGradientBrush(const PointF& point1, const PointF& point2, const Color& color1,
                        const Color& color2);
    LinearGradientBrush(const Point& point1, const Point& point2, const Color& color1,
                        const Color& color2);
    // The rectangle and the mode together give the direction, where the other constructors name
    // the two end points outright.
    LinearGradientBrush(const RectF& rect, const Color& color1, const Color& color2,
                        LinearGradientMode mode);
    LinearGradientBrush(const Rect& rect, const Color& color1, const Color& color2,
                        LinearGradientMode mode);
    Brush* Clone() const override;

    Status SetWrapMode(WrapMode wrapMode);
    WrapMode GetWrapMode() const { return m_wrap; }
    // Takes an array, not a single colour: colors must have room for two entries, start and end.
    Status GetLinearColors(Color* colors) const;
    Status SetLinearColors(const Color& color1, const Color& color2);

private:
    // Takes no arguments, as its input is the members below, so they must be set before it runs.
    void Build();
    PointF m_p1, m_p2;
    Color m_c1, m_c2;
    WrapMode m_wrap = WrapModeTile;
};

}  // namespace Gdiplus
