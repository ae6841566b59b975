/*
 * Changes config.json by reading the whole file, editing the document and writing it back, one
 * change at a time within the process. RewriteSection turns a section's fill into an edit and
 * hands it to Edit, which does the locking and the file work. Load is a separate reading path that
 * does not take the lock.
 */
#include "TzCfgFile.h"

#include <mutex>

#include <tzbase/Files.h>

#include "TzCfgJson.h"
#include "TzCfgPaths.h"

namespace {
std::mutex& WritersLock() {
    static std::mutex lock;
    return lock;
}
}  // namespace

const char TzCfgFile::kName[] = "config.json";

bool TzCfgFile::Load(const std::string& name, rapidjson::Document& doc) {
    tzbase::RemoveStaleTemporariesIn(TzCfgPaths::CfgDirectory());
    tzbase::RemoveStaleTemporaries(TzCfgPaths::ConfigFile(name));
    return TzCfgJson::ParseJson(TzCfgPaths::ConfigFile(name), doc);
}

bool TzCfgFile::Edit(const Apply& apply, const std::function<void(rapidjson::Document&)>& edit) {
    // Held until the file is written. The mutex is not recursive, so neither apply nor edit may
    // call Edit or RewriteSection.
    std::lock_guard<std::mutex> g(WritersLock());
    if (apply) apply();
    std::string path = TzCfgPaths::ConfigFile(kName);
    rapidjson::Document doc;
    TzCfgJson::LoadResult r = TzCfgJson::Load(path, doc);
    if (r == TzCfgJson::LoadResult::Unreadable) return false;
    if (r != TzCfgJson::LoadResult::Ok || !doc.IsObject()) doc.SetObject();
    edit(doc);
    return TzCfgJson::PutJson(path, doc, true, true);
}

bool TzCfgFile::RewriteSection(const char* section, const Apply& apply, const Fill& fill) {
    return Edit(apply, [&](rapidjson::Document& doc) {
        auto& alloc = doc.GetAllocator();
        rapidjson::Value& obj = SectionObject(doc, section, alloc);
        // AddMember does not check for an existing key, so without this emptying each save would
        // add the section's members once more.
        obj.SetObject();
        fill(obj, alloc);
    });
}

rapidjson::Value& TzCfgFile::SectionObject(rapidjson::Value& parent, const char* name,
                                           Alloc& alloc) {
    auto it = parent.FindMember(name);
    if (it == parent.MemberEnd()) {
        parent.AddMember(rapidjson::Value(name, alloc), rapidjson::Value(rapidjson::kObjectType),
                         alloc);
        // Adding a member may move the member array, so the iterator is fetched anew.
        it = parent.FindMember(name);
    }
    if (!it->value.IsObject()) it->value.SetObject();
    return it->value;
}
