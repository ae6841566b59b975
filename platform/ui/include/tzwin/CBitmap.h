// A bitmap: 32-bit premultiplied ARGB pixels. A memory device context paints into the bitmap
// selected into it.
#pragma once

#include <tzwin/CGdiObject.h>

class CDC;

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

    int GetBitmap(BITMAP* pBitMap) const;
    CSize GetBitmapDimension() const;
};
