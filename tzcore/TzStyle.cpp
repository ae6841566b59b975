/*
 * Loads the list of styles from style.json and the named colours and fonts of the current style
 * from the file that style names, and writes changed colours and fonts back. The constructor reads
 * the list and switches to the default style; ChangeStyle sets m_current first, because
 * LoadColors, LoadFonts and both saves derive their path from it. The getters and setters work on
 * the lists in memory, and only SaveStyleInfo brings changes to disk. No lock guards the members,
 * so callers on several threads must arrange their own exclusion.
 */
#include "TzStyle.h"

#include <cstdio>
#include <cstdlib>

#include <tzbase/Files.h>

#include "TzCfg.h"

namespace {

// "globals" -> section -> list, each of the right kind; null otherwise.
rapidjson::Value* FindList(rapidjson::Value& root, const char* section, const char* list) {
    // Casting const away is allowed because root itself is not const. The returned pointer lies
    // inside the caller's document and lives no longer than it, and SaveList overwrites the list
    // through it.
    rapidjson::Value* globals = const_cast<rapidjson::Value*>(TzCfg::JsonMember(root, "globals"));
    if (!globals || !globals->IsObject()) return nullptr;
    rapidjson::Value* sec = const_cast<rapidjson::Value*>(TzCfg::JsonMember(*globals, section));
    if (!sec || !sec->IsObject()) return nullptr;
    rapidjson::Value* items = const_cast<rapidjson::Value*>(TzCfg::JsonMember(*sec, list));
    if (!items || !items->IsArray()) return nullptr;
    return items;
}

std::string Text(const rapidjson::Value& obj, const char* key) {
    std::string out;
    TzCfg::ReadString(obj, key, out);
    return out;
}

// A text member holding a decimal integer, read as atoi does; 0 when missing or not a string.
long Number(const rapidjson::Value& obj, const char* key) {
    const rapidjson::Value* v = TzCfg::JsonMember(obj, key);
    if (!v || !v->IsString()) return 0;
    return std::strtol(v->GetString(), nullptr, 10);
}

Gdiplus::Color ParseArgb(const std::string& text) {
    // Text without a 0x prefix gives opaque white. The digits are alpha, red, green, blue:
    // '0xFF102030' is opaque with red 0x10, green 0x20 and blue 0x30, the same form SaveColors
    // writes.
    if (text.find("0x") == std::string::npos && text.find("0X") == std::string::npos)
        return Gdiplus::Color(0xFFFFFFFF);
    unsigned long value = std::strtoul(text.c_str(), nullptr, 16);
    return Gdiplus::Color(static_cast<Gdiplus::ARGB>(value & 0xFFFFFFFFul));
}

void SetFaceName(LOGFONTW& font, const std::string& utf8) {
    std::wstring face = TzCfg::UTF8toUNICODE(utf8);
    // One place is kept for the terminator, so a face name longer than LF_FACESIZE - 1 characters
    // is cut to fit the fixed array.
    size_t n = face.size() < LF_FACESIZE - 1 ? face.size() : LF_FACESIZE - 1;
    for (size_t i = 0; i < n; ++i) font.lfFaceName[i] = face[i];
    font.lfFaceName[n] = 0;
}

// The scan is bounded by the array, because a LOGFONTW handed to SetFont may fill lfFaceName
// without a terminator.
std::wstring FaceName(const LOGFONTW& font) {
    size_t n = 0;
    while (n < LF_FACESIZE && font.lfFaceName[n]) ++n;
    return std::wstring(font.lfFaceName, n);
}

// The named colours and fonts are looked up alike: the first entry of a name counts.
template <typename Info>
Info* FindByName(std::vector<Info>& list, const std::string& name) {
    // The pointer leads into the vector itself, so the setters can change the entry in place. It
    // must not be kept across LoadColors or LoadFonts, which empty and refill the lists.
    for (Info& info : list)
        if (info.name == name) return &info;
    return nullptr;
}

// False, with names untouched, when the list is empty.
template <typename Info>
bool AllNames(const std::vector<Info>& list, std::vector<std::string>& names) {
    if (list.empty()) return false;
    names.clear();
    for (const Info& info : list) names.push_back(info.name);
    return true;
}

// False when the list is empty; an unknown name leaves des untouched.
template <typename Info>
bool DesOf(std::vector<Info>& list, const std::string& name, std::string& des) {
    if (list.empty()) return false;
    if (const Info* info = FindByName(list, name)) des = info->des;
    return true;
}
}  // namespace

TzStyle* TzStyle::getInstance() {
    // Built on the first call, which therefore reads the style files. The language makes that
    // construction happen once even when several threads call together, but it protects nothing
    // afterwards.
    static TzStyle m_pInstance;
    return &m_pInstance;
}

TzStyle::TzStyle() {
    LoadDefaultStyle();
}

// An empty result means the name was refused. The loaders and SaveList all treat an empty path as
// failure, so no file is opened for such a style.
std::string TzStyle::ColorFontPath() const {
    TzCfg cfg;
    // The file name comes from style.json: it must stay inside the style folder.
    if (!TzCfg::IsSafeRelativePath(m_current.colorfont)) return std::string();
    return cfg.GetJsonFile(TzCfg::NormalizePath(m_current.colorfont));
}

bool TzStyle::LoadDefaultStyle() {
    TzCfg cfg;
    rapidjson::Document doc;
    if (!TzCfg::ParseJson(cfg.GetJsonFile("style.json"), doc)) return false;
    // Cleared only after the file has parsed, so an unreadable style.json leaves the earlier list
    // in place. A file that parses but lacks the expected members still returns true, with no
    // styles.
    m_styles.clear();
    const rapidjson::Value* globals = TzCfg::JsonMember(doc, "globals");
    if (!globals || !globals->IsObject()) return true;
    std::string def = Text(*globals, "default");
    const rapidjson::Value* styles = TzCfg::JsonMember(*globals, "style");
    if (!styles || !styles->IsArray()) return true;
    for (const rapidjson::Value& item : styles->GetArray()) {
        SKIN_STYLE_INFO info;
        info.name = Text(item, "name");
        info.colorfont = Text(item, "colorfont");
        info.img = Text(item, "img");
        info.des = Text(item, "des");
        m_styles.push_back(info);
        // The member is tested as well as the text, because Text gives an empty string for a
        // missing default and would then match a style without a name. The style is already in
        // m_styles at this point, which ChangeStyle needs to find it. Its result is not passed on:
        // the list of styles counts as loaded even when the colours or fonts are not.
        if (TzCfg::JsonMember(*globals, "default") && info.name == def) {
            m_current = info;
            ChangeStyle(info.name);
        }
    }
    return true;
}

// False only when no styles are loaded. An unknown name returns true and leaves info as it was.
// The loop does not stop at a match, so the last of several styles with one name counts, unlike in
// FindByName.
bool TzStyle::GetStyleInfo(std::string name, SKIN_STYLE_INFO& info) {
    if (m_styles.empty()) return false;
    for (const SKIN_STYLE_INFO& style : m_styles)
        if (style.name == name) info = style;
    return true;
}

// The fonts are read only after the colours succeeded. A failure does not restore the previous
// style: m_current already names the new one, while lists that were not reloaded still hold the
// old entries. An unknown name reloads the files of the current style.
bool TzStyle::ChangeStyle(std::string name) {
    if (!GetStyleInfo(name, m_current)) return false;
    if (!LoadColors()) return false;
    return LoadFonts();
}

bool TzStyle::LoadColors() {
    rapidjson::Document doc;
    std::string path = ColorFontPath();
    if (!path.empty()) tzbase::RemoveStaleTemporaries(path);  // a save a kill cut short
    if (path.empty() || !TzCfg::ParseJson(path, doc)) return false;
    // As with the styles, the old colours go only once the new file has parsed. A file without the
    // colour list leaves the list empty and still counts as loaded.
    m_colors.clear();
    if (rapidjson::Value* items = FindList(doc, "colors", "color")) {
        for (const rapidjson::Value& item : items->GetArray()) {
            SKIN_COLOR_INFO info;
            // An item that is not an object still takes its place in the list, as an entry with no
            // name and the default colour.
            if (item.IsObject()) {
                info.name = Text(item, "name");
                info.colour = ParseArgb(Text(item, "value"));
                info.des = Text(item, "des");
            }
            m_colors.push_back(info);
            // The entry stays in the list and also becomes the answer for unknown names. With
            // several such entries the last one counts; a file without one keeps the default set
            // before.
            if (info.name == "DEFCOLOR") m_defColor = info.colour;
        }
    }
    return true;
}

bool TzStyle::LoadFonts() {
    rapidjson::Document doc;
    std::string path = ColorFontPath();
    if (path.empty() || !TzCfg::ParseJson(path, doc)) return false;
    // The file is parsed a second time here, independently of LoadColors, so this list can be
    // reloaded without touching the colours.
    m_fonts.clear();
    if (rapidjson::Value* items = FindList(doc, "fonts", "font")) {
        for (const rapidjson::Value& item : items->GetArray()) {
            SKIN_FONT_INFO info;
            if (item.IsObject()) {
                info.name = Text(item, "tzfontname");
                info.des = Text(item, "des");
                SetFaceName(info.font, Text(item, "facename"));
                info.font.lfHeight = static_cast<LONG>(Number(item, "height"));
                info.font.lfWidth = static_cast<LONG>(Number(item, "width"));
                info.font.lfWeight = static_cast<LONG>(Number(item, "weight"));
                info.font.lfItalic = static_cast<BYTE>(Number(item, "itatic"));
                info.font.lfUnderline = static_cast<BYTE>(Number(item, "underline"));
                info.font.lfQuality = static_cast<BYTE>(Number(item, "quality"));
                info.font.lfCharSet = static_cast<BYTE>(Number(item, "charset"));
                info.font.lfOutPrecision = static_cast<BYTE>(Number(item, "outprecision"));
                info.font.lfPitchAndFamily = static_cast<BYTE>(Number(item, "pitchandfamily"));
            }
            m_fonts.push_back(info);
            // Works as DEFCOLOR does for colours: GetFont returns this font for a name it does not
            // find.
            if (info.name == "DEFAULT") m_defFont = info.font;
        }
    }
    return true;
}

bool TzStyle::GetAllStyleName(std::vector<std::string>& names) {
    if (m_styles.empty()) return false;
    names.clear();
    for (const SKIN_STYLE_INFO& style : m_styles) names.push_back(style.name);
    return true;
}

// False, with name untouched, while the current style has no name, as when no default could be
// selected at start.
bool TzStyle::GetCurrentStyleName(std::string& name) {
    if (m_current.name.empty()) return false;
    name = m_current.name;
    return true;
}

bool TzStyle::GetAllColorName(std::vector<std::string>& names) {
    return AllNames(m_colors, names);
}

Gdiplus::Color TzStyle::GetColor(std::string name) {
    const SKIN_COLOR_INFO* c = FindByName(m_colors, name);
    return c ? c->colour : m_defColor;
}

// Changes the loaded list only; an unknown name is ignored rather than added. Changing DEFCOLOR
// this way does not change m_defColor, which is set while loading.
void TzStyle::SetColor(std::string name, Gdiplus::Color colour) {
    if (SKIN_COLOR_INFO* c = FindByName(m_colors, name)) c->colour = colour;
}

bool TzStyle::GetColorDes(std::string name, std::string& des) {
    return DesOf(m_colors, name, des);
}

bool TzStyle::GetAllFontName(std::vector<std::string>& names) {
    return AllNames(m_fonts, names);
}

LOGFONTW TzStyle::GetFont(std::string name) {
    const SKIN_FONT_INFO* f = FindByName(m_fonts, name);
    return f ? f->font : m_defFont;
}

void TzStyle::SetFont(std::string name, const LOGFONTW& font) {
    if (SKIN_FONT_INFO* f = FindByName(m_fonts, name)) f->font = font;
}

bool TzStyle::GetFontDes(std::string name, std::string& des) {
    return DesOf(m_fonts, name, des);
}

// Colours and fonts share one file, and each save reads it again before replacing its own list, so
// the second keeps what the first wrote. When the fonts fail, the colours may already be on disk.
bool TzStyle::SaveStyleInfo(bool saveColors, bool saveFonts) {
    if (saveColors && !SaveColors()) return false;
    if (saveFonts && !SaveFonts()) return false;
    return true;
}

namespace {
// Puts list into globals/section/key of the colour-and-font file, keeping the rest of it; a file
// that does not parse is replaced by one holding only that list. False when the file parses but
// lacks the section, or when it could not be written.
bool SaveList(const std::string& path, const char* section, const char* key,
              const rapidjson::Value& list) {
    if (path.empty()) return false;
    rapidjson::Document doc;
    auto& alloc = doc.GetAllocator();
    if (TzCfg::ParseJson(path, doc)) {
        rapidjson::Value* items = FindList(doc, section, key);
        if (!items) return false;
        // A deep copy is needed because list belongs to the allocator of the caller's document,
        // while this document must own everything it holds.
        items->CopyFrom(list, alloc);
    } else {
        rapidjson::Value copy(list, alloc);
        rapidjson::Value sec(rapidjson::kObjectType);
        // StringRef stores the pointer without copying the text, so section and key must outlive
        // doc; both callers pass literals. AddMember moves its value, so copy, sec and globals are
        // null after they are added, and the tree has to be built from the inside out.
        sec.AddMember(rapidjson::StringRef(key), copy, alloc);
        rapidjson::Value globals(rapidjson::kObjectType);
        globals.AddMember(rapidjson::StringRef(section), sec, alloc);
        doc.SetObject();
        doc.AddMember("globals", globals, alloc);
    }
    return TzCfg::PutJson(path, doc, true);
}
}  // namespace

bool TzStyle::SaveColors() {
    // An empty list is refused, so a style whose colours never loaded cannot wipe the list in the
    // file.
    if (m_colors.empty()) return false;
    rapidjson::Document doc;
    auto& alloc = doc.GetAllocator();
    rapidjson::Value list(rapidjson::kArrayType);
    for (const SKIN_COLOR_INFO& c : m_colors) {
        char value[16];
        // Ten characters and the terminator fit the 16 bytes. Alpha comes first and each part
        // takes two digits, so opaque red becomes '0xFFFF0000' and ParseArgb reads the same colour
        // back.
        std::snprintf(value, sizeof(value), "0x%02X%02X%02X%02X", c.colour.GetA(), c.colour.GetR(),
                      c.colour.GetG(), c.colour.GetB());
        rapidjson::Value item(rapidjson::kObjectType);
        item.AddMember("name", TzCfg::ToValue(c.name, alloc), alloc);
        item.AddMember("value", TzCfg::ToValue(value, alloc), alloc);
        item.AddMember("des", TzCfg::ToValue(c.des, alloc), alloc);
        list.PushBack(item, alloc);
    }
    return SaveList(ColorFontPath(), "colors", "color", list);
}

bool TzStyle::SaveFonts() {
    if (m_fonts.empty()) return false;
    rapidjson::Document doc;
    auto& alloc = doc.GetAllocator();
    rapidjson::Value list(rapidjson::kArrayType);
    for (const SKIN_FONT_INFO& f : m_fonts) {
        const LOGFONTW& lf = f.font;
        rapidjson::Value item(rapidjson::kObjectType);
        item.AddMember("tzfontname", TzCfg::ToValue(f.name, alloc), alloc);
        // The member names, 'itatic' included, must stay the ones LoadFonts looks up, or the value
        // is lost on the next load.
        item.AddMember("facename", TzCfg::ToValue(TzCfg::UNICODEtoUTF8(FaceName(lf)), alloc),
                       alloc);
        item.AddMember("height", TzCfg::ToValue(static_cast<int32_t>(lf.lfHeight), alloc), alloc);
        item.AddMember("width", TzCfg::ToValue(static_cast<int32_t>(lf.lfWidth), alloc), alloc);
        item.AddMember("weight", TzCfg::ToValue(static_cast<int32_t>(lf.lfWeight), alloc), alloc);
        item.AddMember("itatic", TzCfg::ToValue(static_cast<int32_t>(lf.lfItalic), alloc), alloc);
        item.AddMember("underline", TzCfg::ToValue(static_cast<int32_t>(lf.lfUnderline), alloc),
                       alloc);
        item.AddMember("quality", TzCfg::ToValue(static_cast<int32_t>(lf.lfQuality), alloc), alloc);
        item.AddMember("charset", TzCfg::ToValue(static_cast<int32_t>(lf.lfCharSet), alloc), alloc);
        item.AddMember("outprecision",
                       TzCfg::ToValue(static_cast<int32_t>(lf.lfOutPrecision), alloc), alloc);
        item.AddMember("pitchandfamily",
                       TzCfg::ToValue(static_cast<int32_t>(lf.lfPitchAndFamily), alloc), alloc);
        item.AddMember("des", TzCfg::ToValue(f.des, alloc), alloc);
        list.PushBack(item, alloc);
    }
    return SaveList(ColorFontPath(), "fonts", "font", list);
}
