// The update manifest ("update.json") and the version comparison.
//
// Every text starts as a single blank, and a member the manifest lacks keeps it. Texts are the
// manifest's UTF-8 bytes as they stand.
#pragma once

#include <string>
#include <vector>

#include <rapidjson/document.h>

struct UpdatePackage {
    std::string type = " ";
    std::string url = " ";
    std::string hashfunc = " ";
    std::string hashvalue = " ";
    std::string size = " ";
};

struct UpdateManifest {
    std::string Type = " ";
    std::string Version = " ";
    std::string desc = " ";
    std::string Detailsurl = " ";
    UpdatePackage complete;
    UpdatePackage partial;
};

// The running client's version and the parts it is compared by.
constexpr const char* kClientVersion = "1.3.1.117";

// Copies the members of a parsed manifest; members of another JSON type are skipped.
void ParseUpdateManifest(const rapidjson::Document& doc, UpdateManifest& manifest);
// Opens the file (without text translation) and parses it; false when it cannot be read or
// is no JSON.
bool LoadJsonFile(const std::string& path, rapidjson::Document& doc);
// True when the file was read and parsed; the record holds what it found.
bool ReadUpdateManifest(const std::wstring& path, UpdateManifest& manifest);
// Appends the texts between '.' characters ("" gives none, "1..2" gives an empty middle part).
void SplitVersion(const std::string& text, std::vector<std::string>& parts);
// True when the version text names a version the client should be offered.
bool IsNewerThanClient(const std::string& version);
// Reads the manifest at path and compares its version with the client's.
bool IsNewVersion(const std::wstring& path, UpdateManifest& manifest);
