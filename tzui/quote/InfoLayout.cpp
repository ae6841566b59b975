/*
 * Turns a JSON layout file into variants, each a list of rows with its total height, and picks one
 * of them for a text value. Load compiles the conditions and joins each placement's item and
 * position into one definition. A lookup then runs the value through the conditions to get a
 * variant index, which is cached per value and serves both the rows and the height.
 */
#include "InfoLayout.h"

#include <strings.h>

#include "TzCfg.h"

namespace {

// The caller must pass a JSON object, as FindMember requires one. A missing key and a value that
// is not a string both give an empty text.
std::string ReadText(const rapidjson::Value& obj, const char* key) {
    auto it = obj.FindMember(key);
    return (it != obj.MemberEnd() && it->value.IsString()) ? it->value.GetString() : std::string();
}

// An integer, or the name of a variable of the layout's set; fallback otherwise.
int ReadInt(const rapidjson::Value& obj, const char* key, const InfoLayout::Variables& vars,
            int fallback = 0) {
    auto it = obj.FindMember(key);
    if (it == obj.MemberEnd()) return fallback;
    // A fractional number such as 12.5 is not an integer here and ends at the fallback, as does a
    // name the set does not hold.
    if (it->value.IsInt()) return it->value.GetInt();
    if (it->value.IsString()) {
        auto var = vars.find(it->value.GetString());
        if (var != vars.end()) return var->second;
    }
    return fallback;
}

// Percent to fraction: 50 gives 0.5, and a variable holding 25 gives 0.25. A missing key gives 0.
float ReadShare(const rapidjson::Value& obj, const char* key, const InfoLayout::Variables& vars) {
    return static_cast<float>(ReadInt(obj, key, vars)) / 100.0f;
}

// Joins what to show (item) with where to show it (pos), so that several placements can share one
// item or one position.
InfoItemDef ReadItem(const rapidjson::Value& item, const rapidjson::Value& pos,
                     const InfoLayout::Variables& vars) {
    InfoItemDef d;
    d.type = ReadText(item, "type");
    d.value = ReadText(item, "value");
    d.source = ReadText(item, "source");
    d.field = ReadText(item, "field");
    // The fallback of -1 keeps a missing font apart from font 0.
    d.font = ReadInt(item, "font", vars, -1);
    d.bkclr = ReadText(item, "bkclr");
    d.fmt_func = ReadText(item, "fmt_func");
    auto refs = item.FindMember("ref_field");
    // Entries that are not strings are dropped, and the later ones move up.
    if (refs != item.MemberEnd() && refs->value.IsArray())
        for (const auto& r : refs->value.GetArray())
            if (r.IsString()) d.ref_field.push_back(r.GetString());
    d.arrow = ReadInt(item, "arrow", vars);
    d.onclck = ReadInt(item, "onclck", vars);
    d.align = ReadInt(item, "align", vars);
    d.deep = ReadInt(item, "deep", vars);

    d.posbeg = ReadShare(pos, "posbeg", vars);
    d.posend = ReadShare(pos, "posend", vars);
    d.offsetbeg = ReadInt(pos, "offsetbeg", vars);
    d.offsetend = ReadInt(pos, "offsetend", vars);
    d.ctxoffsetxbeg = ReadInt(pos, "ctxoffsetxbeg", vars);
    d.ctxoffsetxend = ReadInt(pos, "ctxoffsetxend", vars);
    d.ctxoffsetybeg = ReadInt(pos, "ctxoffsetybeg", vars);
    d.ctxoffsetyend = ReadInt(pos, "ctxoffsetyend", vars);
    d.xbeg = ReadShare(pos, "xbeg", vars);
    d.xend = ReadShare(pos, "xend", vars);
    d.xoffsetbeg = ReadInt(pos, "xoffsetbeg", vars);
    d.xoffsetend = ReadInt(pos, "xoffsetend", vars);
    d.ybeg = ReadShare(pos, "ybeg", vars);
    d.yend = ReadShare(pos, "yend", vars);
    d.yoffsetbeg = ReadInt(pos, "yoffsetbeg", vars);
    d.yoffsetend = ReadInt(pos, "yoffsetend", vars);
    return d;
}

}  // namespace

void InfoLayout::Load(const std::string& path, const Variables& vars,
                      const std::vector<InfoCondition>& conds) {
    m_conds.clear();
    for (const auto& c : conds) {
        Compiled compiled;
        compiled.cond = c;
        // The word "default" in any case marks the fallback entry and is not compiled as a
        // pattern.
        compiled.isDefault = strcasecmp(c.pattern.c_str(), "default") == 0;
        if (!compiled.isDefault) {
            try {
                compiled.re.assign(c.pattern, boost::regex::perl);
            } catch (const std::exception&) {
                continue;  // a pattern that does not compile chooses nothing
            }
        }
        // File order does not matter here but the order of conds does, since the first match wins.
        // Each entry carries its own index, so a dropped pattern does not shift the others.
        m_conds.push_back(std::move(compiled));
    }

    rapidjson::Document doc;
    // The conditions are in place by now, but a file that cannot be read adds no variants.
    if (!TzCfg::ParseJson(path, doc) || !doc.IsObject()) return;
    auto items = doc.FindMember("items");
    auto layouts = doc.FindMember("layouts");
    auto poses = doc.FindMember("poses");
    if (items == doc.MemberEnd() || layouts == doc.MemberEnd() || !layouts->value.IsArray()) return;
    // Without usable items or poses the rows are still read for their heights, but stay empty.
    const bool placeable =
        items->value.IsArray() && poses != doc.MemberEnd() && poses->value.IsArray();
    for (const auto& variant : layouts->value.GetArray()) {
        // Only the presence of "id" counts, not its value. A skipped variant takes no index: if
        // the second of three has no rows, the third is stored right after the first.
        if (!variant.IsObject() || !variant.HasMember("id")) continue;
        auto rows = variant.FindMember("rows");
        if (rows == variant.MemberEnd() || !rows->value.IsArray()) continue;
        InfoItemRows list;
        int height = 0;
        for (const auto& rowObj : rows->value.GetArray()) {
            if (!rowObj.IsObject()) continue;
            InfoItemRow row;
            // Gets an empty variable set, so a row height must be a plain integer; a name gives 0.
            row.rowheight = ReadInt(rowObj, "rowheight", Variables());
            auto placements = rowObj.FindMember("items");
            if (placeable && placements != rowObj.MemberEnd() && placements->value.IsArray()) {
                for (const auto& p : placements->value.GetArray()) {
                    if (!p.IsObject()) continue;
                    auto item = p.FindMember("item");
                    auto pos = p.FindMember("pos");
                    if (item == p.MemberEnd() || pos == p.MemberEnd() || !item->value.IsInt() ||
                        !pos->value.IsInt())
                        continue;
                    // As unsigned, a negative index becomes huge (-1 turns into 4294967295), so
                    // the one upper bound check below rejects it too.
                    const auto i = static_cast<unsigned>(item->value.GetInt());
                    const auto k = static_cast<unsigned>(pos->value.GetInt());
                    if (i >= items->value.Size() || k >= poses->value.Size()) continue;
                    const auto& itemObj = items->value[i];
                    const auto& posObj = poses->value[k];
                    if (!itemObj.IsObject() || !posObj.IsObject()) continue;
                    row.items.push_back(ReadItem(itemObj, posObj, vars));
                }
            }
            // Rows without items count as well: heights of 20, 20 and 30 make 70.
            height += row.rowheight;
            list.push_back(std::move(row));
        }
        // Both lists grow together, so one index fits the rows and their height.
        m_variants.push_back(std::move(list));
        m_heights.push_back(height);
    }
}

int InfoLayout::IndexOfCondition(const std::string& value) {
    // An empty value takes variant 0 without trying any condition, the default included.
    if (value.empty()) return 0;
    auto cached = m_cache.find(value);
    if (cached != m_cache.end()) return cached->second;
    int fallback = 0;
    for (const auto& c : m_conds) {
        if (c.isDefault) {
            // Only noted, so the default may stand anywhere in the list without hiding later
            // patterns. If there are several, the last one counts.
            fallback = c.cond.index;
            continue;
        }
        bool matched = false;
        try {
            // The pattern must cover the whole value: "Au" does not match "Au99", while "Au.*"
            // does.
            matched = boost::regex_match(value, c.re, boost::match_not_dot_newline);
        } catch (const std::exception&) {
            matched = false;  // too complex for this value: no match
        }
        if (matched) return m_cache[value] = c.cond.index;
    }
    // Values that match nothing are cached too, so the patterns are not run again for them.
    return m_cache[value] = fallback;
}

// The reference points into m_variants, so it must not be kept across a Load, which can move the
// elements. An index outside the list gives the shared empty rows.
const InfoItemRows& InfoLayout::GetRowsByCondition(const std::string& value) {
    static const InfoItemRows kNone;
    const int index = IndexOfCondition(value);
    if (index < 0 || static_cast<size_t>(index) >= m_variants.size()) return kNone;
    return m_variants[index];
}

// Uses the same index as GetRowsByCondition, so the height belongs to the rows returned there; an
// index out of range gives 0.
int InfoLayout::GetByCondition(const std::string& value) {
    const int index = IndexOfCondition(value);
    if (index < 0 || static_cast<size_t>(index) >= m_heights.size()) return 0;
    return m_heights[index];
}
