// Image drawing attributes. Only the wrap mode is kept: stretched images are sampled with edge
// clamping, so the tile-flip mode that GDI+ code sets against edge seams needs nothing more.
#pragma once

#include <tzwin/gdiplus/GdiplusTypes.h>

namespace Gdiplus {

class ImageAttributes {
public:
    ImageAttributes() = default;
    Status SetWrapMode(WrapMode wrap, const Color& color = Color(), BOOL clamp = FALSE);
    WrapMode GetWrapMode() const { return m_wrap; }
    Status GetLastStatus() const { return Ok; }

private:
    WrapMode m_wrap = WrapModeClamp;
};

}  // namespace Gdiplus
