/*
 * Keeps the files of a release in one folder, writing them in Publish and reading them back in
 * Answer. Both check names with PlainName before building a path and hold the same mutex, so a
 * request does not see a release half written.
 */
#include "SimUpdateFiles.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <openssl/evp.h>

namespace {

// Slashes are refused, so a name cannot lead out of the folder: "1.3.1.117.5" passes, "../x" fails
// at its first dot and "a/b" at the slash. The cast is needed because isalnum is undefined for
// negative char values.
bool PlainName(const std::string& name) {
    if (name.empty() || name[0] == '.') return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-')
            return false;
    return true;
}

bool WriteAll(const std::string& path, const std::string& bytes) {
    // Truncating means a shorter file leaves no tail of an older one with the same name.
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << bytes;
    return static_cast<bool>(f);
}

std::string Entry(const char* type, const std::string& baseUrl, const SimUpdateFiles::Package& p) {
    // A digest set by the caller goes into the manifest unchecked, while the size is taken from
    // the real bytes. The name is joined directly to baseUrl, which therefore has to end in a
    // slash.
    std::string digest = p.digest.empty() ? SimUpdateFiles::Sha512Hex(p.bytes) : p.digest;
    return std::string("{\"type\":\"") + type + "\",\"url\":\"" + baseUrl + p.name +
           "\",\"hashfunc\":\"sha512\",\"hashvalue\":\"" + digest + "\",\"size\":\"" +
           std::to_string(p.bytes.size()) + "\"}";
}

}  // namespace

SimUpdateFiles::SimUpdateFiles(std::string folder) : m_folder(std::move(folder)) {
    std::error_code ec;
    // With an error code the call does not throw; a folder that could not be made shows later as
    // 404 answers and failed publishing.
    std::filesystem::create_directories(m_folder, ec);
}

std::string SimUpdateFiles::Answer(const std::string& method, const std::string& name,
                                   int* status) const {
    *status = 404;
    if (method != "GET" || !PlainName(name)) return "{\"code\":1,\"message\":\"not found\"}";
    std::lock_guard<std::mutex> lock(m_lock);
    std::ifstream f(m_folder + "/" + name, std::ios::binary);
    if (!f) return "{\"code\":1,\"message\":\"not found\"}";
    std::stringstream ss;
    ss << f.rdbuf();
    *status = 200;
    return ss.str();
}

bool SimUpdateFiles::Publish(const std::string& clientName, const std::string& version,
                             const std::string& desc, const std::string& baseUrl,
                             const Package& partial, const Package& complete) {
    std::lock_guard<std::mutex> lock(m_lock);
    std::string patch;
    for (const auto& [type, p] :
         {std::pair<const char*, const Package*>{"partial", &partial}, {"complete", &complete}}) {
        // A package without a name is left out, and with neither named the manifest carries an
        // empty patch list.
        if (p->name.empty()) continue;
        if (!PlainName(p->name) || !WriteAll(m_folder + "/" + p->name, p->bytes)) return false;
        patch += (patch.empty() ? "" : ",") + Entry(type, baseUrl, *p);
    }
    std::string manifest = "{\"Type\":\"update\",\"Version\":\"" + version + "\",\"desc\":\"" +
                           desc + "\",\"Detailsurl\":\"" + baseUrl + "details\",\"patch\":[" +
                           patch + "]}";
    // The manifest is written last, so it names no package whose writing was refused. Packages
    // already written stay in the folder when a later step returns false.
    return PlainName(clientName) && WriteAll(m_folder + "/" + clientName, manifest);
}

std::string SimUpdateFiles::Sha512Hex(const std::string& bytes) {
    // SHA-512 fills 64 bytes, giving 128 upper-case digits. Each byte is split into its halves,
    // high one first: 0xAF becomes "AF".
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &n, EVP_sha512(), nullptr);
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned int i = 0; i < n; ++i) {
        out.push_back(kHex[digest[i] >> 4]);
        out.push_back(kHex[digest[i] & 15]);
    }
    return out;
}
