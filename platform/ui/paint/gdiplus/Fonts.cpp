// FontFamily, Font and StringFormat.
#include <tzwin/gdiplus/Font.h>
#include <tzwin/gdiplus/FontFamily.h>
#include <tzwin/gdiplus/Graphics.h>
#include <tzwin/gdiplus/StringFormat.h>

#include "GdiplusPrivate.h"

#include <tzwin/CDC.h>
#include <tzwin/private/QtFontMapper.h>
#include <tzwin/private/QtPaint.h>

#include <QFontMetricsF>

#include <cmath>
#include <cwchar>
#include <memory>

namespace Gdiplus {

using detail::FontFamilyPrivate;
using detail::FontPrivate;
using tzwin::QtFontMapper;

FontFamily::FontFamily() : m_status(FontFamilyNotFound) {}

// The name is stored as given, with no check that such a font is installed, and the collection is
// ignored. A null name leaves the stored string null and sets the status.
FontFamily::FontFamily(const WCHAR* name, const FontCollection*) {
    if (name) {
        d->name = QString::fromWCharArray(name);
    } else {
        m_status = InvalidParameter;
    }
}

FontFamily::FontFamily(const FontFamily&) = default;
FontFamily& FontFamily::operator=(const FontFamily&) = default;
FontFamily::~FontFamily() = default;

// True once a name has been stored; it does not ask Qt whether the family exists.
BOOL FontFamily::IsAvailable() const {
    return !d->name.isNull();
}

// The object is built on the first call and shared by later ones, so callers must not delete the
// pointer.
const FontFamily* FontFamily::GenericSansSerif() {
    static const FontFamily family(L"Microsoft Sans Serif");
    return &family;
}

const FontFamily* FontFamily::GenericSerif() {
    static const FontFamily family(L"Times New Roman");
    return &family;
}

const FontFamily* FontFamily::GenericMonospace() {
    static const FontFamily family(L"Courier New");
    return &family;
}

Status FontFamily::GetFamilyName(WCHAR name[LF_FACESIZE], LANGID) const {
    if (!name) return InvalidParameter;
    std::wstring w = d->name.toStdWString();
    wcsncpy(name, w.c_str(), LF_FACESIZE - 1);
    // wcsncpy writes no terminator when the name has 31 characters or more, so the last slot is
    // set by hand. A 40-character name comes back as its first 31, still with Ok.
    name[LF_FACESIZE - 1] = L'\0';
    return Ok;
}

namespace {

REAL ToPixels(REAL size, Unit unit) {
    switch (unit) {
        case UnitPoint:
            return size * 96.0f / 72.0f;
        case UnitInch:
            return size * 96.0f;
        case UnitDocument:
            return size * 96.0f / 300.0f;
        case UnitMillimeter:
            return size * 96.0f / 25.4f;
        default:
            return size;
    }
}

}  // namespace

Font::Font(HDC hdc) {
    CDC* dc = CDC::FromHandle(hdc);
    CFont* font = dc ? dc->GetCurrentFont() : nullptr;
    LOGFONTW lf{};
    if (!font || !font->GetLogFont(&lf)) {
        m_status = InvalidParameter;
        // A negative height asks for the character height rather than the cell height. With it the
        // failed object still gets a usable font below.
        lf.lfHeight = -QtFontMapper::kDefaultPixelSize;
    }
    FromLogFont(lf);
}

Font::Font(HDC, const LOGFONTW* logfont) {
    if (!logfont) {
        m_status = InvalidParameter;
        LOGFONTW lf{};
        // Even on failure the Qt font is built, here from a zeroed LOGFONT, so later calls find
        // one in place.
        FromLogFont(lf);
        return;
    }
    FromLogFont(*logfont);
}

Font::Font(HDC, HFONT hfont) {
    LOGFONTW lf{};
    CFont* font = CFont::FromHandle(hfont);
    if (!font || !font->GetLogFont(&lf)) m_status = InvalidParameter;
    FromLogFont(lf);
}

// Keeps the size in the caller's unit for the record, while the Qt font gets whole pixels.
Font::Font(const FontFamily* family, REAL emSize, INT style, Unit unit)
    : m_size(emSize), m_unit(unit), m_style(style) {
    if (!family || emSize <= 0) m_status = InvalidParameter;
    d->family = family ? FontFamilyPrivate::Of(*family).name : QString();
    // Rounded to the nearest pixel and kept at 1 or more, since Qt wants a positive pixel size: 10
    // points are 13.33 and become 13, while 0.2 pixels round to 0 and become 1.
    int px = std::max(1, static_cast<int>(std::lround(ToPixels(emSize, unit))));
    d->font = QtFontMapper::FromFace(d->family, px, (style & FontStyleBold) ? FW_BOLD : FW_NORMAL,
                                     style & FontStyleItalic, style & FontStyleUnderline,
                                     style & FontStyleStrikeout);
}

// The temporary family lives until the delegated constructor returns, which is long enough because
// that one copies only the name out of it. The family pointer is not null here, so only the size
// can set the status there.
Font::Font(const WCHAR* familyName, REAL emSize, INT style, Unit unit, const FontCollection*)
    : Font(std::make_unique<FontFamily>(familyName ? familyName : L"").get(), emSize, style, unit) {
}

Font::Font(const Font&) = default;
Font& Font::operator=(const Font&) = default;
Font::~Font() = default;

void Font::FromLogFont(const LOGFONTW& lf) {
    d->font = QtFontMapper::FromLogFont(lf);
    // A face name may fill the array without a terminator, so the scan stops at LF_FACESIZE too.
    size_t n = 0;
    while (n < LF_FACESIZE && lf.lfFaceName[n]) ++n;
    d->family = QString::fromWCharArray(lf.lfFaceName, static_cast<qsizetype>(n));
    m_unit = UnitPixel;
    // The size is what the mapper chose, read back from the Qt font, so the unit has to be pixels.
    m_size = static_cast<REAL>(d->font.pixelSize());
    // Weights from FW_SEMIBOLD (600) up count as bold, so 500 is reported as regular.
    m_style = (lf.lfWeight >= FW_SEMIBOLD ? FontStyleBold : 0) |
              (lf.lfItalic ? FontStyleItalic : 0) | (lf.lfUnderline ? FontStyleUnderline : 0) |
              (lf.lfStrikeOut ? FontStyleStrikeout : 0);
}

// Line spacing in pixels of the Qt font; the graphics object and its transform play no part.
REAL Font::GetHeight(const Graphics*) const {
    return static_cast<REAL>(QFontMetricsF(d->font).lineSpacing());
}

REAL Font::GetHeight(REAL dpi) const {
    // Scales from the 96 dpi base: a spacing of 20 becomes 40 at 192 dpi.
    return GetHeight(nullptr) * dpi / 96.0f;
}

REAL Font::GetPixelSize() const {
    return static_cast<REAL>(d->font.pixelSize());
}

Status Font::GetFamily(FontFamily* family) const {
    if (!family) return InvalidParameter;
    std::wstring w = d->family.toStdWString();
    *family = FontFamily(w.c_str());
    return Ok;
}

Status Font::GetLogFontW(const Graphics*, LOGFONTW* logfont) const {
    if (!logfont) return InvalidParameter;
    QtFontMapper::ToLogFont(d->font, logfont);
    std::wstring w = d->family.toStdWString();
    // Overwrites the face name from the mapper with the family this font was asked for, so a round
    // trip through LOGFONT keeps the requested name. This must come after ToLogFont.
    wcsncpy(logfont->lfFaceName, w.c_str(), LF_FACESIZE - 1);
    logfont->lfFaceName[LF_FACESIZE - 1] = L'\0';
    return Ok;
}

StringFormat::StringFormat(INT formatFlags, LANGID) : m_flags(formatFlags) {}

StringFormat::StringFormat(const StringFormat* format) {
    // A null source leaves the members at their defaults.
    if (format) *this = *format;
}

const StringFormat* StringFormat::GenericDefault() {
    static const StringFormat format;
    return &format;
}

const StringFormat* StringFormat::GenericTypographic() {
    // The lambda sets the fields before the object becomes const. The typographic mark makes the
    // text layout drop its side padding.
    static const StringFormat format = [] {
        StringFormat f(StringFormatFlagsNoFitBlackBox | StringFormatFlagsLineLimit |
                       StringFormatFlagsNoClip);
        f.m_trimming = StringTrimmingNone;
        f.m_typographic = true;
        return f;
    }();
    return &format;
}

Status StringFormat::SetAlignment(StringAlignment align) {
    m_align = align;
    return Ok;
}

Status StringFormat::SetLineAlignment(StringAlignment align) {
    m_lineAlign = align;
    return Ok;
}

Status StringFormat::SetFormatFlags(INT flags) {
    // Replaces the whole set of flags; a caller that wants to add one must combine it with the
    // current flags first.
    m_flags = flags;
    return Ok;
}

Status StringFormat::SetTrimming(StringTrimming trimming) {
    m_trimming = trimming;
    return Ok;
}

}  // namespace Gdiplus

namespace tzwin {

// The reference points into the font's own state and must not be kept longer than the font.
const QFont& GetQFont(const Gdiplus::Font& font) {
    return Gdiplus::detail::FontPrivate::Of(font).font;
}

}  // namespace tzwin
