// The JSON file functions of the configuration files: reading and writing a whole file, and
// reading and writing one member of an object by the rules every configuration file follows.
//
// Threads: any thread; nothing is kept between calls. A file written by PutJson is replaced
// whole, so a reader in this or another process sees the old file or the new one.
// Ownership: static functions only, no objects.
#pragma once

#include <cstdint>
#include <string>

#include <rapidjson/document.h>

class TzCfgJson {
public:
    enum class LoadResult { Ok, Missing, Unreadable, BadJson };

    // Parses a UTF-8 file into doc; a leading byte-order mark is skipped. Anything but Ok leaves
    // doc as it was (Missing, Unreadable) or null (BadJson).
    static LoadResult Load(const std::string& path, rapidjson::Document& doc);
    // Load, answering whether the file parsed.
    static bool ParseJson(const std::string& path, rapidjson::Document& doc);
    // Writes doc (pretty: indented by four spaces) to a temporary file in the same folder, renames
    // it over path and syncs the folder (tzbase::WriteFileAtomic). ownerOnly creates the file
    // readable and writable by its owner only (files that hold secrets); otherwise an existing
    // file keeps its permissions. False when the file could not be written; the old file is then
    // left untouched.
    static bool PutJson(const std::string& path, const rapidjson::Document& doc, bool pretty,
                        bool ownerOnly = false);
    // A JSON string of the text up to its first NUL; a number becomes its decimal text.
    static rapidjson::Value ToValue(const std::string& text,
                                    rapidjson::Document::AllocatorType& alloc);
    static rapidjson::Value ToValue(int32_t number, rapidjson::Document::AllocatorType& alloc);

    // The member key of obj; null when obj is no object, has no such member, or (JsonObject,
    // JsonArray) the member is not of that kind.
    static const rapidjson::Value* JsonMember(const rapidjson::Value& obj, const char* key);
    static const rapidjson::Value* JsonObject(const rapidjson::Value& obj, const char* key);
    static const rapidjson::Value* JsonArray(const rapidjson::Value& obj, const char* key);

    // Readers of one member of an object: an absent member, or one of another JSON type, leaves
    // out as it is (except bools: a present member is true only for the literal true); a string
    // is taken up to its first NUL, an integer as a 32-bit int (the low 32 bits of a larger one),
    // a double accepts any number.
    static void ReadString(const rapidjson::Value& obj, const char* key, std::string& out);
    static void ReadInt(const rapidjson::Value& obj, const char* key, int32_t& out);
    static void ReadBool(const rapidjson::Value& obj, const char* key, bool& out);
    static void ReadDouble(const rapidjson::Value& obj, const char* key, double& out);
    // A path relative to a folder, read as ReadString reads it; a value that would lead out of
    // the folder (TzCfgPaths::IsSafeRelativePath) is refused and leaves out as it is. An empty
    // value is taken.
    static void ReadRelativePath(const rapidjson::Value& obj, const char* key, std::string& out);

    // Writers of one member, appended at the end of obj: a text as ToValue makes it, a bool and
    // an integer as JSON literals.
    static void AddString(rapidjson::Value& obj, const char* key, const std::string& value,
                          rapidjson::Document::AllocatorType& alloc);
    static void AddBool(rapidjson::Value& obj, const char* key, bool value,
                        rapidjson::Document::AllocatorType& alloc);
    static void AddInt(rapidjson::Value& obj, const char* key, int32_t value,
                       rapidjson::Document::AllocatorType& alloc);
};
