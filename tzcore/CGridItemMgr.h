#pragma once

#include <map>
#include <string>
#include <vector>

#include "CGridLayout.h"

#include <rapidjson/document.h>

struct TzCoreTestAccess;

// The quote-list column sets of the skin's quotelist.json, one per market family.
class CGridItemMgr {
public:
    // Position of a layout in "layout"/"exchanges" of the file.
    enum EmCGridLayout { GridLayoutDefault = 0, GridLayoutGlobal = 1, GridLayoutForex = 2 };

    static CGridItemMgr* GetInstance();
    ~CGridItemMgr() = default;

    const CGridLayout& GetCGridItemLayout(EmCGridLayout pos);

private:
    friend struct TzCoreTestAccess;
    CGridItemMgr();
    void LoadCGridItemCfg();
    bool GetAttributes(const rapidjson::Value& define, const char* key,
                       std::map<std::string, int>& out);
    int GetAttribute(const std::string& name, const std::map<std::string, int>& attrs);
    CGridColumn::CGRIDFIELD GetField(int pos, const std::vector<CGridColumn::CGRIDFIELD>& fields);

    std::vector<CGridLayout> m_layouts;
};
