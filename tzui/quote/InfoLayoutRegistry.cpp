/*
 * Turns the skin's index JSON into a table of layouts that is looked up by number. The index names
 * a variable file, a condition file and a list of layouts; the two files are read into sets first,
 * since each layout is handed its sets when it loads. Layout and sets are joined by number alone:
 * the position in the list must equal the id of the set. A missing file or set leaves the layout
 * with empty variables or conditions.
 */
#include "InfoLayoutRegistry.h"

#include "TzCfg.h"

InfoLayoutRegistry& InfoLayoutRegistry::GetInstance() {
    // The static is initialised by the first call and the object is not deleted, so references to
    // it hold until the process ends. An unreadable index is not tried again by later calls.
    static InfoLayoutRegistry* registry = [] {
        auto* r = new InfoLayoutRegistry;
        r->Load(TzCfg().GetLayoutDirectory() + "InfoItem/");
        return r;
    }();
    return *registry;
}

void InfoLayoutRegistry::Load(const std::string& folder) {
    m_layouts.clear();
    rapidjson::Document index;
    if (!TzCfg::ParseJson(folder + "quote.json", index) || !index.IsObject()) return;

    // Sets by their id; a repeated id keeps the first set.
    std::map<int, InfoLayout::Variables> varSets;
    std::map<int, std::vector<InfoCondition>> condSets;
    const std::string varFile =
        TzCfg::JsonMember(index, "variable") && TzCfg::JsonMember(index, "variable")->IsString()
            ? index["variable"].GetString()
            : std::string();
    rapidjson::Document doc;
    if (!varFile.empty() && TzCfg::ParseJson(folder + varFile, doc) && doc.IsObject()) {
        if (const auto* sets = TzCfg::JsonArray(doc, "variables")) {
            for (const auto& set : sets->GetArray()) {
                if (!set.IsObject() || !set.HasMember("id") || !set["id"].IsInt()) continue;
                const int id = set["id"].GetInt();
                // The test must come before operator[], which creates the set: a set without a
                // usable list still claims its id. Within a set emplace keeps the first value of a
                // repeated name.
                if (varSets.count(id)) continue;
                InfoLayout::Variables& vars = varSets[id];
                if (const auto* list = TzCfg::JsonArray(set, "variables"))
                    for (const auto& obj : list->GetArray())
                        if (obj.IsObject())
                            for (const auto& m : obj.GetObject())
                                if (m.value.IsInt())
                                    vars.emplace(m.name.GetString(), m.value.GetInt());
            }
        }
    }
    const std::string condFile =
        TzCfg::JsonMember(index, "condition") && TzCfg::JsonMember(index, "condition")->IsString()
            ? index["condition"].GetString()
            : std::string();
    rapidjson::Document cdoc;
    if (!condFile.empty() && TzCfg::ParseJson(folder + condFile, cdoc) && cdoc.IsObject()) {
        if (const auto* sets = TzCfg::JsonArray(cdoc, "conditions")) {
            for (const auto& set : sets->GetArray()) {
                if (!set.IsObject() || !set.HasMember("id") || !set["id"].IsInt()) continue;
                const int id = set["id"].GetInt();
                if (condSets.count(id)) continue;
                // Unlike the variables, conditions stay in file order and repeated patterns are
                // kept.
                auto& conds = condSets[id];
                if (const auto* list = TzCfg::JsonArray(set, "strategys"))
                    for (const auto& obj : list->GetArray())
                        if (obj.IsObject())
                            for (const auto& m : obj.GetObject())
                                if (m.value.IsInt())
                                    conds.push_back({m.name.GetString(), m.value.GetInt()});
            }
        }
    }

    const auto* layouts = TzCfg::JsonArray(index, "layouts");
    if (!layouts) return;
    int id = 0;
    for (const auto& name : layouts->GetArray()) {
        auto layout = std::make_shared<InfoLayout>();
        auto vars = varSets.find(id);
        auto conds = condSets.find(id);
        // A name that is not a string loads an empty path but still uses up its number, so later
        // layouts keep theirs: in ["a", 7, "c"], "c" is layout 2.
        layout->Load(name.IsString() ? folder + name.GetString() : std::string(),
                     vars != varSets.end() ? vars->second : InfoLayout::Variables(),
                     conds != condSets.end() ? conds->second : std::vector<InfoCondition>());
        m_layouts[id++] = std::move(layout);
    }
}

std::shared_ptr<InfoLayout> InfoLayoutRegistry::Find(int id) const {
    auto it = m_layouts.find(id);
    return it == m_layouts.end() ? nullptr : it->second;
}
