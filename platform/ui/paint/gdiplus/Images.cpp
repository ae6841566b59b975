// Image, Bitmap and ImageAttributes.
#include <tzwin/gdiplus/Bitmap.h>
#include <tzwin/gdiplus/Image.h>
#include <tzwin/gdiplus/ImageAttributes.h>

#include <tzwin/CBitmap.h>

#include <QFile>
#include <QPainter>

namespace Gdiplus {

namespace {

QString NormalisePath(const WCHAR* filename) {
    QString path = QString::fromWCharArray(filename);
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path;
}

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

Image::Image(const WCHAR* filename, BOOL) {
    m_status = Load(filename, &m_image);
}

Image::Image(const QImage& image)
    : m_image(image.convertToFormat(QImage::Format_ARGB32_Premultiplied)) {
    if (image.isNull()) m_status = InvalidParameter;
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
    if (!data || size == 0 || size > static_cast<size_t>(INT_MAX)) return nullptr;
    QImage loaded;
    if (!loaded.loadFromData(static_cast<const uchar*>(data), static_cast<int>(size))) {
        return nullptr;
    }
    return new Image(loaded);
}

Image* Image::Clone() const {
    return new Image(m_image);
}

Status Image::GetPhysicalDimension(SizeF* size) const {
    if (!size) return InvalidParameter;
    *size = SizeF((REAL)m_image.width(), (REAL)m_image.height());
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
    m_image = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    m_image.fill(format == PixelFormat32bppARGB || format == PixelFormat32bppPARGB ? 0x00000000
                                                                                   : 0xFF000000);
}

Bitmap::Bitmap(const WCHAR* filename, BOOL useEmbeddedColorManagement)
    : Image(filename, useEmbeddedColorManagement) {}

Bitmap::Bitmap(HBITMAP hbm, void*) {
    CBitmap* bitmap = CBitmap::FromHandle(hbm);
    QImage* image = bitmap ? bitmap->GetImage() : nullptr;
    if (!image) {
        m_status = InvalidParameter;
        return;
    }
    m_image = image->copy();
}

Bitmap::Bitmap(const QImage& image) : Image(image) {}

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
    return new Bitmap(loaded);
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
    if (!color || !m_image.valid(x, y)) return InvalidParameter;
    QRgb c = m_image.pixel(x, y);  // unpremultiplied
    *color = Color(qAlpha(c), qRed(c), qGreen(c), qBlue(c));
    return Ok;
}

Status Bitmap::SetPixel(INT x, INT y, const Color& color) {
    if (!m_image.valid(x, y)) return InvalidParameter;
    m_image.setPixel(x, y,
                     qPremultiply(qRgba(color.GetR(), color.GetG(), color.GetB(), color.GetA())));
    return Ok;
}

Status Bitmap::GetHBITMAP(const Color& colorBackground, HBITMAP* hbmReturn) const {
    if (!hbmReturn || m_image.isNull()) return InvalidParameter;
    QImage flat(m_image.size(), QImage::Format_ARGB32_Premultiplied);
    flat.fill(QColor(colorBackground.GetR(), colorBackground.GetG(), colorBackground.GetB()));
    {
        QPainter p(&flat);
        p.drawImage(0, 0, m_image);
    }
    CBitmap bitmap;
    if (!bitmap.CreateFromImage(flat)) return OutOfMemory;
    *hbmReturn = static_cast<HBITMAP>(bitmap.Detach());
    return Ok;
}

Status ImageAttributes::SetWrapMode(WrapMode wrap, const Color&, BOOL) {
    m_wrap = wrap;
    return Ok;
}

}  // namespace Gdiplus
