/*
 * Declares the single style object through which callers pick a style, look up its colours and
 * fonts by name, change them and save them. Construction is private, so getInstance is the way in
 * and the first use loads the default style. Colours and fonts are returned by value, so a changed
 * copy counts only after SetColor or SetFont.
 */
#pragma once

#include <string>
#include <vector>

#include <tzbase/Windows.h>

struct TzCoreTestAccess;

// One named colour of the current style.
struct SKIN_COLOR_INFO {
    std::string name;
    Gdiplus::Color colour{0xFFFFFFFF};
    std::string des;
};

// One named font of the current style.
struct SKIN_FONT_INFO {
    std::string name;
    LOGFONTW font{};
    std::string des;
};

// The styles of the skin (style.json) and the named colours and fonts of the current one.
class TzStyle {
public:
    struct SKIN_STYLE_INFO {
        std::string name;
        std::string des;
        // Name of the colour-and-font file, checked by ColorFontPath before use.
        std::string colorfont;
        std::string img;
    };

    static TzStyle* getInstance();
    ~TzStyle() = default;

    bool ChangeStyle(std::string name);
    bool GetAllStyleName(std::vector<std::string>& names);
    bool GetCurrentStyleName(std::string& name);
    bool GetAllColorName(std::vector<std::string>& names);
    Gdiplus::Color GetColor(std::string name);
    void SetColor(std::string name, Gdiplus::Color colour);
    bool GetColorDes(std::string name, std::string& des);
    bool GetAllFontName(std::vector<std::string>& names);
    LOGFONTW GetFont(std::string name);
    void SetFont(std::string name, const LOGFONTW& font);
    bool GetFontDes(std::string name, std::string& des);
    bool SaveStyleInfo(bool saveColors, bool saveFonts);

private:
    friend struct TzCoreTestAccess;
    TzStyle();
    bool LoadDefaultStyle();
    bool GetStyleInfo(std::string name, SKIN_STYLE_INFO& info);
    bool LoadColors();
    bool LoadFonts();
    bool SaveColors();
    bool SaveFonts();
    std::string ColorFontPath() const;

    std::vector<SKIN_STYLE_INFO> m_styles;
    // Decides which file is loaded and saved, so it must change before the lists are reloaded.
    SKIN_STYLE_INFO m_current;
    std::vector<SKIN_COLOR_INFO> m_colors;
    // Returned for unknown names; opaque white until a file supplies DEFCOLOR.
    Gdiplus::Color m_defColor{0xFFFFFFFF};
    std::vector<SKIN_FONT_INFO> m_fonts;
    LOGFONTW m_defFont{};
};
