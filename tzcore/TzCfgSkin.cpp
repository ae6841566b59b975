/*
 * Loads the look of the program, that is sizes, fonts, image paths and colours, from several JSON
 * files into one guarded record and answers lookups with copies. LoadLayout reads the sizes and
 * fonts from a file named by the caller; LoadSkinFiles reads the image and colour files, whose
 * names are fixed. Tables of member names and pointers to members drive most of the image and
 * style reading. A single value missing from a file keeps what was stored before, whereas a list
 * found in a file replaces the stored list. List entries are addressed by their position in the
 * file, so the readers keep a place even for malformed elements.
 */
#include "TzCfgSkin.h"

#include <cstdlib>

#include "CodePageText.h"
#include "TzCfgJson.h"
#include "TzCfgPaths.h"
#include "TzGuarded.h"

namespace {
// All skin data shares this one record and so one lock. Reset replaces it whole, so a field added
// here is reset without further code.
struct SkinStore {
    TMainFrame mainFrame;
    TPopUpBox popUpBox;
    TButtonInfo button;
    TInputBox inputBox;
    TControls controls;
    std::vector<LOGFONTW> fonts;
    TTzImgInfo img;
    TTzImgInfoNew img0;
    std::vector<TTabStyle> tabStyles;
    std::vector<TEditStyle> editStyles;
    std::map<std::string, std::string> colors;
};

// A function-local static is built at first use, so it is ready even for a call made while other
// static objects are still being set up.
TzGuarded<SkinStore>& Store() {
    static TzGuarded<SkinStore> store;
    return store;
}

// Accepts a null obj, so callers can pass the result of JsonObject straight in: an absent group
// then leaves its fields as they are.
void ReadIntAt(const rapidjson::Value* obj, const char* key, int& out) {
    if (!obj) return;
    // Starts from the present value, because ReadInt leaves v alone when the member is absent or
    // of another type and v is written back in either case.
    int32_t v = out;
    TzCfgJson::ReadInt(*obj, key, v);
    out = v;
}

// For the one-byte fields of LOGFONTW. An absent member, a string or a number beyond the 32-bit
// int range leaves out as it is.
void ReadByte(const rapidjson::Value& obj, const char* key, BYTE& out) {
    const rapidjson::Value* v = TzCfgJson::JsonMember(obj, key);
    if (!v) return;
    if (v->IsInt())
        out = static_cast<BYTE>(v->GetInt() & 0xFF);
    else if (v->IsBool())
        out = 0;
}

void ReadLong(const rapidjson::Value& obj, const char* key, LONG& out) {
    // ReadInt needs an int32_t reference and LONG is another type, so the value goes through a
    // local. The sign survives, which matters for font heights such as -12.
    int32_t v = static_cast<int32_t>(out);
    TzCfgJson::ReadInt(obj, key, v);
    out = v;
}

// Turns the name of a font weight into its number. The comparison is exact and minds case:
// "FW_BOLD" gives 700, while "bold" or an unknown name gives 0, the same as FW_DONTCARE.
LONG WeightOf(const std::string& name) {
    static const struct {
        const char* name;
        LONG weight;
    } weights[] = {{"FW_DONTCARE", 0},   {"FW_THIN", 100},   {"FW_EXTRALIGHT", 200},
                   {"FW_LIGHT", 300},    {"FW_NORMAL", 400}, {"FW_MEDIUM", 500},
                   {"FW_SEMIBOLD", 600}, {"FW_BOLD", 700},   {"FW_EXTRABOLD", 800},
                   {"FW_HEAVY", 900}};
    for (const auto& w : weights)
        if (name == w.name) return w.weight;
    return 0;
}

// Overlays the members found in item on font and leaves the others as the caller passed them.
// ReadLayout relies on this to carry values from one list entry to the next.
void ReadFont(const rapidjson::Value& item, LOGFONTW& font) {
    const rapidjson::Value* face = TzCfgJson::JsonMember(item, "fontname");
    if (face && face->IsString()) {
        std::wstring wide =
            CodePageText::ToWide(CP_UTF8, face->GetString(), face->GetStringLength());
        // At most 31 characters of the name are taken, as LF_FACESIZE is 32 and the last place is
        // kept for the terminating zero.
        size_t n = wide.size() < LF_FACESIZE - 1 ? wide.size() : LF_FACESIZE - 1;
        for (size_t i = 0; i < n; ++i) font.lfFaceName[i] = wide[i];
        // Clears the whole rest, not just one place: font may still hold a longer name from the
        // entry before, whose tail would otherwise stay in the array.
        for (size_t i = n; i < LF_FACESIZE; ++i) font.lfFaceName[i] = 0;
    }
    ReadLong(item, "Height", font.lfHeight);
    ReadLong(item, "Width", font.lfWidth);
    ReadLong(item, "Escapement", font.lfEscapement);
    ReadLong(item, "Orientation", font.lfOrientation);
    const rapidjson::Value* weight = TzCfgJson::JsonMember(item, "Weight");
    // The weight is expected as a name. A member of another JSON type gives 0, and an absent one
    // keeps the weight font came with.
    if (weight) font.lfWeight = weight->IsString() ? WeightOf(weight->GetString()) : 0;
    ReadByte(item, "Italic", font.lfItalic);
    ReadByte(item, "Underline", font.lfUnderline);
    ReadByte(item, "StrikeOut", font.lfStrikeOut);
    ReadByte(item, "CharSet", font.lfCharSet);
    ReadByte(item, "OutPrecision", font.lfOutPrecision);
    ReadByte(item, "ClipPrecision", font.lfClipPrecision);
    ReadByte(item, "Quality", font.lfQuality);
    ReadByte(item, "PitchAndFamily", font.lfPitchAndFamily);
}

// Fills the size list of buttons or input boxes, which ButtonSize and InputBoxSize later index.
// Width and height come from "w" and "h" of each element.
void ReadSizes(const rapidjson::Value& group, std::vector<TBaseInfo>& out) {
    const rapidjson::Value* list = TzCfgJson::JsonArray(group, "style");
    if (!list) return;
    // Cleared only once the array is known to exist, so a layout file without "style" keeps the
    // former sizes, while an empty array removes them.
    out.clear();
    for (const rapidjson::Value& item : list->GetArray()) {
        TBaseInfo info;
        if (item.IsObject()) {
            ReadIntAt(&item, "w", info.width);
            ReadIntAt(&item, "h", info.height);
        }
        // Pushed even when the element is no object. Skipping it would shift the later sizes down
        // by one index and give callers the wrong entry.
        out.push_back(info);
    }
}

// An absent member or one that is no string leaves out alone. A string always overwrites it, and
// text without a hex prefix does so with a default TRgbColor.
void ReadRgb(const rapidjson::Value& obj, const char* key, TRgbColor& out) {
    const rapidjson::Value* v = TzCfgJson::JsonMember(obj, key);
    if (v && v->IsString()) out = ParseHexColor(v->GetString());
}

// One row ties a member of img.json to the string that receives it. A further image needs a field
// in TTzImgInfo and a row in kImgPaths; the loop in LoadImg stays as it is.
struct ImgPath {
    const char* group;
    const char* sub;
    const char* key;
    // A pointer to member, applied to the record as img.*p.field, so one loop can fill differently
    // named fields.
    std::string TTzImgInfo::*field;
};

// The same for img0.json, where the depth varies. A null group means the member lies directly
// below "imgs"; a null sub means it lies directly in the group.
struct ImgPath0 {
    const char* group;
    const char* sub;
    const char* key;
    std::string TTzImgInfoNew::*field;
};

// Member paths below "imgs" of img.json, in record order.
const ImgPath kImgPaths[] = {
    {"back", nullptr, "img", &TTzImgInfo::back_img},
    {"btn", nullptr, "style_01_d", &TTzImgInfo::btn_style_01_d},
    {"btn", nullptr, "style_01_h", &TTzImgInfo::btn_style_01_h},
    {"btn", nullptr, "style_01_n", &TTzImgInfo::btn_style_01_n},
    {"btn", nullptr, "style_01_p", &TTzImgInfo::btn_style_01_p},
    {"button", nullptr, "hover", &TTzImgInfo::button_hover},
    {"button", nullptr, "normal", &TTzImgInfo::button_normal},
    {"button", nullptr, "pressed", &TTzImgInfo::button_pressed},
    {"button", nullptr, "disabled", &TTzImgInfo::button_disabled},
    {"checkbox", nullptr, "disable", &TTzImgInfo::checkbox_disable},
    {"checkbox", nullptr, "hover", &TTzImgInfo::checkbox_hover},
    {"checkbox", nullptr, "normal", &TTzImgInfo::checkbox_normal},
    {"checkbox", nullptr, "part_normal", &TTzImgInfo::checkbox_part_normal},
    {"checkbox", nullptr, "pressed", &TTzImgInfo::checkbox_pressed},
    {"checkbox", nullptr, "s_disabled", &TTzImgInfo::checkbox_s_disabled},
    {"checkbox", nullptr, "s_hover", &TTzImgInfo::checkbox_s_hover},
    {"checkbox", nullptr, "s_normal", &TTzImgInfo::checkbox_s_normal},
    {"checkbox", nullptr, "s_pressed", &TTzImgInfo::checkbox_s_pressed},
    {"editbox", nullptr, "disabled", &TTzImgInfo::editbox_disabled},
    {"editbox", nullptr, "focus", &TTzImgInfo::editbox_focus},
    {"editbox", nullptr, "normal", &TTzImgInfo::editbox_normal},
    {"heart", nullptr, "img", &TTzImgInfo::heart_img},
    {"icon_on", nullptr, "img", &TTzImgInfo::icon_on_img},
    {"info", nullptr, "img", &TTzImgInfo::info_img},
    {"input", nullptr, "disabled", &TTzImgInfo::input_disabled},
    {"input", nullptr, "hover", &TTzImgInfo::input_hover},
    {"input", nullptr, "normal", &TTzImgInfo::input_normal},
    {"input", nullptr, "pressed", &TTzImgInfo::input_pressed},
    {"live", nullptr, "img", &TTzImgInfo::live_img},
    {"quot", nullptr, "img", &TTzImgInfo::quot_img},
    {"radiobox", nullptr, "normalex", &TTzImgInfo::radiobox_normalex},
    {"radiobox", nullptr, "selectedex", &TTzImgInfo::radiobox_selectedex},
    {"refresh", nullptr, "img", &TTzImgInfo::refresh_img},
    {"scroll-bar", nullptr, "downbacknornal", &TTzImgInfo::scroll_bar_downbacknornal},
    {"scroll-bar", nullptr, "downhover", &TTzImgInfo::scroll_bar_downhover},
    {"scroll-bar", nullptr, "downnormal", &TTzImgInfo::scroll_bar_downnormal},
    {"scroll-bar", nullptr, "downpress", &TTzImgInfo::scroll_bar_downpress},
    {"scroll-bar", nullptr, "midbacknormal", &TTzImgInfo::scroll_bar_midbacknormal},
    {"scroll-bar", nullptr, "midhover", &TTzImgInfo::scroll_bar_midhover},
    {"scroll-bar", nullptr, "midnormal", &TTzImgInfo::scroll_bar_midnormal},
    {"scroll-bar", nullptr, "midpress", &TTzImgInfo::scroll_bar_midpress},
    {"scroll-bar", nullptr, "upbacknormal", &TTzImgInfo::scroll_bar_upbacknormal},
    {"scroll-bar", nullptr, "uphover", &TTzImgInfo::scroll_bar_uphover},
    {"scroll-bar", nullptr, "upnormal", &TTzImgInfo::scroll_bar_upnormal},
    {"scroll-bar", nullptr, "uppress", &TTzImgInfo::scroll_bar_uppress},
    {"searchbtn", nullptr, "img", &TTzImgInfo::searchbtn_img},
    {"style", nullptr, "img", &TTzImgInfo::style_img},
    {"user", nullptr, "img", &TTzImgInfo::user_img},
    {"systembtn", nullptr, "minbtn", &TTzImgInfo::systembtn_minbtn},
    {"systembtn", nullptr, "normalbtn", &TTzImgInfo::systembtn_normalbtn},
    {"systembtn", nullptr, "closebtn", &TTzImgInfo::systembtn_closebtn},
    {"systembtn", nullptr, "maxbtn", &TTzImgInfo::systembtn_maxbtn},
    {"systembtn", nullptr, "normalbtn1", &TTzImgInfo::systembtn_normalbtn1},
    {"systembtn", nullptr, "minbtn1", &TTzImgInfo::systembtn_minbtn1},
};

// Member paths below "imgs" of img0.json: group, sub-group (or null), member.
const ImgPath0 kImg0Paths[] = {
    {"btnicon", nullptr, "btn_list", &TTzImgInfoNew::btnicon_btn_list},
    {"btnicon", nullptr, "btn_add", &TTzImgInfoNew::btnicon_btn_add},
    {"btnicon", nullptr, "btn_sub", &TTzImgInfoNew::btnicon_btn_sub},
    {"btnicon", nullptr, "btn_press", &TTzImgInfoNew::btnicon_btn_press},
    {"navigation", nullptr, "user", &TTzImgInfoNew::navigation_user},
    {"navigation", "live", "live_nor", &TTzImgInfoNew::navigation_live_nor},
    {"navigation", "live", "live_down", &TTzImgInfoNew::navigation_live_down},
    {"navigation", "heart", "heart_nor", &TTzImgInfoNew::navigation_heart_nor},
    {"navigation", "heart", "heart_down", &TTzImgInfoNew::navigation_heart_down},
    {"navigation", "info", "info_nor", &TTzImgInfoNew::navigation_info_nor},
    {"navigation", "info", "info_down", &TTzImgInfoNew::navigation_info_down},
    {"navigation", "quot", "quot_nor", &TTzImgInfoNew::navigation_quot_nor},
    {"navigation", "quot", "quot_down", &TTzImgInfoNew::navigation_quot_down},
    {"scroll", nullptr, "mid", &TTzImgInfoNew::scroll_mid},
    {"scroll", nullptr, "up", &TTzImgInfoNew::scroll_up},
    {"scroll", nullptr, "down", &TTzImgInfoNew::scroll_down},
    {"upanddown", nullptr, "bigup", &TTzImgInfoNew::upanddown_bigup},
    {"upanddown", nullptr, "midup", &TTzImgInfoNew::upanddown_midup},
    {"upanddown", nullptr, "smlup", &TTzImgInfoNew::upanddown_smlup},
    {"upanddown", nullptr, "bigdown", &TTzImgInfoNew::upanddown_bigdown},
    {"upanddown", nullptr, "middown", &TTzImgInfoNew::upanddown_middown},
    {"upanddown", nullptr, "smldown", &TTzImgInfoNew::upanddown_smldown},
    {"lock", nullptr, "lock", &TTzImgInfoNew::lock_lock},
    {"lock", nullptr, "unlock", &TTzImgInfoNew::lock_unlock},
    {"net", nullptr, "network", &TTzImgInfoNew::net_network},
    {"net", nullptr, "nonetwork", &TTzImgInfoNew::net_nonetwork},
    {nullptr, nullptr, "searchbtn", &TTzImgInfoNew::searchbtn},
    {"logo", nullptr, "menubarlogo", &TTzImgInfoNew::logo_menubarlogo},
    {"logo", nullptr, "popupboslogo", &TTzImgInfoNew::logo_popupboslogo},
    {nullptr, nullptr, "downarrow", &TTzImgInfoNew::downarrow},
    {nullptr, nullptr, "pic", &TTzImgInfoNew::pic},
    {nullptr, nullptr, "user", &TTzImgInfoNew::user},
    {"window", "bigwindows", "bigwindows_nor", &TTzImgInfoNew::window_bigwindows_nor},
    {"window", "bigwindows", "bigwindows_highlight", &TTzImgInfoNew::window_bigwindows_highlight},
    {"window", "bigwindows", "bigwindows_down", &TTzImgInfoNew::window_bigwindows_down},
    {"window", "minwindows", "miniwindow_nor", &TTzImgInfoNew::window_miniwindow_nor},
    {"window", "minwindows", "miniwindow_Highlight", &TTzImgInfoNew::window_miniwindow_Highlight},
    {"window", "minwindows", "miniwindow_down", &TTzImgInfoNew::window_miniwindow_down},
    {"window", "closewindows", "closewindow_nor", &TTzImgInfoNew::window_closewindow_nor},
    {"window", "closewindows", "closewindow_highlight",
     &TTzImgInfoNew::window_closewindow_highlight},
    {"window", "closewindows", "closewindow_down", &TTzImgInfoNew::window_closewindow_down},
    {"window", nullptr, "normal", &TTzImgInfoNew::window_normal},
    {"window", nullptr, "normalhight", &TTzImgInfoNew::window_normalhight},
    {"indentbtn", nullptr, "left", &TTzImgInfoNew::indentbtn_left},
    {"indentbtn", nullptr, "right", &TTzImgInfoNew::indentbtn_right},
    {"indentbtn", nullptr, "up", &TTzImgInfoNew::indentbtn_up},
    {"indentbtn", nullptr, "down", &TTzImgInfoNew::indentbtn_down},
};

// An image path, relative to the cfg folder: one that leads out of it is refused.
void ReadText(const rapidjson::Value* obj, const char* key, std::string& out) {
    // obj is null when the group of a table row is absent from the file; the stored path is then
    // kept.
    if (obj) TzCfgJson::ReadRelativePath(*obj, key, out);
}

// Fills the img record from the table. A file that is missing, does not parse or has no "imgs"
// object changes nothing, and a row whose group or member is absent keeps its earlier path.
void LoadImg(const std::string& path, SkinStore& skin) {
    rapidjson::Document doc;
    if (!TzCfgJson::ParseJson(path, doc)) return;
    const rapidjson::Value* imgs = TzCfgJson::JsonObject(doc, "imgs");
    if (!imgs) return;
    TTzImgInfo& img = skin.img;
    for (const ImgPath& p : kImgPaths)
        ReadText(TzCfgJson::JsonObject(*imgs, p.group), p.key, img.*p.field);
}

// Fills the img0 record in three parts: the single paths of the table, the icon list and the four
// corner images. Each part is looked up on its own, so the absence of one does not stop the
// others.
void LoadImg0(const std::string& path, SkinStore& skin) {
    rapidjson::Document doc;
    if (!TzCfgJson::ParseJson(path, doc)) return;
    const rapidjson::Value* imgs = TzCfgJson::JsonObject(doc, "imgs");
    if (!imgs) return;
    TTzImgInfoNew& img = skin.img0;
    for (const ImgPath0& p : kImg0Paths) {
        // Each row walks down from "imgs" again. The row for window_bigwindows_nor goes to
        // "window", then "bigwindows", and reads "bigwindows_nor" there; the row for pic takes no
        // step and reads from "imgs" itself.
        const rapidjson::Value* obj = imgs;
        if (p.group) obj = TzCfgJson::JsonObject(*obj, p.group);
        // The group may have been absent, so obj is tested before the second step goes through it.
        if (obj && p.sub) obj = TzCfgJson::JsonObject(*obj, p.sub);
        ReadText(obj, p.key, img.*p.field);
    }
    if (const rapidjson::Value* icons = TzCfgJson::JsonObject(*imgs, "icons")) {
        if (const rapidjson::Value* list = TzCfgJson::JsonArray(*icons, "icon")) {
            // Reached only with an array at hand. Without one the icons of an earlier load stay,
            // and with an empty one the list ends up empty.
            img.icons.clear();
            for (const rapidjson::Value& item : list->GetArray()) {
                // A new icon for each element, so a state missing here does not take the path of
                // the icon before it.
                TImgIcon icon;
                if (item.IsObject()) {
                    ReadText(&item, "normal", icon.normal);
                    ReadText(&item, "light", icon.light);
                    ReadText(&item, "press", icon.press);
                    ReadText(&item, "disabled", icon.disabled);
                }
                // An element that is no object still takes its place as an icon without paths,
                // because NewImageIcon finds icons by position.
                img.icons.push_back(icon);
            }
        }
    }
    // These paths are part of the img0 record, which is why both NewImages and MaxMinIcon return
    // them.
    if (const rapidjson::Value* mm = TzCfgJson::JsonObject(*imgs, "maxminicon")) {
        ReadText(mm, "leftdown", img.maxminicon.leftdown);
        ReadText(mm, "rightdown", img.maxminicon.rightdown);
        ReadText(mm, "rightup", img.maxminicon.rightup);
        ReadText(mm, "leftup", img.maxminicon.leftup);
    }
}

// The colours of one style record, by their members in the style file.
template <typename T>
struct ColorField {
    // The member name in each list element, handed to ReadRgb together with the field it fills.
    const char* key;
    TRgbColor T::*field;
};

// LoadStyles takes its row count from the array type, so a colour is added with a row here and a
// field in TTabStyle.
const ColorField<TTabStyle> kTabColors[] = {
    {"backgroundclr", &TTabStyle::backgroundclr}, {"normalclr", &TTabStyle::normalclr},
    {"hoverclr", &TTabStyle::hoverclr},           {"textnormalclr", &TTabStyle::textnormalclr},
    {"clickclr", &TTabStyle::clickclr},           {"textclickclr", &TTabStyle::textclickclr},
};

const ColorField<TEditStyle> kEditColors[] = {
    {"bkgndnormal", &TEditStyle::bkgndnormal},
    {"bkgndfocus", &TEditStyle::bkgndfocus},
    {"bkgnddisable", &TEditStyle::bkgnddisable},
    {"fatherback", &TEditStyle::fatherback},
};

// Replaces styles with the list member of the object root of the file, one record per element;
// a file without that list leaves styles as they were.
template <typename T, size_t N>
void LoadStyles(const std::string& path, const char* root, const char* member,
                const ColorField<T> (&fields)[N], std::vector<T>& styles) {
    // A local document: the colours are decoded into styles before it goes away, so nothing stored
    // points into its memory.
    rapidjson::Document doc;
    if (!TzCfgJson::ParseJson(path, doc)) return;
    const rapidjson::Value* group = TzCfgJson::JsonObject(doc, root);
    // The root object may be absent, and JsonArray needs a reference, so the second lookup is made
    // only when the first succeeded.
    const rapidjson::Value* list = group ? TzCfgJson::JsonArray(*group, member) : nullptr;
    if (!list) return;
    // From here on the old styles are gone. The checks above come first so that an unreadable file
    // or one of another shape cannot empty the list.
    styles.clear();
    for (const rapidjson::Value& item : list->GetArray()) {
        // Each element starts from a fresh record, so colours do not carry over from the style
        // before; the font list works the other way.
        T s;
        for (const ColorField<T>& f : fields) ReadRgb(item, f.key, s.*f.field);
        styles.push_back(s);
    }
}

// Replaces the whole colour map with the string members of the root object. The texts are stored
// as they stand and decoded only when Color asks for one, so a malformed colour does not stop the
// loading.
void LoadColorStyle(const std::string& path, SkinStore& skin) {
    rapidjson::Document doc;
    // The root must be an object, because RapidJSON allows MemberBegin only on objects; a file
    // holding, say, an array leaves the old colours in place.
    if (!TzCfgJson::ParseJson(path, doc) || !doc.IsObject()) return;
    std::map<std::string, std::string>& colors = skin.colors;
    colors.clear();
    // Members of other types are skipped. emplace does not overwrite, so of two members with the
    // same name the first one counts.
    for (auto m = doc.MemberBegin(); m != doc.MemberEnd(); ++m)
        if (m->value.IsString())
            colors.emplace(std::string(m->name.GetString(), m->name.GetStringLength()),
                           std::string(m->value.GetString()));
}
// Copies the layout sections into the store, each on its own: an absent section or value keeps
// what was there. Runs inside the Write of LoadLayout, so it works on the record passed in and
// does not go through Store itself.
void ReadLayout(const rapidjson::Document& doc, SkinStore& s) {
    if (const rapidjson::Value* mf = TzCfgJson::JsonObject(doc, "mainframe")) {
        TMainFrame& m = s.mainFrame;
        // g is reused for one group after another and may be null; ReadIntAt checks for that, so
        // no test is needed here.
        const rapidjson::Value* g = TzCfgJson::JsonObject(*mf, "topmenu");
        ReadIntAt(g, "w", m.topmenu_w);
        ReadIntAt(g, "h", m.topmenu_h);
        g = TzCfgJson::JsonObject(*mf, "leftnavigation");
        ReadIntAt(g, "w", m.leftnavigation_w);
        ReadIntAt(g, "h", m.leftnavigation_h);
        ReadIntAt(g, "select_w", m.leftnavigation_select_w);
        ReadIntAt(g, "select_h", m.leftnavigation_select_h);
        g = TzCfgJson::JsonObject(*mf, "tabnavigation");
        ReadIntAt(g, "w", m.tabnavigation_w);
        ReadIntAt(g, "h", m.tabnavigation_h);
        ReadIntAt(g, "tabtitle_h", m.tabnavigation_tabtitle_h);
        ReadIntAt(g, "content_h", m.tabnavigation_content_h);
        g = TzCfgJson::JsonObject(*mf, "rightsidebar");
        ReadIntAt(g, "w", m.rightsidebar_w);
        ReadIntAt(g, "h", m.rightsidebar_h);
        ReadIntAt(g, "space", m.rightsidebar_space);
        g = TzCfgJson::JsonObject(*mf, "leftsidebar");
        ReadIntAt(g, "w", m.leftsidebar_w);
        ReadIntAt(g, "h", m.leftsidebar_h);
        ReadIntAt(g, "space", m.leftsidebar_space);
        g = TzCfgJson::JsonObject(*mf, "wordnavigation");
        ReadIntAt(g, "w", m.wordnavigation_w);
        ReadIntAt(g, "h", m.wordnavigation_h);
    }
    // The first two values lie in the section itself, the others in groups below it, hence the
    // change from pb to g.
    if (const rapidjson::Value* pb = TzCfgJson::JsonObject(doc, "popup-box")) {
        TPopUpBox& p = s.popUpBox;
        ReadIntAt(pb, "title-word", p.title_word);
        ReadIntAt(pb, "btnspace", p.btnspace);
        const rapidjson::Value* g = TzCfgJson::JsonObject(*pb, "captions");
        ReadIntAt(g, "w", p.captions_w);
        ReadIntAt(g, "h", p.captions_h);
        g = TzCfgJson::JsonObject(*pb, "msgtab");
        ReadIntAt(g, "title_h", p.msgtab_title_h);
        ReadIntAt(g, "tabmsg_h", p.msgtab_tabmsg_h);
        g = TzCfgJson::JsonObject(*pb, "content-box");
        ReadIntAt(g, "x", p.content_box_x);
        ReadIntAt(g, "y", p.content_box_y);
    }
    if (const rapidjson::Value* b = TzCfgJson::JsonObject(doc, "button")) {
        ReadIntAt(b, "word-contrl_w", s.button.word_contrl_w);
        ReadIntAt(b, "word-contrl_h", s.button.word_contrl_h);
        // The sizes in "style" are a list and are replaced together, unlike the two single values
        // above.
        ReadSizes(*b, s.button.style);
    }
    if (const rapidjson::Value* b = TzCfgJson::JsonObject(doc, "inputbox")) {
        ReadIntAt(b, "word-contrl_w", s.inputBox.word_contrl_w);
        ReadSizes(*b, s.inputBox.style);
    }
    if (const rapidjson::Value* c = TzCfgJson::JsonObject(doc, "controls")) {
        const rapidjson::Value* g = TzCfgJson::JsonObject(*c, "checkcontrol");
        ReadIntAt(g, "w", s.controls.checkcontrol_w);
        ReadIntAt(g, "h", s.controls.checkcontrol_h);
        ReadIntAt(g, "word-contrl_w", s.controls.checkcontrol_word_contrl_w);
        g = TzCfgJson::JsonObject(*c, "radiocontrol");
        ReadIntAt(g, "w", s.controls.radiocontrol_w);
        ReadIntAt(g, "h", s.controls.radiocontrol_h);
        ReadIntAt(g, "word-contrl_w", s.controls.radiocontrol_word_contrl_w);
    }
    if (const rapidjson::Value* fs = TzCfgJson::JsonObject(doc, "fontstyles")) {
        // The old fonts are dropped only when the file brings a list of its own.
        if (const rapidjson::Value* list = TzCfgJson::JsonArray(*fs, "fontstyle")) {
            s.fonts.clear();
            // One font is kept across the loop, so an entry needs to name only what differs from
            // the entry before. After an entry with Height -12 and FW_BOLD, one with just Height
            // -16 is still 700 in weight. The first entry starts from all zeros.
            LOGFONTW working{};
            for (const rapidjson::Value& item : list->GetArray()) {
                // An element that is no object changes nothing, so the push below repeats the font
                // before it and the later indexes stay right.
                if (item.IsObject()) ReadFont(item, working);
                s.fonts.push_back(working);
            }
        }
    }
}

// The entry at index of a list in file order; a value-initialised one out of range.
template <typename T>
T At(const std::vector<T>& list, int index) {
    // The cast lets one comparison cover both ends: -1 becomes 4294967295, which is beyond the
    // size of any such list, so it takes the T{} branch just as an index past the end does.
    return static_cast<unsigned>(index) < list.size() ? list[static_cast<unsigned>(index)] : T{};
}
}  // namespace

void TzCfgSkin::Reset() {
    // Assigning a new record also empties the lists and the colour map, which a later load would
    // keep if its file lacked them.
    Store().Write([](SkinStore& s) { s = SkinStore(); });
}

// The name is taken relative to the cfg folder. True means that the file parsed, not that it held
// any of the layout sections.
bool TzCfgSkin::LoadLayout(const std::string& name) {
    rapidjson::Document doc;
    // Parsed before the store is locked, so readers do not wait for the disk and a file that fails
    // leaves the store untouched.
    if (!TzCfgJson::ParseJson(TzCfgPaths::ConfigFile(name), doc)) return false;
    Store().Write([&](SkinStore& s) { ReadLayout(doc, s); });
    return true;
}

// Loads all five files within one Write, so a getter does not see new images beside old colours.
// Readers wait while the files are read. Each loader gives up by itself on a bad file and the next
// one still runs; no failure is reported to the caller.
void TzCfgSkin::LoadSkinFiles() {
    Store().Write([](SkinStore& s) {
        LoadImg(TzCfgPaths::ConfigFile("img.json"), s);
        // The style files come from cfg/skin/style/ through JsonFile, while the two image files
        // lie in cfg/ itself.
        LoadStyles(TzCfgPaths::JsonFile("tabstyle.json"), "Tabstyles", "style", kTabColors,
                   s.tabStyles);
        LoadStyles(TzCfgPaths::JsonFile("editstyle.json"), "editstyles", "editstyle", kEditColors,
                   s.editStyles);
        LoadColorStyle(TzCfgPaths::JsonFile("colorstyle.json"), s);
        LoadImg0(TzCfgPaths::ConfigFile("img0.json"), s);
    });
}

TMainFrame TzCfgSkin::MainFrame() {
    return Store().Read([](const SkinStore& s) { return s.mainFrame; });
}

TPopUpBox TzCfgSkin::PopUpBox() {
    return Store().Read([](const SkinStore& s) { return s.popUpBox; });
}

TButtonInfo TzCfgSkin::Button() {
    return Store().Read([](const SkinStore& s) { return s.button; });
}

TInputBox TzCfgSkin::InputBox() {
    return Store().Read([](const SkinStore& s) { return s.inputBox; });
}

TControls TzCfgSkin::Controls() {
    return Store().Read([](const SkinStore& s) { return s.controls; });
}

TTzImgInfo TzCfgSkin::Images() {
    return Store().Read([](const SkinStore& s) { return s.img; });
}

TTzImgInfoNew TzCfgSkin::NewImages() {
    return Store().Read([](const SkinStore& s) { return s.img0; });
}

// Copies just this part out of the img0 record, which spares the caller the copy of all the other
// paths and the icon list.
TMaxMinIcon TzCfgSkin::MaxMinIcon() {
    return Store().Read([](const SkinStore& s) { return s.img0.maxminicon; });
}

// index counts from 0 in the order of the "style" array of the layout file. Out of range it
// answers a value-initialised size, so callers need no check of their own.
TBaseInfo TzCfgSkin::ButtonSize(int index) {
    return Store().Read([=](const SkinStore& s) { return At(s.button.style, index); });
}

TBaseInfo TzCfgSkin::InputBoxSize(int index) {
    return Store().Read([=](const SkinStore& s) { return At(s.inputBox.style, index); });
}

// An index out of range gives a LOGFONTW of all zeros, with an empty face name.
LOGFONTW TzCfgSkin::FontStyle(int index) {
    return Store().Read([=](const SkinStore& s) { return At(s.fonts, index); });
}

TImgIcon TzCfgSkin::NewImageIcon(int index) {
    return Store().Read([=](const SkinStore& s) { return At(s.img0.icons, index); });
}

// Tab styles come from LoadSkinFiles, not from the layout file; before that load, or out of range,
// the answer is a value-initialised style.
TTabStyle TzCfgSkin::TabStyle(int index) {
    return Store().Read([=](const SkinStore& s) { return At(s.tabStyles, index); });
}

TEditStyle TzCfgSkin::EditStyle(int index) {
    return Store().Read([=](const SkinStore& s) { return At(s.editStyles, index); });
}

// Looks the name up exactly as it is spelled in the colour file and decodes its text at each call.
COLORREF TzCfgSkin::Color(const std::string& name) {
    // Only the text is copied out under the lock; the decoding below works on that copy.
    std::string text = Store().Read([&](const SkinStore& s) {
        auto it = s.colors.find(name);
        return it == s.colors.end() ? std::string() : it->second;
    });
    // An unknown name and an empty text both answer 0, which is black as a COLORREF, so a caller
    // cannot tell them from a colour that really is black.
    if (text.empty()) return 0;
    TRgbColor c = ParseHexColor(text);
    // RGB puts red into the lowest byte, the reverse of the text: "0xFF8000" gives red 255, green
    // 128 and blue 0, and so the COLORREF 0x000080FF.
    return RGB(c.red, c.green, c.blue);
}

// Decodes text of the form 0xRRGGBB. Used while loading for the tab and edit styles and at lookup
// time for the named colours.
TRgbColor ParseHexColor(const std::string& text) {
    TRgbColor c;
    if (text.empty()) return c;
    // Text without a hex prefix is not taken as a number: "FF8000" gives the default TRgbColor,
    // not orange.
    if (text.find("0x") == std::string::npos && text.find("0X") == std::string::npos) return c;
    // In base 16 strtoull accepts the prefix itself and stops at the first character that is no
    // hex digit, so text after the number does no harm.
    unsigned long long n = std::strtoull(text.c_str(), nullptr, 16);
    uint32_t v = static_cast<uint32_t>(n);
    // "0x12AB34" gives red 0x12, green 0xAB and blue 0x34. Bits above the lowest 24 are dropped,
    // so "0xFF12AB34" gives the same colour.
    c.red = static_cast<uint8_t>((v >> 16) & 0xFF);
    c.green = static_cast<uint8_t>((v >> 8) & 0xFF);
    c.blue = static_cast<uint8_t>(v & 0xFF);
    return c;
}
