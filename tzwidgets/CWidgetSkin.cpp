/*
 * Reads fonts, colours and image paths from the configuration and replaces unusable values with
 * defaults. Fonts fall back in steps, from FontStyle to StdFont to the built-in font, so callers
 * get a font with a face name and a height. DrawLabel draws text with such a font and restores the
 * DC afterwards.
 */
#include "CWidgetSkin.h"

#include "CImageOpt.h"

#include <TzCfg.h>
#include <TzStyle.h>

#include <tzwin/CDC.h>
#include <tzwin/CFont.h>

#include <cwchar>

namespace {

LOGFONTW Fallback() {
    LOGFONTW lf{};
    // A negative height means character height in pixels, without the internal leading.
    lf.lfHeight = -12;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    // The structure was zeroed, so stopping one short of the field leaves the name terminated.
    std::wcsncpy(lf.lfFaceName, L"Microsoft YaHei", LF_FACESIZE - 1);
    return lf;
}

bool Usable(const LOGFONTW& lf) {
    return lf.lfFaceName[0] != 0 && lf.lfHeight != 0;
}

}  // namespace

LOGFONTW CWidgetSkin::StdFont() {
    LOGFONTW lf = TzStyle::getInstance()->GetFont("PLUG_STDFONT");
    return Usable(lf) ? lf : Fallback();
}

LOGFONTW CWidgetSkin::FontStyle(int n) {
    TzCfg cfg;
    LOGFONTW lf = cfg.GetFontStyle(static_cast<EmFontStyle>(n));
    return Usable(lf) ? lf : StdFont();
}

COLORREF CWidgetSkin::SkinColor(const char* name, COLORREF fallback) {
    TzCfg cfg;
    COLORREF c = cfg.GetColor(name);
    // GetColor answers 0 for an unknown name; black is never a skin background, so 0 means unset.
    return c == 0 ? fallback : c;
}

std::string CWidgetSkin::ImagePath(const std::string& relative) {
    const std::string path = TzCfg::NormalizePath(relative);
    if (path.empty() || path[0] == '/') return path;
    const bool listed = path.compare(0, 5, "skin/") == 0;
    // "img/a.png" becomes "skin/img/a.png" under the configuration folder, while "skin/img0/a.png"
    // is appended as it is. No separator is inserted, so the folder is expected to end with one.
    return TzCfg().GetCfgDirectory() + (listed ? "" : "skin/") + path;
}

Gdiplus::Image* CWidgetSkin::SkinImage(const std::string& relative) {
    const std::string path = ImagePath(relative);
    return path.empty() ? nullptr : CImageOpt::AddImage(path);
}

COLORREF CWidgetSkin::FromRgb(const TRgbColor& c) {
    return RGB(c.red, c.green, c.blue);
}

Gdiplus::Color CWidgetSkin::ToGdi(COLORREF c, BYTE alpha) {
    return Gdiplus::Color(alpha, GetRValue(c), GetGValue(c), GetBValue(c));
}

void CWidgetSkin::DrawLabel(CDC* pDC, const CString& text, const LOGFONTW& font, COLORREF colour,
                            CRect rect, UINT format) {
    if (text.IsEmpty()) return;
    CFont f;
    f.CreateFontIndirect(&font);
    CFont* old = pDC->SelectObject(&f);
    int oldMode = pDC->SetBkMode(TRANSPARENT);
    COLORREF oldColour = pDC->SetTextColor(colour);
    pDC->DrawText(text, &rect, format | DT_NOPREFIX);
    pDC->SetTextColor(oldColour);
    pDC->SetBkMode(oldMode);
    // The font must leave the DC before f is destroyed at the end of the function.
    pDC->SelectObject(old);
}
