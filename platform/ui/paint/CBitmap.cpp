/*
 * Creates 32-bit bitmaps as QImages kept in the shared GDI object table, and gives the rest of the
 * paint code access to them. Each creation path builds the image first, puts it into a new table
 * entry and attaches the entry's handle to the CBitmap. Reading goes the other way, from handle to
 * entry to image. All images are stored as premultiplied ARGB, which the direct pixel writes of
 * the device context can work on.
 */
#include <tzwin/CBitmap.h>

#include <tzwin/private/QtPaint.h>

#include "GdiObjectData.h"

#include <cstring>

using tzwin::detail::GdiObjectData;

namespace {
// Larger bitmaps are refused rather than failing inside the image code.
constexpr int kMaxSide = 32768;
}  // namespace

// Gives null for a handle that is not a live bitmap. The wrapper is obtained from the table entry,
// so the caller does not delete it.
CBitmap* CBitmap::FromHandle(HBITMAP hBitmap) {
    // One look-up: selecting an object hands back the old one through here on every call.
    GdiObjectData* d = GdiObjectData::Lookup(hBitmap, OBJ_BITMAP);
    return d ? static_cast<CBitmap*>(d->Wrapper()) : nullptr;
}

// The device is ignored because all bitmaps here have 32 bits per pixel, whatever they are meant
// to be compatible with.
BOOL CBitmap::CreateCompatibleBitmap(CDC*, int nWidth, int nHeight) {
    return CreateBitmap(nWidth, nHeight, 1, 32, nullptr);
}

BOOL CBitmap::CreateDiscardableBitmap(CDC* pDC, int nWidth, int nHeight) {
    return CreateCompatibleBitmap(pDC, nWidth, nHeight);
}

// Planes are ignored, and source bits are used only at 32 bits per pixel; with any other depth the
// bitmap is created but stays black. The source rows must be packed without padding: at width 10,
// row 3 starts at byte 3 * 10 * 4 = 120. Zero, negative or oversized sides give FALSE.
BOOL CBitmap::CreateBitmap(int nWidth, int nHeight, UINT, UINT nBitcount, const void* lpBits) {
    if (nWidth <= 0 || nHeight <= 0 || nWidth > kMaxSide || nHeight > kMaxSide) return FALSE;
    QImage image(nWidth, nHeight, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return FALSE;
    image.fill(0xFF000000);
    if (lpBits && nBitcount == 32) {
        const auto* src = static_cast<const unsigned char*>(lpBits);
        for (int y = 0; y < nHeight; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(image.scanLine(y));
            std::memcpy(row, src + static_cast<size_t>(y) * nWidth * 4,
                        static_cast<size_t>(nWidth) * 4);
            // GDI callers commonly leave the fourth byte at zero. Taken as alpha, it would make
            // the pixel transparent when the bitmap is drawn, so it is forced to 255.
            for (int x = 0; x < nWidth; ++x) row[x] |= 0xFF000000;
        }
    }
    GdiObjectData* d = GdiObjectData::Create(OBJ_BITMAP);
    d->image = std::move(image);
    return Attach(d->Handle());
}

// Unlike CreateBitmap, this keeps the alpha of the image, so translucent pictures stay translucent
// for AlphaBlend.
BOOL tzwin::CreateFromImage(CBitmap* bitmap, const QImage& image) {
    if (!bitmap || image.isNull()) return FALSE;
    GdiObjectData* d = GdiObjectData::Create(OBJ_BITMAP);
    d->image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return bitmap->Attach(d->Handle());
}

int CBitmap::GetBitmap(BITMAP* pBitMap) const {
    return GetObject(sizeof(BITMAP), pBitMap) ? TRUE : FALSE;
}

CSize CBitmap::GetBitmapDimension() const {
    QImage* image = tzwin::GetImage(*this);
    return image ? CSize(image->width(), image->height()) : CSize();
}

// The pointer leads into the table entry and not to a copy, so writes change the bitmap itself. It
// must not be used after the bitmap object is gone.
QImage* tzwin::GetImage(const CBitmap& bitmap) {
    GdiObjectData* d = GdiObjectData::Lookup(bitmap.m_hObject, OBJ_BITMAP);
    return d ? &d->image : nullptr;
}
