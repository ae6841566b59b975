// A brush of one colour (with alpha).
#pragma once

#include <tzwin/gdiplus/Brush.h>

namespace Gdiplus {

class SolidBrush : public Brush {
public:
    explicit SolidBrush(const Color& color);
    Brush* Clone() const override { return new SolidBrush(m_color); }
    Status GetColor(Color* color) const;
    Status SetColor(const Color& color);

private:
    Color m_color;
};

}  // namespace Gdiplus
