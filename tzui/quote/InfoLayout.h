// One information-item layout file of the skin: its variants (rows of items), the heights of the
// variants and the conditions that choose a variant for a value (as a rule a contract code).
//
// The condition patterns are compiled once when the layout is loaded; a pattern that does not
// compile is left out, and a match that grows too complex counts as no match.
//
// Threads: UI thread only (painting and window procedures); the choice cache is not locked.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <boost/regex.hpp>

struct InfoItemDef {
    std::string type;
    std::string value;
    std::string source;
    std::string field;
    float posbeg = 0;
    float posend = 0;
    int offsetbeg = 0;
    int offsetend = 0;
    int ctxoffsetxbeg = 0;
    int ctxoffsetxend = 0;
    int ctxoffsetybeg = 0;
    int ctxoffsetyend = 0;
    float xbeg = 0;
    float xend = 0;
    int xoffsetbeg = 0;
    int xoffsetend = 0;
    float ybeg = 0;
    float yend = 0;
    int yoffsetbeg = 0;
    int yoffsetend = 0;
    int deep = 0;
    int align = 0;
    int font = -1;
    std::string bkclr;
    std::string fmt_func;
    std::vector<std::string> ref_field;
    int arrow = 0;
    int onclck = 0;
};

struct InfoItemRow {
    int rowheight = 0;
    std::vector<InfoItemDef> items;
};

using InfoItemRows = std::vector<InfoItemRow>;

struct InfoCondition {
    std::string pattern;
    int index = 0;
};

class InfoLayout {
public:
    using Variables = std::map<std::string, int>;

    // Reads one layout file with the variables and conditions of its id; a file that cannot be
    // read leaves the layout without variants.
    void Load(const std::string& path, const Variables& vars,
              const std::vector<InfoCondition>& conds);

    int IndexOfCondition(const std::string& value);
    const InfoItemRows& GetRowsByCondition(const std::string& value);
    int GetByCondition(const std::string& value);

    size_t VariantCount() const { return m_variants.size(); }

private:
    struct Compiled {
        InfoCondition cond;
        bool isDefault = false;
        boost::regex re;
    };

    std::vector<InfoItemRows> m_variants;
    std::vector<Compiled> m_conds;
    std::vector<int> m_heights;
    std::map<std::string, int> m_cache;
};
