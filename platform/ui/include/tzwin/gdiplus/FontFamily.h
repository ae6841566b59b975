// A font family by name; Windows names map to installed fonts (FontMapper).
#pragma once

#include <tzwin/PrivatePtr.h>
#include <tzwin/gdiplus/GdiplusTypes.h>

namespace Gdiplus {

class FontCollection;

namespace detail {
struct FontFamilyPrivate;
}

class FontFamily {
public:
    FontFamily();
    explicit FontFamily(const WCHAR* name, const FontCollection* fontCollection = nullptr);
    FontFamily(const FontFamily& other);
    FontFamily& operator=(const FontFamily& other);
    ~FontFamily();
    FontFamily* Clone() const { return new FontFamily(*this); }

    static const FontFamily* GenericSansSerif();
    static const FontFamily* GenericSerif();
    static const FontFamily* GenericMonospace();

    // The name as given.
    Status GetFamilyName(WCHAR name[LF_FACESIZE], LANGID language = 0) const;
    BOOL IsAvailable() const;
    Status GetLastStatus() const { return m_status; }

private:
    friend struct detail::FontFamilyPrivate;
    // The name.
    tzwin::PrivatePtr<detail::FontFamilyPrivate> d;
    Status m_status = Ok;
};

}  // namespace Gdiplus
