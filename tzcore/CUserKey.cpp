#include "CUserKey.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include "TzCfg.h"

namespace {

struct KeyState {
    std::mutex mutex;
    std::string folder;  // empty: the user's configuration folder
    bool loaded = false;
    std::string loadedFrom;  // the folder the key was read from
    unsigned char key[16] = {};
};

KeyState& State() {
    static KeyState s;
    return s;
}

std::string HomeFolder() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && *xdg == '/') return std::string(xdg) + "/tzterm/";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::string(home) + "/.config/tzterm/";
    return std::string();
}

std::string UserFolder() {
    std::string base = TzCfg::BaseDirectory();
    if (!base.empty()) return base + "userkey/";
    return HomeFolder();
}

bool ParseHex(const std::string& text, unsigned char key[16]) {
    if (text.size() < 32) return false;
    for (int i = 0; i < 16; ++i) {
        unsigned v = 0;
        for (int j = 0; j < 2; ++j) {
            char c = text[2 * i + j];
            v <<= 4;
            if (c >= '0' && c <= '9')
                v |= static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f')
                v |= static_cast<unsigned>(c - 'a' + 10);
            else
                return false;
        }
        key[i] = static_cast<unsigned char>(v);
    }
    return true;
}

bool ReadKey(const std::string& path, unsigned char key[16]) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    char buf[64] = {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
    // A key others could read is narrowed to the user.
    if (ok && (st.st_mode & 0077)) ok = ::fchmod(fd, 0600) == 0;
    ssize_t n = ok ? ::read(fd, buf, sizeof buf - 1) : -1;
    ::close(fd);
    ok = n >= 32 && ParseHex(std::string(buf, static_cast<size_t>(n)), key);
    OPENSSL_cleanse(buf, sizeof buf);
    return ok;
}

bool MakeFolders(const std::string& folder) {
    for (size_t at = 1; at < folder.size(); ++at) {
        if (folder[at] != '/') continue;
        std::string part = folder.substr(0, at);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    struct stat st;
    return ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
}

bool MakeKey(const std::string& folder, unsigned char key[16]) {
    if (!MakeFolders(folder)) return false;
    std::string path = folder + "secret.key";
    unsigned char fresh[16];
    if (RAND_bytes(fresh, sizeof fresh) != 1) return false;
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    // Another instance made it first: use that one.
    if (fd < 0) return errno == EEXIST && ReadKey(path, key);
    static const char kHex[] = "0123456789abcdef";
    char text[33];
    for (int i = 0; i < 16; ++i) {
        text[2 * i] = kHex[fresh[i] >> 4];
        text[2 * i + 1] = kHex[fresh[i] & 15];
    }
    text[32] = '\n';
    bool ok =
        ::write(fd, text, sizeof text) == static_cast<ssize_t>(sizeof text) && ::fsync(fd) == 0;
    ::close(fd);
    OPENSSL_cleanse(text, sizeof text);
    if (ok) std::memcpy(key, fresh, 16);
    OPENSSL_cleanse(fresh, sizeof fresh);
    if (!ok) ::unlink(path.c_str());
    return ok;
}

}  // namespace

std::string CUserKey::UserConfigFolder() {
    return HomeFolder();
}

std::string CUserKey::Folder() {
    KeyState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.folder.empty() ? UserFolder() : s.folder;
}

void CUserKey::SetFolder(const std::string& folder) {
    KeyState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.folder = folder;
    if (!s.folder.empty() && s.folder.back() != '/') s.folder += '/';
    s.loaded = false;
    OPENSSL_cleanse(s.key, sizeof s.key);
}

bool CUserKey::Get(unsigned char key[16]) {
    KeyState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    std::string folder = s.folder.empty() ? UserFolder() : s.folder;
    if (s.loaded && folder != s.loadedFrom) {
        s.loaded = false;
        OPENSSL_cleanse(s.key, sizeof s.key);
    }
    if (!s.loaded) {
        if (folder.empty()) return false;
        s.loadedFrom = folder;
        s.loaded = ReadKey(folder + "secret.key", s.key) || MakeKey(folder, s.key);
        if (!s.loaded) return false;
    }
    std::memcpy(key, s.key, 16);
    return true;
}
