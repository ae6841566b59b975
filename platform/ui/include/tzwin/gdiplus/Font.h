// A GDI+ font: a family, an em size in a unit and a style. Sizes become whole pixels at 96 dots
// per inch.
#pragma once

#include <tzwin/gdiplus/FontFamily.h>

namespace Gdiplus {

class Graphics;

namespace detail {
struct FontPrivate;
}

class Font {
public:
    // From the font selected into the device, or from a record (same mapping as CFont).
    explicit Font(HDC hdc);
    Font(HDC hdc, const LOGFONTW* logfont);
    Font(HDC hdc, HFONT hfont);
    Font(const FontFamily* family, REAL emSize, INT style = FontStyleRegular,
         Unit unit = UnitPoint);
    Font(const WCHAR* familyName, REAL emSize, INT style = FontStyleRegular, Unit unit = UnitPoint,
         const FontCollection* fontCollection = nullptr);
    Font(const Font& other);
    Font& operator=(const Font& other);
    ~Font();
    Font* Clone() const { return new Font(*this); }

    // The line spacing in pixels.
    REAL GetHeight(const Graphics* graphics) const;
    REAL GetHeight(REAL dpi) const;
    REAL GetSize() const { return m_size; }
    Unit GetUnit() const { return m_unit; }
    INT GetStyle() const { return m_style; }
    Status GetFamily(FontFamily* family) const;
    Status GetLogFontW(const Graphics* graphics, LOGFONTW* logfont) const;
    BOOL IsAvailable() const { return m_status == Ok; }
    Status GetLastStatus() const { return m_status; }

    // The em in pixels.
    REAL GetPixelSize() const;

private:
    friend struct detail::FontPrivate;
    void FromLogFont(const LOGFONTW& lf);
    // The installed font it paints with and the family name as given.
    tzwin::PrivatePtr<detail::FontPrivate> d;
    REAL m_size = 0;
    Unit m_unit = UnitPixel;
    INT m_style = FontStyleRegular;
    Status m_status = Ok;
};

}  // namespace Gdiplus
