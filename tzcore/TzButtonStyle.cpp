/*
 * Keeps the button styles in one static list that every object shares; a load replaces the list
 * and a lookup takes a style by its position in the file's array.
 */
#include "TzButtonStyle.h"

#include <vector>

namespace {
std::vector<TButtonStyle>& ButtonStyles() {
    static std::vector<TButtonStyle> styles;
    return styles;
}

void ReadColor(const rapidjson::Value& obj, const char* key, TRgbColor& out) {
    const rapidjson::Value* v = TzCfg::JsonMember(obj, key);
    // A missing key keeps the colour out already has, while a value that is not text resets it to
    // the default.
    if (v) out = v->IsString() ? ParseHexColor(v->GetString()) : TRgbColor();
}
}  // namespace

void TzButtonStyle::ResetStyles() {
    ButtonStyles().clear();
}

bool TzButtonStyle::LoadButtonColorFile(std::string name) {
    TzCfg cfg;
    rapidjson::Document doc;
    if (!TzCfg::ParseJson(cfg.GetJsonFile(TzCfg::NormalizePath(name)), doc)) return false;
    std::vector<TButtonStyle>& styles = ButtonStyles();
    // Reached only once the file has parsed, so a failed load keeps the old styles. A file without
    // a style array leaves the list empty and still counts as loaded.
    styles.clear();
    const rapidjson::Value* colors = TzCfg::JsonMember(doc, "buttoncolors");
    const rapidjson::Value* sets =
        colors && colors->IsObject() ? TzCfg::JsonMember(*colors, "styles") : nullptr;
    const rapidjson::Value* list =
        sets && sets->IsObject() ? TzCfg::JsonMember(*sets, "style") : nullptr;
    if (!list || !list->IsArray()) return true;
    for (const rapidjson::Value& item : list->GetArray()) {
        TButtonStyle style;
        if (item.IsObject()) {
            ReadColor(item, "normal", style.normal);
            ReadColor(item, "hot", style.hot);
            ReadColor(item, "press", style.press);
        }
        // An entry that is not an object takes its place with default colours, so later ones keep
        // their positions: in [a, 5, b], b stays at 2.
        styles.push_back(style);
    }
    return true;
}

TButtonStyle TzButtonStyle::GetButtonStyle(EmButtonClrStyle& style) {
    const std::vector<TButtonStyle>& styles = ButtonStyles();
    // A negative style becomes a very large unsigned number, so the one comparison below rejects
    // both ends.
    unsigned pos = static_cast<unsigned>(style);
    return pos < styles.size() ? styles[pos] : TButtonStyle();
}
