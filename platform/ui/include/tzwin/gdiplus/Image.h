// An image loaded from a file or from memory (PNG, JPEG and the other formats Qt reads).
// Backslashes in paths are read as separators. Drawing uses the pixel size; the resolution stored
// in the file is ignored.
#pragma once

#include <tzwin/gdiplus/GdiplusTypes.h>

#include <QImage>

#include <cstddef>

namespace Gdiplus {

class Image {
public:
    explicit Image(const WCHAR* filename, BOOL useEmbeddedColorManagement = FALSE);
    virtual ~Image() = default;

    // A new image, or null when the file is missing or unreadable.
    static Image* FromFile(const WCHAR* filename, BOOL useEmbeddedColorManagement = FALSE);
    // A new image decoded from the bytes, or null when they are not an image.
    static Image* FromBytes(const void* data, size_t size);
    virtual Image* Clone() const;

    UINT GetWidth() const { return static_cast<UINT>(m_image.width()); }
    UINT GetHeight() const { return static_cast<UINT>(m_image.height()); }
    Status GetPhysicalDimension(SizeF* size) const;
    Status GetLastStatus() const { return m_status; }

    QImage& GetQImage() { return m_image; }
    const QImage& GetQImage() const { return m_image; }

protected:
    Image() = default;
    explicit Image(const QImage& image);
    QImage m_image;
    Status m_status = Ok;
};

// The same as Image::FromBytes, for images held in memory.
Image* ImageFromBytes(const void* data, size_t size);

}  // namespace Gdiplus
