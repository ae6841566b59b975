#include "CUserKey.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <cstring>
#include <mutex>

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <tzbase/Files.h>

#include "CLog.h"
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

enum class KeyFile {
    Read,     // a whole key
    Missing,  // no file yet
    Damaged,  // a file of the user's own that holds no key (empty, cut, not hexadecimal)
    Refused,  // not a plain file of the user's own, or unreadable: never used, never moved
};

KeyFile ReadKey(const std::string& path, unsigned char key[16], struct stat* seen) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? KeyFile::Missing : KeyFile::Refused;
    struct stat st;
    char buf[64] = {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
    if (!ok) {
        ::close(fd);
        return KeyFile::Refused;
    }
    if (seen) *seen = st;
    // A key others could read is narrowed to the user.
    if (st.st_mode & 0077) ::fchmod(fd, 0600);
    ssize_t n = ::read(fd, buf, sizeof buf - 1);
    ::close(fd);
    if (n < 0) return KeyFile::Refused;
    // 32 hexadecimal digits, then at most white space.
    ok = n >= 32 && ParseHex(std::string(buf, 32), key);
    for (ssize_t i = 32; ok && i < n; ++i) ok = std::isspace(static_cast<unsigned char>(buf[i]));
    OPENSSL_cleanse(buf, sizeof buf);
    if (!ok) OPENSSL_cleanse(key, 16);
    return ok ? KeyFile::Read : KeyFile::Damaged;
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

// A damaged key goes aside as "secret.key.damaged-<seconds>" (the one read, not one another
// instance has put in its place since).
void SetAside(const std::string& path, const struct stat& read) {
    struct stat now;
    if (::lstat(path.c_str(), &now) != 0 || now.st_ino != read.st_ino || now.st_dev != read.st_dev)
        return;
    std::string aside =
        path + ".damaged-" + std::to_string(static_cast<long long>(::time(nullptr)));
    if (::rename(path.c_str(), aside.c_str()) == 0)
        tz_log::CLog::GetInstance().OutputA(3, "tzui", "%s holds no key: set aside as %s",
                                            path.c_str(), aside.c_str());
    else
        tz_log::CLog::GetInstance().OutputA(3, "tzui", "%s holds no key and cannot be set aside",
                                            path.c_str());
}

// Makes a key and writes it whole (a temporary copy, synced, then linked into place, the folder
// synced), so a kill leaves no key or the whole key, never a part. When another instance made one
// first, that one is used.
bool MakeKey(const std::string& folder, unsigned char key[16]) {
    if (!MakeFolders(folder)) return false;
    std::string path = folder + "secret.key";
    unsigned char fresh[16];
    if (RAND_bytes(fresh, sizeof fresh) != 1) return false;
    static const char kHex[] = "0123456789abcdef";
    std::string text(33, '\n');
    for (int i = 0; i < 16; ++i) {
        text[2 * i] = kHex[fresh[i] >> 4];
        text[2 * i + 1] = kHex[fresh[i] & 15];
    }
    bool ok =
        tzbase::WriteFileAtomic(path, text, tzbase::kWriteOwnerOnly | tzbase::kWriteNoReplace);
    const int error = errno;
    OPENSSL_cleanse(&text[0], text.size());
    if (ok) std::memcpy(key, fresh, 16);
    OPENSSL_cleanse(fresh, sizeof fresh);
    if (!ok && error == EEXIST) return ReadKey(path, key, nullptr) == KeyFile::Read;
    return ok;
}

// Reads the folder's key, or makes one when there is none or the one there is damaged.
bool LoadKey(const std::string& folder, unsigned char key[16]) {
    const std::string path = folder + "secret.key";
    tzbase::RemoveStaleTemporaries(path);  // a key being made when a kill came
    struct stat read;
    switch (ReadKey(path, key, &read)) {
        case KeyFile::Read:
            return true;
        case KeyFile::Refused:
            tz_log::CLog::GetInstance().OutputA(3, "tzui", "%s is no plain file of this user's",
                                                path.c_str());
            return false;
        case KeyFile::Damaged:
            SetAside(path, read);
            break;
        case KeyFile::Missing:
            break;
    }
    if (MakeKey(folder, key)) return true;
    tz_log::CLog::GetInstance().OutputA(
        3, "tzui", "no key can be made in %s: nothing secret is saved", folder.c_str());
    return false;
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
        s.loaded = LoadKey(folder, s.key);
        if (!s.loaded) return false;
    }
    std::memcpy(key, s.key, 16);
    return true;
}
