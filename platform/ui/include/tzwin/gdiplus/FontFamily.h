// A font family by name; Windows names map to installed fonts (FontMapper).
#pragma once

#include <tzwin/gdiplus/GdiplusTypes.h>

#include <QString>

namespace Gdiplus {

class FontCollection;

class FontFamily {
public:
    FontFamily();
    explicit FontFamily(const WCHAR* name, const FontCollection* fontCollection = nullptr);
    FontFamily* Clone() const { return new FontFamily(*this); }

    static const FontFamily* GenericSansSerif();
    static const FontFamily* GenericSerif();
    static const FontFamily* GenericMonospace();

    // The name as given.
    Status GetFamilyName(WCHAR name[LF_FACESIZE], LANGID language = 0) const;
    BOOL IsAvailable() const { return !m_name.isNull(); }
    Status GetLastStatus() const { return m_status; }

    const QString& GetName() const { return m_name; }

private:
    QString m_name;
    Status m_status = Ok;
};

}  // namespace Gdiplus
