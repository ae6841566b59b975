// Image, Bitmap and ImageAttributes.
#include <tzwin/gdiplus/Bitmap.h>
#include <tzwin/gdiplus/Image.h>
#include <tzwin/gdiplus/ImageAttributes.h>

#include "GdiplusPrivate.h"

#include <tzwin/CBitmap.h>
#include <tzwin/private/QtPaint.h>

#include <QFile>
#include <QPainter>

namespace Gdiplus {

namespace {

// Qt expects forward slashes in paths on every system, so Windows separators are turned round
// before the file is looked for.
QString NormalisePath(const WCHAR* filename) {
    QString path = QString::fromWCharArray(filename);
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path;
}

// A missing file is told apart from one that exists but cannot be read as an image. The target is
// written only on success, and in premultiplied ARGB, the format that SetPixel relies on when it
// stores a raw value.
Status Load(const WCHAR* filename, QImage* image) {
    if (!filename) return InvalidParameter;
    QString path = NormalisePath(filename);
    if (!QFile::exists(path)) return FileNotFound;
    QImage loaded;
    if (!loaded.load(path)) return UnknownImageFormat;
    *image = loaded.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return Ok;
}

}  // namespace

using detail::ImagePrivate;

// Brings a decoded or copied picture into the common pixel format and sets the status to match; a
// null source leaves a null image and InvalidParameter. QImage shares pixels until one side
// writes, so a clone made this way can be changed without touching its source.
void ImagePrivate::Adopt(Image& target, const QImage& source) {
    target.d->image = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    target.m_status = source.isNull() ? InvalidParameter : Ok;
}

Image::Image() = default;
Image::Image(const Image&) = default;
Image& Image::operator=(const Image&) = default;
Image::~Image() = default;

Image::Image(const WCHAR* filename, BOOL) {
    // A constructor cannot return the failure, so it is kept in m_status, where FromFile finds it
    // and gives back null instead of a broken object. The caller owns what FromFile returns.
    m_status = Load(filename, &d->image);
}

Image* Image::FromFile(const WCHAR* filename, BOOL useEmbeddedColorManagement) {
    auto* image = new Image(filename, useEmbeddedColorManagement);
    if (image->m_status != Ok) {
        delete image;
        return nullptr;
    }
    return image;
}

Image* Image::FromBytes(const void* data, size_t size) {
    // loadFromData takes an int length, so a larger size is refused before the cast could change
    // it.
    if (!data || size == 0 || size > static_cast<size_t>(INT_MAX)) return nullptr;
    QImage loaded;
    if (!loaded.loadFromData(static_cast<const uchar*>(data), static_cast<int>(size))) {
        return nullptr;
    }
    auto* image = new Image();
    ImagePrivate::Adopt(*image, loaded);
    return image;
}

Image* Image::Clone() const {
    auto* image = new Image();
    ImagePrivate::Adopt(*image, d->image);
    return image;
}

UINT Image::GetWidth() const {
    return static_cast<UINT>(d->image.width());
}

UINT Image::GetHeight() const {
    return static_cast<UINT>(d->image.height());
}

Status Image::GetPhysicalDimension(SizeF* size) const {
    if (!size) return InvalidParameter;
    *size = SizeF((REAL)d->image.width(), (REAL)d->image.height());
    return Ok;
}

Image* ImageFromBytes(const void* data, size_t size) {
    return Image::FromBytes(data, size);
}

Bitmap::Bitmap(INT width, INT height, PixelFormat format) {
    if (width <= 0 || height <= 0 || width > 32768 || height > 32768) {
        m_status = InvalidParameter;
        return;
    }
    QImage& image = ImagePrivate::Of(*this).image;
    image = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    // The storage has an alpha channel whatever format was asked for. The two alpha formats start
    // fully transparent; the others need alpha 255 from the start, or their untouched pixels would
    // be see-through instead of black.
    image.fill(format == PixelFormat32bppARGB || format == PixelFormat32bppPARGB ? 0x00000000
                                                                                 : 0xFF000000);
}

Bitmap::Bitmap(const WCHAR* filename, BOOL useEmbeddedColorManagement)
    : Image(filename, useEmbeddedColorManagement) {}

Bitmap::Bitmap(HBITMAP hbm, void*) {
    CBitmap* bitmap = CBitmap::FromHandle(hbm);
    QImage* image = bitmap ? tzwin::GetImage(*bitmap) : nullptr;
    if (!image) {
        m_status = InvalidParameter;
        return;
    }
    // A deep copy, so later drawing on the GDI bitmap, or its deletion, does not reach this one.
    // The handle stays with the caller.
    ImagePrivate::Of(*this).image = image->copy();
}

// Makes a Bitmap, not a plain Image as Image::Clone does, so the result may be cast back to
// Bitmap.
Image* Bitmap::Clone() const {
    auto* bitmap = new Bitmap();
    ImagePrivate::Adopt(*bitmap, ImagePrivate::Of(*this).image);
    return bitmap;
}

Bitmap* Bitmap::FromFile(const WCHAR* filename, BOOL useEmbeddedColorManagement) {
    auto* bitmap = new Bitmap(filename, useEmbeddedColorManagement);
    if (bitmap->GetLastStatus() != Ok) {
        delete bitmap;
        return nullptr;
    }
    return bitmap;
}

Bitmap* Bitmap::FromBytes(const void* data, size_t size) {
    if (!data || size == 0 || size > static_cast<size_t>(INT_MAX)) return nullptr;
    QImage loaded;
    if (!loaded.loadFromData(static_cast<const uchar*>(data), static_cast<int>(size))) {
        return nullptr;
    }
    auto* bitmap = new Bitmap();
    ImagePrivate::Adopt(*bitmap, loaded);
    return bitmap;
}

Bitmap* Bitmap::FromHBITMAP(HBITMAP hbm, void* hpal) {
    auto* bitmap = new Bitmap(hbm, hpal);
    if (bitmap->GetLastStatus() != Ok) {
        delete bitmap;
        return nullptr;
    }
    return bitmap;
}

Status Bitmap::GetPixel(INT x, INT y, Color* color) const {
    const QImage& image = ImagePrivate::Of(*this).image;
    if (!color || !image.valid(x, y)) return InvalidParameter;
    QRgb c = image.pixel(x, y);  // unpremultiplied
    *color = Color(qAlpha(c), qRed(c), qGreen(c), qBlue(c));
    return Ok;
}

Status Bitmap::SetPixel(INT x, INT y, const Color& color) {
    QImage& image = ImagePrivate::Of(*this).image;
    if (!image.valid(x, y)) return InvalidParameter;
    // setPixel stores the value as given, so the colour is premultiplied first: red 255 at alpha
    // 128 is stored as red 128. GetPixel undoes this with some rounding, and a colour with alpha 0
    // loses its red, green and blue.
    image.setPixel(x, y,
                   qPremultiply(qRgba(color.GetR(), color.GetG(), color.GetB(), color.GetA())));
    return Ok;
}

Status Bitmap::GetHBITMAP(const Color& colorBackground, HBITMAP* hbmReturn) const {
    const QImage& image = ImagePrivate::Of(*this).image;
    if (!hbmReturn || image.isNull()) return InvalidParameter;
    QImage flat(image.size(), QImage::Format_ARGB32_Premultiplied);
    // The background is made opaque whatever its own alpha, so the picture blended over it has no
    // transparency left.
    flat.fill(QColor(colorBackground.GetR(), colorBackground.GetG(), colorBackground.GetB()));
    {
        // The inner scope ends the painter before the finished pixels are read below.
        QPainter p(&flat);
        p.drawImage(0, 0, image);
    }
    // Owns the new bitmap until Detach hands the handle to the caller, who must then delete it;
    // without Detach the handle would go with this local object. On failure *hbmReturn is left
    // unwritten.
    CBitmap bitmap;
    if (!tzwin::CreateFromImage(&bitmap, flat)) return OutOfMemory;
    *hbmReturn = static_cast<HBITMAP>(bitmap.Detach());
    return Ok;
}

Status ImageAttributes::SetWrapMode(WrapMode wrap, const Color&, BOOL) {
    m_wrap = wrap;
    return Ok;
}

}  // namespace Gdiplus
