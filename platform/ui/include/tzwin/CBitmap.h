// A bitmap: a QImage in Format_ARGB32_Premultiplied. A memory device context paints into the bitmap
// selected into it.
#pragma once

#include <tzwin/CGdiObject.h>

class CDC;
class QImage;

class CBitmap : public CGdiObject {
public:
    CBitmap() = default;

    static CBitmap* FromHandle(HBITMAP hBitmap);
    operator HBITMAP() const { return (HBITMAP)m_hObject; }

    // An opaque black bitmap of nWidth x nHeight pixels; always in colour, whatever pDC holds.
    BOOL CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight);
    BOOL CreateDiscardableBitmap(CDC* pDC, int nWidth, int nHeight);
    // lpBits, when given, are 32-bit BGRA rows, top row first.
    BOOL CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits);
    // A copy of image, converted to the bitmap format.
    BOOL CreateFromImage(const QImage& image);

    int GetBitmap(BITMAP* pBitMap) const;
    CSize GetBitmapDimension() const;

    // The pixels; null when no bitmap is created.
    QImage* GetImage() const;
};
