/*
 * Picks the first package that a manifest lists and whose file on disk has the digest stated
 * there. VerifiedPackage parses the manifest, reduces each candidate's address to a plain file
 * name and hashes that file in the folder. Each failure leads to an empty path or to the next
 * entry; none is reported separately.
 */
#include "PackageCheck.h"

#include <cctype>
#include <fstream>
#include <sstream>

#include <openssl/evp.h>
#include <rapidjson/document.h>

namespace tzupgrade {
namespace {

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Hashes in blocks, so the file's size doesn't matter. An empty result means the file could not be
// opened or the digest not started.
std::string FileSha512(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return std::string();
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    if (!ctx || EVP_DigestInit_ex(ctx, EVP_sha512(), nullptr) != 1) {
        EVP_MD_CTX_free(ctx);
        return std::string();
    }
    char block[4096];
    // The last short block sets the fail state but still counts: 5000 bytes come as 4096, then
    // 904, then 0, which ends the loop.
    while (f.read(block, sizeof block) || f.gcount() > 0)
        EVP_DigestUpdate(ctx, block, static_cast<size_t>(f.gcount()));
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_DigestFinal_ex(ctx, digest, &n);
    EVP_MD_CTX_free(ctx);
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < n; ++i) {
        out.push_back(kHex[digest[i] >> 4]);
        out.push_back(kHex[digest[i] & 15]);
    }
    return out;
}

// With '/' refused and no leading dot, a name can't leave the folder.
bool PlainName(const std::string& name) {
    if (name.empty() || name[0] == '.') return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-')
            return false;
    return true;
}

std::string Text(const rapidjson::Value& o, const char* key) {
    auto it = o.FindMember(key);
    return it != o.MemberEnd() && it->value.IsString() ? it->value.GetString() : std::string();
}

}  // namespace

std::string VerifiedPackage(const std::string& manifestPath, const std::string& folder) {
    std::ifstream f(manifestPath, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    rapidjson::Document doc;
    doc.Parse(ss.str().c_str());
    if (doc.HasParseError() || !doc.IsObject()) return std::string();
    auto patch = doc.FindMember("patch");
    if (patch == doc.MemberEnd() || !patch->value.IsArray()) return std::string();
    // The outer loop is over the kind, so a partial entry wins even when listed after a complete
    // one.
    for (const char* kind : {"partial", "complete"}) {
        for (const auto& e : patch->value.GetArray()) {
            if (!e.IsObject() || Lower(Text(e, "type")) != kind) continue;
            if (Lower(Text(e, "hashfunc")) != "sha512") continue;
            std::string url = Text(e, "url");
            url = url.substr(0, url.find_first_of("?#"));
            std::string name = url.substr(url.rfind('/') + 1);
            if (!PlainName(name)) continue;
            std::string path = folder + "/" + name;
            std::string digest = FileSha512(path);
            // Without the empty test, an unreadable file would match an entry that has no
            // hashvalue.
            if (!digest.empty() && digest == Lower(Text(e, "hashvalue"))) return path;
        }
    }
    return std::string();
}

}  // namespace tzupgrade
