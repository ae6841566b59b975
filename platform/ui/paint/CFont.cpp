/*
 * Builds a font description from the creation arguments and turns it into a registered font record
 * for a CFont to own. The member creators end in CFont::CreateFontIndirect, which attaches the
 * handle from the global CreateFontIndirectW. That function keeps the description and the QFont
 * mapped from it in one record, so GetLogFont and GetQFont read back the same font without mapping
 * it again.
 */
#include <tzwin/CFont.h>

#include <tzwin/private/QtFontMapper.h>
#include <tzwin/private/QtPaint.h>

#include "GdiObjectData.h"

#include <cstring>
#include <cwchar>

using tzwin::detail::GdiObjectData;

CFont* CFont::FromHandle(HFONT hFont) {
    // One look-up: selecting an object hands back the old one through here on every call.
    GdiObjectData* d = GdiObjectData::Lookup(hFont, OBJ_FONT);
    return d ? static_cast<CFont*>(d->Wrapper()) : nullptr;
}

// A null description yields a null handle, which Attach refuses before it lets go of the font
// already held.
BOOL CFont::CreateFontIndirect(const LOGFONTW* lpLogFont) {
    return Attach(::CreateFontIndirectW(lpLogFont));
}

BOOL CFont::CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, CDC* pDC) {
    LOGFONTW lf{};
    lf.lfHeight = nPointSize;
    lf.lfCharSet = DEFAULT_CHARSET;
    if (lpszFaceName) wcsncpy(lf.lfFaceName, lpszFaceName, LF_FACESIZE - 1);
    return CreatePointFontIndirect(&lf, pDC);
}

// The resolution is 96 whatever the device context. Adding 360, half the divisor, rounds to the
// nearest pixel: 120 (12 points) gives (11520 + 360) / 720 = 16, stored as -16.
BOOL CFont::CreatePointFontIndirect(const LOGFONTW* lpLogFont, CDC*) {
    if (!lpLogFont) return FALSE;
    LOGFONTW lf = *lpLogFont;
    // Tenths of a point at 96 dots per inch to a negative (character) height in pixels.
    lf.lfHeight = -static_cast<LONG>((static_cast<long>(lf.lfHeight) * 96 + 360) / 720);
    return CreateFontIndirect(&lf);
}

BOOL CFont::CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight,
                       BYTE bItalic, BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet,
                       BYTE nOutPrecision, BYTE nClipPrecision, BYTE nQuality, BYTE nPitchAndFamily,
                       LPCTSTR lpszFacename) {
    LOGFONTW lf{};
    lf.lfHeight = nHeight;
    lf.lfWidth = nWidth;
    lf.lfEscapement = nEscapement;
    lf.lfOrientation = nOrientation;
    lf.lfWeight = nWeight;
    lf.lfItalic = bItalic;
    lf.lfUnderline = bUnderline;
    lf.lfStrikeOut = cStrikeOut;
    lf.lfCharSet = nCharSet;
    lf.lfOutPrecision = nOutPrecision;
    lf.lfClipPrecision = nClipPrecision;
    lf.lfQuality = nQuality;
    lf.lfPitchAndFamily = nPitchAndFamily;
    // At most LF_FACESIZE - 1 characters are copied, so the zeroed structure supplies the
    // terminator.
    if (lpszFacename) wcsncpy(lf.lfFaceName, lpszFacename, LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}

int CFont::GetLogFont(LOGFONTW* pLogFont) const {
    return GetObject(sizeof(LOGFONTW), pLogFont) ? TRUE : FALSE;
}

// Without a live font attached, the stock GUI font stands in.
QFont tzwin::GetQFont(const CFont& font) {
    if (GdiObjectData* d = GdiObjectData::Lookup(font.m_hObject, OBJ_FONT)) return d->font;
    return GdiObjectData::Stock(DEFAULT_GUI_FONT)->font;
}

HFONT CreateFontIndirectW(const LOGFONTW* lpLogFont) {
    if (!lpLogFont) return nullptr;
    GdiObjectData* d = GdiObjectData::Create(OBJ_FONT);
    d->logFont = *lpLogFont;
    // The face name may arrive without its terminating zero.
    d->logFont.lfFaceName[LF_FACESIZE - 1] = L'\0';
    d->font = tzwin::QtFontMapper::FromLogFont(d->logFont);
    return static_cast<HFONT>(d->Handle());
}
