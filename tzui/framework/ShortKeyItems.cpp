/*
 * Turns the short-key JSON file into a list of items. The one-argument loader resolves the path
 * from the configuration and hands it to the two-argument one, which treats an empty path as
 * failure, so an unresolved path and an unreadable file end alike.
 */
#include "ShortKeyItems.h"

#include "TzCfg.h"

std::string GetShortKeyFilePath(const std::string& path) {
    if (!path.empty()) return path;
    TzCfg cfg;
    ShortKeyInfo info;
    cfg.GetShortKeyInfo(info);
    if (info.cfgpath.empty() || !TzCfg::IsSafeRelativePath(info.cfgpath)) return std::string();
    return cfg.GetCfgDirectory() + TzCfg::NormalizePath(info.cfgpath);
}

bool LoadShortKeyItems(std::vector<ShortKeyItem>& items) {
    return LoadShortKeyItems(GetShortKeyFilePath(std::string()), items);
}

bool LoadShortKeyItems(const std::string& path, std::vector<ShortKeyItem>& items) {
    items.clear();
    rapidjson::Document doc;
    if (path.empty() || !TzCfg::ParseJson(path, doc) || !doc.IsObject()) return false;
    auto list = doc.FindMember("shortkeys");
    if (list == doc.MemberEnd() || !list->value.IsArray()) return false;
    for (const rapidjson::Value& v : list->value.GetArray()) {
        if (!v.IsObject()) continue;
        ShortKeyItem item;
        TzCfg::ReadString(v, "key", item.key);
        TzCfg::ReadString(v, "desc", item.desc);
        TzCfg::ReadBool(v, "isText", item.bTextCmd);
        TzCfg::ReadBool(v, "CanGoBack", item.bCanGoBack);
        TzCfg::ReadString(v, "cmd", item.cmd);
        // Checked after the reads, so one incomplete entry is dropped while the rest of the list
        // still loads.
        if (item.key.empty() || item.cmd.empty()) continue;
        items.push_back(item);
    }
    // A list with no usable entry still counts as loaded.
    return true;
}
