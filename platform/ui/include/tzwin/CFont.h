// A font described by a LOGFONTW. Windows face names are mapped to installed fonts by FontMapper;
// the record itself is kept as given, all fields included.
#pragma once

#include <tzwin/CGdiObject.h>

class CDC;

class CFont : public CGdiObject {
public:
    CFont() = default;

    static CFont* FromHandle(HFONT hFont);
    operator HFONT() const { return (HFONT)m_hObject; }

    BOOL CreateFontIndirect(const LOGFONTW* lpLogFont);
    // nPointSize in tenths of a point, at 96 dots per inch.
    BOOL CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, CDC* pDC = nullptr);
    // lfHeight of lpLogFont in tenths of a point.
    BOOL CreatePointFontIndirect(const LOGFONTW* lpLogFont, CDC* pDC = nullptr);
    BOOL CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight,
                    BYTE bItalic, BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet,
                    BYTE nOutPrecision, BYTE nClipPrecision, BYTE nQuality, BYTE nPitchAndFamily,
                    LPCTSTR lpszFacename);
    int GetLogFont(LOGFONTW* pLogFont) const;
};

HFONT CreateFontIndirectW(const LOGFONTW* lpLogFont);
inline HFONT CreateFontIndirect(const LOGFONTW* lpLogFont) {
    return CreateFontIndirectW(lpLogFont);
}
