// An image with pixel access, made empty of a size, from a file, from memory or from a GDI bitmap.
#pragma once

#include <tzwin/gdiplus/Image.h>

namespace Gdiplus {

class Bitmap : public Image {
public:
    Bitmap(INT width, INT height, PixelFormat format = PixelFormat32bppARGB);
    explicit Bitmap(const WCHAR* filename, BOOL useEmbeddedColorManagement = FALSE);
    Bitmap(HBITMAP hbm, void* hpal);

    static Bitmap* FromFile(const WCHAR* filename, BOOL useEmbeddedColorManagement = FALSE);
    static Bitmap* FromBytes(const void* data, size_t size);
    static Bitmap* FromHBITMAP(HBITMAP hbm, void* hpal);
    Image* Clone() const override;

    Status GetPixel(INT x, INT y, Color* color) const;
    Status SetPixel(INT x, INT y, const Color& color);
    // A new GDI bitmap of the pixels drawn over the background colour.
    Status GetHBITMAP(const Color& colorBackground, HBITMAP* hbmReturn) const;

private:
    Bitmap() = default;
};

}  // namespace Gdiplus
