/*
 * Turns a manifest file into an UpdateManifest and decides whether its version should be offered.
 * The path goes through LoadJsonFile into a rapidjson document, ParseUpdateManifest copies the
 * members it recognises into the caller's record, and the version text is then split and compared
 * number by number with the client's. Nothing is kept between calls, and a failed read or parse
 * leaves the record as the caller passed it.
 */
#include "UpdateManifest.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include <rapidjson/filereadstream.h>

#include <tzbase/Files.h>

namespace {

void CopyString(const rapidjson::Value& obj, const char* key, std::string& field) {
    auto it = obj.FindMember(key);
    // A missing or non-string member leaves the field alone, so the blank default survives.
    // Passing the length keeps text after an embedded NUL.
    if (it != obj.MemberEnd() && it->value.IsString())
        field.assign(it->value.GetString(), it->value.GetStringLength());
}

std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

}  // namespace

void ParseUpdateManifest(const rapidjson::Document& doc, UpdateManifest& manifest) {
    if (!doc.IsObject()) return;
    CopyString(doc, "Type", manifest.Type);
    CopyString(doc, "Version", manifest.Version);
    CopyString(doc, "desc", manifest.desc);
    CopyString(doc, "Detailsurl", manifest.Detailsurl);
    auto patch = doc.FindMember("patch");
    if (patch == doc.MemberEnd() || !patch->value.IsArray()) return;
    // An entry that is no object, has no text "type" or names another kind is skipped without
    // ending the loop. When two entries share a kind, the later one overwrites the members it
    // carries.
    for (const auto& entry : patch->value.GetArray()) {
        if (!entry.IsObject()) continue;
        auto type = entry.FindMember("type");
        if (type == entry.MemberEnd() || !type->value.IsString()) continue;
        std::string kind = Lower(type->value.GetString());
        // Matched in lower case, so "Complete" and "complete" both fill manifest.complete, while
        // package->type keeps the manifest's own spelling.
        UpdatePackage* package = kind == "complete"  ? &manifest.complete
                                 : kind == "partial" ? &manifest.partial
                                                     : nullptr;
        if (!package) continue;
        package->type = type->value.GetString();
        CopyString(entry, "url", package->url);
        CopyString(entry, "hashfunc", package->hashfunc);
        CopyString(entry, "hashvalue", package->hashvalue);
        CopyString(entry, "size", package->size);
    }
}

bool LoadJsonFile(const std::string& path, rapidjson::Document& doc) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) return false;
    char buffer[1024];
    rapidjson::FileReadStream stream(file.get(), buffer, sizeof buffer);
    doc.ParseStream(stream);
    return !doc.HasParseError();
}

bool ReadUpdateManifest(const std::wstring& path, UpdateManifest& manifest) {
    rapidjson::Document doc;
    if (!LoadJsonFile(tzbase::PathToNative(path), doc)) return false;
    ParseUpdateManifest(doc, manifest);
    return true;
}

void SplitVersion(const std::string& text, std::vector<std::string>& parts) {
    if (text.empty()) return;
    size_t start = 0;
    for (;;) {
        size_t dot = text.find('.', start);
        // Without a further dot the length is npos, which takes the rest of the text, so "1.3."
        // ends with an empty part.
        parts.push_back(text.substr(start, dot == std::string::npos ? dot : dot - start));
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
}

bool IsNewerThanClient(const std::string& version) {
    std::vector<std::string> parts;
    SplitVersion(version, parts);
    if (parts.size() < 3) return false;
    static const long kClient[4] = {1, 3, 1, 117};
    size_t count = parts.size() < 4 ? parts.size() : 4;
    for (size_t i = 0; i < count; ++i) {
        long n = std::strtol(parts[i].c_str(), nullptr, 10);
        if (n > kClient[i]) return true;
        if (n < kClient[i]) return false;
    }
    // Equal on every part given: a three-part version is taken as newer, the client itself is
    // not.
    return count == 3;
}

bool IsNewVersion(const std::wstring& path, UpdateManifest& manifest) {
    // The record is filled even when the answer is false because the version is not newer.
    if (!ReadUpdateManifest(path, manifest)) return false;
    return IsNewerThanClient(manifest.Version);
}
