/*
 * Reads and writes JSON files and moves single values between JSON and C++ types. Load tells an
 * absent or broken file from one that could not be read, and ParseJson reduces that to yes or no.
 * The Read functions find their value through JsonMember and leave out as it was when the key is
 * missing, so a caller's preset values act as defaults. The Add functions append members whose key
 * and text are copied into the document's allocator.
 */
#include "TzCfgJson.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <tzbase/Files.h>

#include "TzCfgPaths.h"

namespace {
// Cuts the text at its first NUL: the five bytes a, b, NUL, c, d become "ab".
std::string UpToNul(const char* s, size_t len) {
    return std::string(s, strnlen(s, len));
}
}  // namespace

TzCfgJson::LoadResult TzCfgJson::Load(const std::string& path, rapidjson::Document& doc) {
    FILE* f = std::fopen(TzCfgPaths::NormalizePath(path).c_str(), "rb");
    // Only ENOENT counts as Missing. Any other failure, such as a denied permission, is
    // Unreadable, which keeps TzCfgFile::Edit from writing over the file.
    if (!f) return errno == ENOENT ? LoadResult::Missing : LoadResult::Unreadable;
    std::string data;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.append(buf, n);
    // fread returns 0 at the end of the file and on an error alike; ferror tells them apart and
    // must be asked before fclose.
    bool readError = std::ferror(f) != 0;
    std::fclose(f);
    if (readError) return LoadResult::Unreadable;
    size_t start = 0;
    // Parsing starts behind a UTF-8 byte order mark: a file of the mark and {} is parsed from
    // offset 3 with length 2.
    if (data.size() >= 3 && data.compare(0, 3, "\xEF\xBB\xBF") == 0) start = 3;
    doc.Parse(data.data() + start, data.size() - start);
    if (doc.HasParseError()) {
        // After BadJson the caller finds a null document. Missing and Unreadable leave doc as it
        // was passed in.
        doc.SetNull();
        return LoadResult::BadJson;
    }
    return LoadResult::Ok;
}

bool TzCfgJson::ParseJson(const std::string& path, rapidjson::Document& doc) {
    return Load(path, doc) == LoadResult::Ok;
}

bool TzCfgJson::PutJson(const std::string& path, const rapidjson::Document& doc, bool pretty,
                        bool ownerOnly) {
    rapidjson::StringBuffer sb;
    if (pretty) {
        rapidjson::PrettyWriter<rapidjson::StringBuffer> w(sb);
        w.SetIndent(' ', 4);
        // Accept fails on a number JSON cannot express, such as NaN. The text is built in memory
        // first, so the file is then still untouched.
        if (!doc.Accept(w)) return false;
    } else {
        rapidjson::Writer<rapidjson::StringBuffer> w(sb);
        if (!doc.Accept(w)) return false;
    }
    return tzbase::WriteFileAtomic(TzCfgPaths::NormalizePath(path),
                                   std::string(sb.GetString(), sb.GetSize()),
                                   ownerOnly ? tzbase::kWriteOwnerOnly : 0u);
}

rapidjson::Value TzCfgJson::ToValue(const std::string& text,
                                    rapidjson::Document::AllocatorType& alloc) {
    std::string s = UpToNul(text.c_str(), text.size());
    // The constructor with an allocator copies the characters, which is needed because s ends with
    // this function.
    return rapidjson::Value(s.c_str(), static_cast<rapidjson::SizeType>(s.size()), alloc);
}

// Gives a JSON string, -5 becoming "-5", whereas AddInt writes a JSON number.
rapidjson::Value TzCfgJson::ToValue(int32_t number, rapidjson::Document::AllocatorType& alloc) {
    return ToValue(std::to_string(number), alloc);
}

const rapidjson::Value* TzCfgJson::JsonMember(const rapidjson::Value& obj, const char* key) {
    // FindMember may only be called on an object; this test lets callers pass any root or array
    // element.
    if (!obj.IsObject()) return nullptr;
    auto it = obj.FindMember(key);
    // The pointer leads into obj and holds only until obj is changed or destroyed.
    return it == obj.MemberEnd() ? nullptr : &it->value;
}

const rapidjson::Value* TzCfgJson::JsonObject(const rapidjson::Value& obj, const char* key) {
    const rapidjson::Value* v = JsonMember(obj, key);
    return v && v->IsObject() ? v : nullptr;
}

const rapidjson::Value* TzCfgJson::JsonArray(const rapidjson::Value& obj, const char* key) {
    const rapidjson::Value* v = JsonMember(obj, key);
    return v && v->IsArray() ? v : nullptr;
}

void TzCfgJson::ReadString(const rapidjson::Value& obj, const char* key, std::string& out) {
    const rapidjson::Value* v = JsonMember(obj, key);
    if (!v || !v->IsString()) return;
    out = UpToNul(v->GetString(), v->GetStringLength());
}

void TzCfgJson::ReadRelativePath(const rapidjson::Value& obj, const char* key, std::string& out) {
    // v starts as the current value, so a missing key changes nothing. An empty text is accepted
    // and empties out; a path that IsSafeRelativePath refuses leaves out as it was.
    std::string v = out;
    ReadString(obj, key, v);
    if (v.empty() || TzCfgPaths::IsSafeRelativePath(v)) out = v;
}

void TzCfgJson::ReadInt(const rapidjson::Value& obj, const char* key, int32_t& out) {
    const rapidjson::Value* v = JsonMember(obj, key);
    if (!v) return;
    // Integers beyond 32 bits keep their low 32 bits: 4294967297 reads as 1 and 3000000000 as
    // -1294967296. A fraction or a text leaves out unchanged.
    if (v->IsInt())
        out = v->GetInt();
    else if (v->IsInt64())
        out = static_cast<int32_t>(static_cast<uint32_t>(v->GetInt64()));
    else if (v->IsUint64())
        out = static_cast<int32_t>(static_cast<uint32_t>(v->GetUint64()));
}

void TzCfgJson::ReadBool(const rapidjson::Value& obj, const char* key, bool& out) {
    const rapidjson::Value* v = JsonMember(obj, key);
    // A key that is present always sets out, and anything but a JSON true, even 1 or "true", reads
    // as false.
    if (v) out = v->IsTrue();
}

void TzCfgJson::ReadDouble(const rapidjson::Value& obj, const char* key, double& out) {
    const rapidjson::Value* v = JsonMember(obj, key);
    // Integers count as numbers too, so 3 reads as 3.0.
    if (v && v->IsNumber()) out = v->GetDouble();
}

void TzCfgJson::AddString(rapidjson::Value& obj, const char* key, const std::string& value,
                          rapidjson::Document::AllocatorType& alloc) {
    // This appends without looking for the key, so calling it twice with one key leaves two
    // members.
    obj.AddMember(rapidjson::Value(key, alloc), ToValue(value, alloc), alloc);
}

void TzCfgJson::AddBool(rapidjson::Value& obj, const char* key, bool value,
                        rapidjson::Document::AllocatorType& alloc) {
    obj.AddMember(rapidjson::Value(key, alloc), rapidjson::Value(value), alloc);
}

void TzCfgJson::AddInt(rapidjson::Value& obj, const char* key, int32_t value,
                       rapidjson::Document::AllocatorType& alloc) {
    obj.AddMember(rapidjson::Value(key, alloc), rapidjson::Value(value), alloc);
}
