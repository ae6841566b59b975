// Looks the controls take from the skin (through tzcore) and the defaults they use when the skin
// has none. Every control reads its defaults here, so the look lives in one place.
#pragma once

#include <tzbase/Windows.h>
#include <tzwin/Gdiplus.h>

#include <string>

struct TRgbColor;
class CDC;

class CWidgetSkin {
public:
    // The controls' standard font ("PLUG_STDFONT" of the style), or a 12-pixel UI font.
    static LOGFONTW StdFont();
    // Font style n of the skin (TzCfg::GetFontStyle), or the standard font when it has none.
    static LOGFONTW FontStyle(int n);
    // A named colour of the skin, or fallback when the skin does not name it.
    static COLORREF SkinColor(const char* name, COLORREF fallback);
    // The file of a skin image: a path of the image lists (img.json, img0.json: "skin/img0/...")
    // is relative to the configuration folder cfg/, the short form windows name ("img0/...",
    // "img/...") to the skin folder cfg/skin/; an absolute path stays; empty when unset.
    static std::string ImagePath(const std::string& relative);
    // The image of that skin path (ImagePath) from the shared cache, one reference taken for the
    // caller to give back with CImageOpt::DelImage; null when the path is unset or unreadable.
    static Gdiplus::Image* SkinImage(const std::string& relative);

    static COLORREF FromRgb(const TRgbColor& c);
    static Gdiplus::Color ToGdi(COLORREF c, BYTE alpha = 255);

    // Draws text in one line with the given font, colour and DrawText format.
    static void DrawLabel(CDC* pDC, const CString& text, const LOGFONTW& font, COLORREF colour,
                          CRect rect, UINT format);

    // Defaults shared by several controls.
    static constexpr COLORREF kWhite = 0xFFFFFF;
    static constexpr COLORREF kBlack = 0x000000;
    static constexpr COLORREF kDisabledText = 0x77856A;
    static constexpr COLORREF kFrame = 0xE6E0DC;
    static constexpr COLORREF kFrameHot = 0xBB6306;
    static constexpr COLORREF kAccent = 0xF58F1A;  // OK buttons, selection marks
    static constexpr COLORREF kAccentHover = 0xFFA32E;
    static constexpr COLORREF kAccentPressed = 0xE17B06;
    static constexpr COLORREF kDisabledFill = 0xCCCCCC;
    static constexpr COLORREF kPopupTitle = 0xF4F1EF;      // popup title band
    static constexpr COLORREF kPopupTitleText = 0x333333;  // text on the title band
    static constexpr COLORREF kPopupBorder = 0xC8C2BE;
    static constexpr COLORREF kHint = 0x8C8C8C;
};
