// An image loaded from a file or from memory (PNG, JPEG and the other common formats).
// Backslashes in paths are read as separators. Drawing uses the pixel size; the resolution stored
// in the file is ignored.
#pragma once

#include <tzwin/PrivatePtr.h>
#include <tzwin/gdiplus/GdiplusTypes.h>

#include <cstddef>

namespace Gdiplus {

namespace detail {
struct ImagePrivate;
}

class Image {
public:
    explicit Image(const WCHAR* filename, BOOL useEmbeddedColorManagement = FALSE);
    Image(const Image& other);
    Image& operator=(const Image& other);
    virtual ~Image();

    // A new image, or null when the file is missing or unreadable.
    static Image* FromFile(const WCHAR* filename, BOOL useEmbeddedColorManagement = FALSE);
    // A new image decoded from the bytes, or null when they are not an image.
    static Image* FromBytes(const void* data, size_t size);
    virtual Image* Clone() const;

    UINT GetWidth() const;
    UINT GetHeight() const;
    Status GetPhysicalDimension(SizeF* size) const;
    Status GetLastStatus() const { return m_status; }

protected:
    Image();
    Status m_status = Ok;

private:
    friend struct detail::ImagePrivate;
    // The pixels, 32-bit premultiplied ARGB.
    tzwin::PrivatePtr<detail::ImagePrivate> d;
};

// The same as Image::FromBytes, for images held in memory.
Image* ImageFromBytes(const void* data, size_t size);

}  // namespace Gdiplus
