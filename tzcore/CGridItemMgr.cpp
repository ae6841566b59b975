/*
 * Loads the quote-list column sets from quotelist.json and hands them out by position. The define
 * part is read first: named sizes and alignments, then the fields, then the columns that refer to
 * both. The layout part then picks columns by index for each exchange entry. Layouts that pick the
 * same index share one column object, so a caller that wants to change columns for itself works on
 * a copy of the layout.
 */
#include "CGridItemMgr.h"

#include "TzCfg.h"

namespace {

std::string Text(const rapidjson::Value& obj, const char* key) {
    std::string out;
    TzCfg::ReadString(obj, key, out);
    return out;
}

int Int(const rapidjson::Value& obj, const char* key) {
    int32_t out = 0;
    TzCfg::ReadInt(obj, key, out);
    return out;
}
}  // namespace

CGridItemMgr* CGridItemMgr::GetInstance() {
    static CGridItemMgr m_pInstance;
    return &m_pInstance;
}

// The file is read when GetInstance is first called, and not again.
CGridItemMgr::CGridItemMgr() {
    LoadCGridItemCfg();
}

// A position outside the loaded layouts gives the empty layout, as does every position when
// nothing was loaded. A negative value becomes a huge unsigned number and ends there too.
const CGridLayout& CGridItemMgr::GetCGridItemLayout(EmCGridLayout pos) {
    static const CGridLayout empty;
    if (static_cast<unsigned>(pos) >= m_layouts.size()) return empty;
    CGridLayout& layout = m_layouts[static_cast<size_t>(pos)];
    if (layout.IsSwaped()) layout.BackDefault();
    return layout;
}

// Collects the integer members of the objects in the array into one map. emplace keeps the first
// value of a repeated name: [{"a": 20}, {"a": 30}] leaves a at 20.
bool CGridItemMgr::GetAttributes(const rapidjson::Value& define, const char* key,
                                 std::map<std::string, int>& out) {
    const rapidjson::Value* items = TzCfg::JsonArray(define, key);
    if (!items || items->Empty()) return false;
    for (const rapidjson::Value& item : items->GetArray()) {
        if (!item.IsObject()) continue;
        for (auto m = item.MemberBegin(); m != item.MemberEnd(); ++m)
            if (m->value.IsInt()) out.emplace(m->name.GetString(), m->value.GetInt());
    }
    return true;
}

// An unknown name counts as 0, so a column whose size name is not defined gets size 0.
int CGridItemMgr::GetAttribute(const std::string& name, const std::map<std::string, int>& attrs) {
    auto it = attrs.find(name);
    return it == attrs.end() ? 0 : it->second;
}

// Here pos is the place in the file's fields array, not the id member of a field.
CGridColumn::CGRIDFIELD CGridItemMgr::GetField(int pos,
                                               const std::vector<CGridColumn::CGRIDFIELD>& fields) {
    if (pos < 0 || static_cast<size_t>(pos) >= fields.size()) return CGridColumn::CGRIDFIELD();
    return fields[static_cast<size_t>(pos)];
}

void CGridItemMgr::LoadCGridItemCfg() {
    TzCfg cfg;
    rapidjson::Document doc;
    if (!TzCfg::ParseJson(cfg.GetLayoutDirectory() + "GridItem/quotelist.json", doc)) return;
    if (!doc.IsObject()) return;

    std::vector<std::shared_ptr<CGridColumn>> columns;
    auto define = doc.FindMember("define");
    if (define != doc.MemberEnd() && define->value.IsObject()) {
        const rapidjson::Value& def = define->value;
        std::map<std::string, int> heights, widths, aligns, margins;
        GetAttributes(def, "rowheights", heights);
        GetAttributes(def, "rowwidths", widths);
        GetAttributes(def, "aligns", aligns);
        GetAttributes(def, "margins", margins);

        std::vector<CGridColumn::CGRIDFIELD> fields;
        if (const rapidjson::Value* items = TzCfg::JsonArray(def, "fields")) {
            for (const rapidjson::Value& item : items->GetArray()) {
                CGridColumn::CGRIDFIELD field;
                field.id = Int(item, "id");
                field.field = Text(item, "field");
                field.fmt_func = Text(item, "fmt_func");
                fields.push_back(field);
            }
        }
        if (const rapidjson::Value* items = TzCfg::JsonArray(def, "columns")) {
            for (const rapidjson::Value& item : items->GetArray()) {
                auto column = std::make_shared<CGridColumn>();
                column->SetID(static_cast<uint32_t>(Int(item, "id")));
                column->SetColumnName(Text(item, "colname"));
                // The column gives a name, not a number: with rowheights [{"h1": 24}], a height of
                // "h1" becomes 24.
                uint32_t height =
                    static_cast<uint32_t>(GetAttribute(Text(item, "height"), heights));
                uint32_t width = static_cast<uint32_t>(GetAttribute(Text(item, "width"), widths));
                uint32_t margin =
                    static_cast<uint32_t>(GetAttribute(Text(item, "margin"), margins));
                // Horizontal and vertical alignment are merged as bits into one number, for
                // instance 1 and 4 into 5.
                uint32_t align =
                    static_cast<uint32_t>(GetAttribute(Text(item, "horalign"), aligns)) |
                    static_cast<uint32_t>(GetAttribute(Text(item, "veralign"), aligns));
                // Current and default values start equal, so BackDefault returns the column to
                // what the file says.
                column->SetHeight(height);
                column->SetDftHeight(height);
                column->SetWidth(width);
                column->SetDftWidth(width);
                column->SetMargin(margin);
                column->SetDftMargin(margin);
                column->SetAlign(align);
                column->SetDftAlign(align);
                // An entry that is no integer becomes -1 and so an empty field; it is kept, not
                // dropped, so that the fields after it keep their positions.
                if (const rapidjson::Value* list = TzCfg::JsonArray(item, "field"))
                    for (const rapidjson::Value& pos : list->GetArray())
                        column->PushFieldVct(GetField(pos.IsInt() ? pos.GetInt() : -1, fields));
                if (const rapidjson::Value* list = TzCfg::JsonArray(item, "connectors"))
                    for (const rapidjson::Value& text : list->GetArray())
                        column->PushConnectorVct(text.IsString() ? text.GetString() : "");
                if (const rapidjson::Value* list = TzCfg::JsonArray(item, "reffields"))
                    for (const rapidjson::Value& pos : list->GetArray())
                        column->PushRefFieldVct(GetField(pos.IsInt() ? pos.GetInt() : -1, fields));
                // Each entry gives one column, even an incomplete one, because colids below refers
                // to columns by their index in this array.
                columns.push_back(column);
            }
        }
    }

    auto layout = doc.FindMember("layout");
    if (layout == doc.MemberEnd() || !layout->value.IsObject()) return;
    const rapidjson::Value* exchanges = TzCfg::JsonArray(layout->value, "exchanges");
    if (!exchanges) return;
    for (const rapidjson::Value& exchange : exchanges->GetArray()) {
        const rapidjson::Value* colids = TzCfg::JsonArray(exchange, "colids");
        if (!colids) continue;
        CGridLayout grid;
        // Indexes outside the columns are skipped: with three columns, colids [0, 2, 5] gives a
        // grid of two.
        for (const rapidjson::Value& pos : colids->GetArray())
            if (pos.IsInt() && pos.GetInt() >= 0 &&
                static_cast<size_t>(pos.GetInt()) < columns.size())
                grid.PushBack(columns[static_cast<size_t>(pos.GetInt())]);
        m_layouts.push_back(std::move(grid));
    }
}
