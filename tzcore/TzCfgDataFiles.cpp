/*
 * Answers lookups over JSON files of the cfg folder in two ways. Load parses four of them into one
 * guarded DataStore, and the getters answer with copies taken from it, so before the first Load
 * they have only empty results to give. The URL and layout functions bypass the store and parse
 * their file within the call, so they need no earlier Load. Both ways open files through
 * ParseCfgFile, and a member of the wrong type does not fail a call.
 */
#include "TzCfgDataFiles.h"

#include <climits>
#include <cstdlib>

#include <rapidjson/document.h>

#include "TzCfgJson.h"
#include "TzCfgPaths.h"
#include "TzGuarded.h"

namespace {
// One element of "comkeys". A command the file does not give stays empty, which ComKeyCommands
// takes as the end of the entry.
struct ComKeyEntry {
    std::string first, second, third;
};

struct DataStore {
    std::map<std::string, std::string> tradeTimes;
    std::vector<ComKeyEntry> comKeys;
    std::vector<std::string> warningContracts;
    std::vector<std::string> blackStaticCodes;
};

TzGuarded<DataStore>& Store() {
    static TzGuarded<DataStore> store;
    return store;
}

// A decimal text read as atoi reads it (leading digits; 0 when there are none).
int Atoi(const char* text) {
    // strtol stops at the first character that is no digit, so "120px" gives 120. Where long is
    // wider than int, the two checks bring the value into range: "3000000000" gives 2147483647.
    long v = std::strtol(text, nullptr, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

// On false, out is untouched and the caller's default stands. A JSON number is refused as well:
// "800" in quotes sets 800, a bare 800 changes nothing.
bool ReadDecimal(const rapidjson::Value& obj, const char* key, int& out) {
    const rapidjson::Value* v = TzCfgJson::JsonMember(obj, key);
    if (!v || !v->IsString()) return false;
    out = Atoi(v->GetString());
    return true;
}

bool ParseCfgFile(const char* name, rapidjson::Document& doc) {
    return TzCfgJson::ParseJson(TzCfgPaths::ConfigFile(name), doc);
}

void LoadTradeTimes(DataStore& data) {
    rapidjson::Document doc;
    // A file that parses but whose root is not an object also keeps the former times, because the
    // table is cleared only after this test.
    if (!ParseCfgFile("futurestradetimes.json", doc) || !doc.IsObject()) return;
    auto& table = data.tradeTimes;
    table.clear();
    // emplace does not overwrite, so of two members with the same name the first in the file
    // counts.
    for (auto m = doc.MemberBegin(); m != doc.MemberEnd(); ++m)
        if (m->value.IsString())
            table.emplace(std::string(m->name.GetString(), m->name.GetStringLength()),
                          std::string(m->value.GetString()));
}

// Replaces list with what read makes of the elements of the array member key of the file; a file
// that does not parse, or has no such array, leaves the list as it was.
template <typename T, typename Read>
void LoadList(const char* file, const char* key, std::vector<T>& list, Read read) {
    rapidjson::Document doc;
    if (!ParseCfgFile(file, doc)) return;
    const rapidjson::Value* items = TzCfgJson::JsonArray(doc, key);
    if (!items) return;
    list.clear();
    // read decides what an element adds. It may append nothing, so list can end up shorter than
    // the array.
    for (const rapidjson::Value& item : items->GetArray()) read(item, list);
}

void LoadComKeys(DataStore& data) {
    LoadList("comkey.json", "comkeys", data.comKeys,
             [](const rapidjson::Value& item, std::vector<ComKeyEntry>& keys) {
                 ComKeyEntry entry;
                 TzCfgJson::ReadString(item, "first", entry.first);
                 TzCfgJson::ReadString(item, "second", entry.second);
                 TzCfgJson::ReadString(item, "third", entry.third);
                 // The entry is pushed even when it is empty or item is no object: ComKeyCommands
                 // finds entries by their position in the file, and a skipped one would shift
                 // every index after it.
                 keys.push_back(entry);
             });
}

void LoadWarningContracts(DataStore& data) {
    LoadList("warningcontract.json", "Contracts", data.warningContracts,
             [](const rapidjson::Value& item, std::vector<std::string>& contracts) {
                 // JsonMember gives null for an item that is not an object, so such an item is
                 // passed over like one without a name.
                 const rapidjson::Value* name = TzCfgJson::JsonMember(item, "name");
                 if (name && name->IsString()) contracts.push_back(name->GetString());
             });
}

void LoadBlackStatic(DataStore& data) {
    LoadList("blackstatic.json", "BlackStaticCodes", data.blackStaticCodes,
             [](const rapidjson::Value& item, std::vector<std::string>& codes) {
                 if (item.IsString()) codes.push_back(item.GetString());
             });
}
}  // namespace

void TzCfgDataFiles::Reset() {
    Store().Write([](DataStore& data) { data = DataStore(); });
}

void TzCfgDataFiles::Load() {
    // One Write spans all four files, so no reader gets in between them; the store stays locked
    // while the files are read and parsed.
    Store().Write([](DataStore& data) {
        LoadTradeTimes(data);
        LoadComKeys(data);
        LoadWarningContracts(data);
        LoadBlackStatic(data);
    });
}

std::string TzCfgDataFiles::TradeTime(const std::string& code) {
    return Store().Read([&](const DataStore& data) {
        auto it = data.tradeTimes.find(code);
        return it == data.tradeTimes.end() ? std::string() : it->second;
    });
}

std::vector<std::string> TzCfgDataFiles::ComKeyCommands(int index) {
    return Store().Read([=](const DataStore& data) {
        std::vector<std::string> cmds;
        // The cast turns a negative index into a very large one, so this single test refuses both
        // ends: with a 32-bit int, -1 becomes 4294967295.
        if (static_cast<unsigned>(index) >= data.comKeys.size()) return cmds;
        const ComKeyEntry& entry = data.comKeys[static_cast<unsigned>(index)];
        for (const std::string* cmd : {&entry.first, &entry.second, &entry.third}) {
            // A gap ends the commands: "a", an empty second and "c" give only "a".
            if (cmd->empty()) break;
            cmds.push_back(*cmd);
        }
        return cmds;
    });
}

std::vector<std::string> TzCfgDataFiles::WarningContracts() {
    return Store().Read([](const DataStore& data) { return data.warningContracts; });
}

std::vector<std::string> TzCfgDataFiles::BlackStaticCodes() {
    return Store().Read([](const DataStore& data) { return data.blackStaticCodes; });
}

bool TzCfgDataFiles::UrlInfo(const std::string& page, std::map<std::string, std::string>& info) {
    // Cleared before the parse, so that after a false return info holds nothing of an earlier
    // page.
    info.clear();
    rapidjson::Document doc;
    if (!ParseCfgFile("urlCfg.json", doc)) return false;
    const rapidjson::Value* obj = TzCfgJson::JsonObject(doc, page.c_str());
    if (obj) {
        for (const char* key : {"url", "testUrl"}) {
            const rapidjson::Value* v = TzCfgJson::JsonMember(*obj, key);
            // A key that is absent or not a string gets no entry, so callers have to look it up
            // rather than count on it.
            if (v && v->IsString()) info[key] = v->GetString();
        }
    }
    return true;
}

bool TzCfgDataFiles::UrlDefaultSize(int& width, int& height) {
    rapidjson::Document doc;
    if (!ParseCfgFile("urlCfg.json", doc)) return false;
    if (const rapidjson::Value* size = TzCfgJson::JsonObject(doc, "defaultWidthAndHeight")) {
        // The result is not looked at: a missing width keeps the caller's value, and height is
        // still read.
        ReadDecimal(*size, "width", width);
        ReadDecimal(*size, "height", height);
    }
    return true;
}

bool TzCfgDataFiles::TradeTitleLayout(const std::string& item, TLayOutTradeTitle& info) {
    rapidjson::Document doc;
    if (!ParseCfgFile("layout.json", doc)) return false;
    const rapidjson::Value* title = TzCfgJson::JsonObject(doc, "tradetitle");
    // JsonObject takes its parent by reference, so a missing "tradetitle" has to be caught here
    // before the item is looked up.
    const rapidjson::Value* entry = title ? TzCfgJson::JsonObject(*title, item.c_str()) : nullptr;
    if (entry) {
        ReadDecimal(*entry, "left", info.left);
        ReadDecimal(*entry, "top", info.top);
        TzCfgJson::ReadString(*entry, "text", info.text);
    }
    return true;
}
