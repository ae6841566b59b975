/*
 * Keeps the settings of all users in a map and mirrors them in one binary file: a magic line, then
 * eight length-prefixed blocks per user. Open fixes the path and fills the map, so it has to run
 * before Save, which writes the whole map anew. The blocks carry no tags, so both methods must
 * handle them in the same order.
 */
#include "SimConfigStore.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {
constexpr char kMagic[] = "TZCFGSTORE1\n";

// The length goes first as four bytes, highest first: 300 bytes give 00 00 01 2c.
void PutBlock(std::string& out, const std::string& bytes) {
    uint32_t n = static_cast<uint32_t>(bytes.size());
    for (int i = 3; i >= 0; --i) out.push_back(static_cast<char>((n >> (8 * i)) & 0xff));
    out += bytes;
}

bool GetBlock(const std::string& in, size_t& pos, std::string* bytes) {
    if (pos + 4 > in.size()) return false;
    uint32_t n = 0;
    for (int i = 0; i < 4; ++i) n = (n << 8) | static_cast<unsigned char>(in[pos + i]);
    pos += 4;
    // pos is at most in.size() here, so the subtraction cannot wrap; a length reaching past the
    // end counts as damage.
    if (n > in.size() - pos) return false;
    bytes->assign(in, pos, n);
    pos += n;
    return true;
}
}  // namespace

bool SimConfigStore::Open(const std::string& folder, std::string* error) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (!std::filesystem::is_directory(folder)) {
        if (error) *error = "cannot use the data folder " + folder;
        return false;
    }
    m_path = (std::filesystem::path(folder) / "configstore.bin").string();
    m_users.clear();
    std::ifstream f(m_path, std::ios::binary);
    // A file that cannot be opened, as on the first start, leaves an empty store and is no error.
    if (!f) return true;
    std::stringstream ss;
    ss << f.rdbuf();
    std::string in = ss.str();
    f.close();
    bool ok = in.compare(0, sizeof kMagic - 1, kMagic) == 0;
    size_t pos = sizeof kMagic - 1;
    // Records gather here and reach m_users only once the whole file has parsed, so damage in the
    // last one leaves no half-loaded store.
    std::map<std::string, SimUserConfig> users;
    while (ok && pos < in.size()) {
        std::string id, flag, base, warn, res, orders, brackets, watch;
        ok = GetBlock(in, pos, &id) && GetBlock(in, pos, &flag) && GetBlock(in, pos, &base) &&
             GetBlock(in, pos, &warn) && GetBlock(in, pos, &res) && GetBlock(in, pos, &orders) &&
             GetBlock(in, pos, &brackets) && GetBlock(in, pos, &watch);
        if (!ok) break;
        SimUserConfig& u = users[id];
        u.hasBase = flag == "1";
        // The partial variants accept messages whose required fields are unset, matching the
        // partial serialization in Save.
        ok = u.base.ParsePartialFromString(base) && u.warnings.ParsePartialFromString(warn) &&
             u.results.ParsePartialFromString(res) &&
             u.bracketOrders.ParsePartialFromString(orders) &&
             u.brackets.ParsePartialFromString(brackets) &&
             u.watchList.ParsePartialFromString(watch);
    }
    if (!ok) {
        std::filesystem::rename(m_path, m_path + ".bad", ec);
        std::fprintf(stderr, "simservice: %s is damaged; set aside as %s.bad\n", m_path.c_str(),
                     m_path.c_str());
        return true;
    }
    m_users = std::move(users);
    return true;
}

bool SimConfigStore::Save(std::string* error) const {
    std::string out = kMagic;
    for (const auto& [id, u] : m_users) {
        PutBlock(out, id);
        PutBlock(out, u.hasBase ? "1" : "0");
        PutBlock(out, u.base.SerializePartialAsString());
        PutBlock(out, u.warnings.SerializePartialAsString());
        PutBlock(out, u.results.SerializePartialAsString());
        PutBlock(out, u.bracketOrders.SerializePartialAsString());
        PutBlock(out, u.brackets.SerializePartialAsString());
        PutBlock(out, u.watchList.SerializePartialAsString());
    }
    std::string tmp = m_path + ".tmp";
    {
        // The inner scope closes the stream, flushing it, before the rename.
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        f.write(out.data(), static_cast<std::streamsize>(out.size()));
        if (!f) {
            if (error) *error = "cannot write " + tmp;
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, m_path, ec);
    if (ec && error) *error = "cannot replace " + m_path;
    return !ec;
}
