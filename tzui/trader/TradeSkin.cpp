/*
 * Loads the trade windows' fonts, colours, numbers and lists from a skin file into one in-memory
 * store. LoadTradeSkinConfig walks four key tables, reads each key with its default, parses the
 * text and replaces the store in one step. Font, Color, Int and List then look values up by
 * section and key without touching the file, so a key outside the tables gives zero or an empty
 * list even when the file has it. The store has no lock: loading and reading must not overlap on
 * different threads.
 */
#include "TradeSkin.h"

#include <cstdlib>
#include <cstring>
#include <fstream>

#include <tzbase/CodePage.h>
#include <tzbase/IniFile.h>

#include "TradeTexts.h"

namespace {

// Read by ParseFont as height 10, width 0, weight 100, no underline, then the face.
constexpr const char* kDefaultFont = "10,0,100,0,Microsoft Yahei";
constexpr const char* kWhite = "255,255,255";
constexpr const char* kRed = "255,0,0";

struct Key {
    const char* section;
    const char* key;
    const char* defaultValue;
};
// Numbers have their own row type because GetPrivateProfileIntA takes its default as an int.
struct IntKey {
    const char* section;
    const char* key;
    int defaultValue;
};

// A font that a page asks for must have a row here, as CTraderPage's QueryButtonFont and font2 do;
// otherwise TradeSkin::Font returns a zeroed LOGFONTW.
const std::vector<Key>& FontKeys() {
    static const std::vector<Key> keys = {
        {"TradeSystem", "NormalFont", kDefaultFont},
        {"TradeSystem", "LoginFont", kDefaultFont},
        {"TradeSystem", "ForgetTxtFont", kDefaultFont},
        {"TradeSystem", "LoginToolTipTxtFont", kDefaultFont},
        {"TradeSystem", "ConfirmBtnFont", kDefaultFont},
        {"TradeSystem", "AppBarTxtFont", kDefaultFont},
        {"TradeSystem", "QueryButtonFont", kDefaultFont},
        {"TabVeneerBar", "font1", kDefaultFont},
        {"TabVeneerBar", "font2", kDefaultFont},
        {"TabVeneerBar", "font3", kDefaultFont},
        {"TabVeneerBar", "font4", kDefaultFont},
        {"TabVeneerBar", "font5", kDefaultFont},
        {"TabListArea", "TabFont", kDefaultFont},
        {"InOutGold", "BalanceNameBtnFont", kDefaultFont},
        {"InOutGold", "BalanceDataBtnFont", kDefaultFont},
        {"InOutGold", "DynamicRightsNameBtnFont", kDefaultFont},
        {"InOutGold", "DynamicRightsDataBtnFont", kDefaultFont},
        {"InOutGold", "NormalBtnFont", kDefaultFont},
    };
    return keys;
}

// Callers must look a colour up with exactly these letters, odd spellings included, since the map
// compares them one by one.
const std::vector<Key>& ColorKeys() {
    static const std::vector<Key> keys = {
        {"TradePorxySetting", "PorxySettingTxtNormal", kRed},
        {"TradePorxySetting", "PorxySettingTxtHover", kRed},
        {"TradePorxySetting", "PorxySettingBkNormal", kRed},
        {"TradePorxySetting", "PorxySettingBkHover", kRed},
        {"TradeSystem", "CancelBtnTxtNormal", kRed},
        {"TradeSystem", "CancelBtnTxtHover", kRed},
        {"TradeSystem", "CancelBtnBkNormal", kRed},
        {"TradeSystem", "CancelBtnBkHover", kRed},
        {"TradeSystem", "CancelBtnBorderNormal", kRed},
        {"TradeSystem", "CancelBtnDisableBorder", kRed},
        {"TradeSystem", "CancelBtnDisableTxt", kRed},
        {"TradeSystem", "CancelBtnNormalBorder", kRed},
        {"TradeSystem", "CancelBtnHoverBorder", kRed},
        {"TradeSystem", "ForgetTxtClr", kWhite},
        {"TradeSystem", "ForgetTxtClrHot", kWhite},
        {"TradeSystem", "LoginBtnTxt", kWhite},
        {"TradeSystem", "LoginBtnBkNomal", kWhite},
        {"TradeSystem", "LoginToolTipTxt", kWhite},
        {"TradeSystem", "LoginBtnBkHover", kWhite},
        {"TradeSystem", "LoginBtnBkPress", kWhite},
        {"TradeSystem", "DropDownListNormal", kWhite},
        {"TradeSystem", "DropDownListSel", kWhite},
        {"TradeSystem", "DropDownListBorder", kWhite},
        {"TradeSystem", "DropDownListHover", kWhite},
        {"TradeSystem", "DropDownListTxtNormal", kWhite},
        {"TradeSystem", "DropDownListTxtSel", kWhite},
        {"TradeSystem", "AppBarBorder", kWhite},
        {"TradeSystem", "AppBarFirstLevelItemBk", kWhite},
        {"TradeSystem", "AppBarSecondLevelItemBk", kWhite},
        {"TradeSystem", "AppBarSecondLevelItemBkHot", kWhite},
        {"TradeSystem", "AppBarSecondLevelItemBkPres", kWhite},
        {"TradeSystem", "AppbarTxtHot", kWhite},
        {"TradeSystem", "AppbarSelectTxtClr", kWhite},
        {"TradeSystem", "TitleBarBorder", "2,0,255"},
        {"TabVeneerBar", "AppBarSecondLevelItemBkPres", kWhite},
        {"TabListArea", "StopBtnNormal", kWhite},
        {"TabListArea", "StopBtnHover", kWhite},
        {"TabListArea", "StopBtnPres", kWhite},
        {"TabListArea", "StopBtnDisable", kWhite},
        {"TabListArea", "StopBtnTxtNormal", kWhite},
        {"TabListArea", "StopBtnTxtHover", kWhite},
        {"TabListArea", "StopBtnTxtPres", kWhite},
        {"TabListArea", "StopBtnTxtDisable", kWhite},
        {"TradeSystem", "GridLineColor", kWhite},
    };
    return keys;
}

const std::vector<IntKey>& IntKeys() {
    static const std::vector<IntKey> keys = {
        {"TradePorxySetting", "ProxyCheckerLeftMargin", 15},
        {"TradePorxySetting", "ProxyCheckerLeftInterval", 15},
        {"TradePorxySetting", "ProxyCheckerTopMargin", 15},
        {"TradePorxySetting", "ProcxyInterval2", 15},
        {"TradePorxySetting", "ProcxyInterval3", 15},
        {"TradePorxySetting", "ProcxyBtnRightMargin", 15},
        {"TradePorxySetting", "ProcxyBtnBttomMargin", 15},
        {"TradeSystem", "DropDownListItemHight", 15},
        {"TradeSystem", "AppBarWidth", 15},
        {"TradeSystem", "BtnWidth", 15},
        {"TradeSystem", "BtnHight", 15},
        {"TabVeneerBar", "LockBtnWidth", 15},
        {"TabVeneerBar", "LockBtnHight", 15},
        {"TabVeneerBar", "IntervalLock", 15},
        {"TabVeneerBar", "OpenBtnWidth", 15},
        {"TabVeneerBar", "OpenBtnHight", 15},
        {"TabVeneerBar", "IntervalOpen", 15},
        {"TabListArea", "BtnRightMargin", 15},
        {"TabListArea", "StopBtnWidth", 15},
        {"TabListArea", "Hight", 15},
        {"TabListArea", "AllCloseBtnWidth", 15},
        {"TabListArea", "Close13BtnWidth", 15},
        {"TabListArea", "Close12BtnWidth", 15},
        {"TabListArea", "Interval", 15},
        {"TabVeneerBar", "AuTDMaxNumHand", 1000},
        {"TabVeneerBar", "AgTDMaxNumHand", 2000},
        {"TabVeneerBar", "mAuTDMaxNumHand", 2000},
    };
    return keys;
}

const std::vector<Key>& ListKeys() {
    // A list key that the file lacks gives an empty list (not a column titled with the colour
    // default).
    static const std::vector<Key> keys = {
        {"TabListArea", "PositionColName", ""},
        {"TabListArea", "OrderColNames", ""},
        {"TabListArea", "TradeColNames", ""},
        {"TabListArea", "HistoryOrderColNames", ""},
        {"TabListArea", "HistoryTradeColNames", ""},
        {"TabListArea", "HistoryInOutMoneyColNames", ""},
        {"TabListArea", "HistoryMoneyChangeColNames", ""},
    };
    return keys;
}

struct Values {
    std::map<std::string, LOGFONTW> fonts;
    std::map<std::string, COLORREF> colors;
    std::map<std::string, int> ints;
    std::map<std::string, std::vector<std::string>> lists;
};

Values& Store() {
    static Values values;
    return values;
}

std::string Name(const std::string& section, const std::string& key) {
    // The section is part of the map key because names repeat: AppBarSecondLevelItemBkPres stands
    // under both TradeSystem and TabVeneerBar.
    return section + "/" + key;
}

// size counts the terminator, so a longer value is cut: 64 leaves 63 bytes, 256 leaves 255.
std::string ReadString(const char* section, const char* key, const char* defaultValue, DWORD size,
                       const std::string& path) {
    std::string buffer(size, '\0');
    DWORD n =
        GetPrivateProfileStringA(section, key, defaultValue, buffer.data(), size, path.c_str());
    buffer.resize(n);
    return buffer;
}

}  // namespace

// The order is height, width, weight, underline, face: "-12,0,400,1,Arial" gives height -12,
// weight 400, an underline and Arial.
LOGFONTW TradeSkin::ParseFont(const std::string& value) {
    LOGFONTW font;
    std::memset(&font, 0, sizeof font);
    const std::vector<std::string> f = SplitSkinList(value, ',');
    // Fields the value lacks stay zero (an empty face).
    auto number = [&](size_t i) { return i < f.size() ? std::atoi(f[i].c_str()) : 0; };
    font.lfHeight = number(0);
    font.lfWidth = number(1);
    font.lfWeight = number(2);
    font.lfUnderline = number(3) == 1 ? 1 : 0;
    if (f.size() > 4) {
        // Cut after the conversion, so the limit counts wide characters and no two-byte GBK
        // character is split; 31 leave room for the terminator.
        std::wstring face = tzbase::GbkToWide(f[4]).substr(0, LF_FACESIZE - 1);
        std::wmemcpy(font.lfFaceName, face.c_str(), face.size() + 1);
    }
    return font;
}

COLORREF TradeSkin::ParseColor(const std::string& value) {
    // C notation per number; components the value lacks are 0.
    int part[3] = {0, 0, 0};
    const char* p = value.c_str();
    for (int i = 0; i < 3 && *p; ++i) {
        char* end = nullptr;
        // Base 0 takes decimal, 0x hexadecimal and leading-0 octal, and the mask keeps the low
        // byte: "10,0x20,300" gives 10, 32 and 44.
        part[i] = (int)(std::strtol(p, &end, 0) & 0xFF);
        // Where no number stands, end equals p and the part is 0; ",5,6" thus gives 0, 5, 6.
        p = end;
        while (*p == ' ') ++p;
        // Anything but a comma ends the parse and leaves the remaining parts 0: "10;20;30" gives
        // 10, 0, 0.
        if (*p != ',') break;
        ++p;
    }
    return RGB(part[0], part[1], part[2]);
}

LOGFONTW TradeSkin::Font(const std::string& section, const std::string& key) {
    auto it = Store().fonts.find(Name(section, key));
    if (it != Store().fonts.end()) return it->second;
    LOGFONTW zero;
    std::memset(&zero, 0, sizeof zero);
    return zero;
}

// An unknown key gives 0, which is black and cannot be told from a stored black.
COLORREF TradeSkin::Color(const std::string& section, const std::string& key) {
    auto it = Store().colors.find(Name(section, key));
    return it == Store().colors.end() ? 0 : it->second;
}

// An unknown key, or any key before the first load, gives 0 and not the table's default, which is
// applied while loading.
int TradeSkin::Int(const std::string& section, const std::string& key) {
    auto it = Store().ints.find(Name(section, key));
    return it == Store().ints.end() ? 0 : it->second;
}

// The reference points into the store; Reset or a new load invalidates it, so a caller that keeps
// a list copies it.
const std::vector<std::string>& TradeSkin::List(const std::string& section,
                                                const std::string& key) {
    // Static, so that the reference returned for an unknown key stays valid.
    static const std::vector<std::string> kEmpty;
    auto it = Store().lists.find(Name(section, key));
    return it == Store().lists.end() ? kEmpty : it->second;
}

void TradeSkin::Reset() {
    Store() = Values();
}

// Returns 1 whatever the file holds; missing keys take their defaults, so the result does not tell
// whether the file was found.
int LoadTradeSkinConfig(const std::string& path) {
    Values values;
    for (const Key& k : FontKeys())
        values.fonts[Name(k.section, k.key)] =
            TradeSkin::ParseFont(ReadString(k.section, k.key, k.defaultValue, 64, path));
    // Set after the loop, which would otherwise overwrite it; the file's height for font3 is
    // ignored while its width, weight, underline and face count. A negative lfHeight asks for
    // character height instead of cell height.
    values.fonts[Name("TabVeneerBar", "font3")].lfHeight = -14;
    for (const Key& k : ColorKeys())
        values.colors[Name(k.section, k.key)] =
            TradeSkin::ParseColor(ReadString(k.section, k.key, k.defaultValue, 64, path));
    for (const IntKey& k : IntKeys())
        values.ints[Name(k.section, k.key)] =
            (int)GetPrivateProfileIntA(k.section, k.key, k.defaultValue, path.c_str());
    for (const Key& k : ListKeys())
        values.lists[Name(k.section, k.key)] =
            SplitSkinList(ReadString(k.section, k.key, k.defaultValue, 256, path), '|');
    // The store changes only here, once all four tables are read, and nothing of an earlier skin
    // survives.
    Store() = std::move(values);
    return 1;
}

int LoadTradeSkinConfig() {
    // Beside the program; the shipped file stands in the configuration folder.
    const std::string beside = GetModuleDir() + "skin.ini";
    // Opened just to learn whether the file beside the program can be read; the loader then reads
    // by path.
    std::ifstream probe(beside);
    return LoadTradeSkinConfig(probe ? beside : GetModuleDir() + "cfg/skin.ini");
}
