#include "CFrameDump.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <tzbase/Files.h>

namespace {
constexpr size_t kDumpCap = 64 * 1024;

// Opens dir as this user's private folder, creating it (0700) when missing: never through a link,
// only a folder this user owns, closed to others before anything is written into it. -1 when not.
int OpenPrivateDir(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();  // a trailing '/' follows links
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return -1;
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
        ((st.st_mode & 077) != 0 && ::fchmod(fd, 0700) != 0)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void Hex(std::string& out, const std::string& bytes) {
    size_t n = std::min(bytes.size(), kDumpCap);
    char buf[8];
    for (size_t i = 0; i < n; ++i) {
        std::snprintf(buf, sizeof buf, "%02x", static_cast<unsigned char>(bytes[i]));
        out += buf;
        out += (i % 16 == 15 || i + 1 == n) ? '\n' : ' ';
    }
    if (bytes.size() > n) out += "...\n";
}
}  // namespace

std::string CFrameDump::PrivateFolder() {
    // No shared temporary product folder exists: the product's own, one per user.
    std::string dir = tzbase::GetTempDirectory() + "Varesto-" + std::to_string(::getuid()) + "/";
    int fd = OpenPrivateDir(dir);
    if (fd < 0) return std::string();
    ::close(fd);
    return dir;
}

std::string CFrameDump::Write(const std::string& folder, const std::string& previous,
                              const std::string& damaged, const std::string& reason) {
    std::string dir = folder.empty() ? PrivateFolder() : folder;
    if (dir.empty()) return std::string();
    if (dir.back() != '/') dir += '/';
    // The file is opened relative to the folder checked, so neither can be swapped for a link.
    int dirFd = OpenPrivateDir(dir);
    if (dirFd < 0) return std::string();
    int fd = ::openat(dirFd, "errorData.txt", O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC,
                      0600);
    ::close(dirFd);
    if (fd < 0) return std::string();
    std::string path = dir + "errorData.txt";
    ::fchmod(fd, 0600);
    char stamp[64];
    time_t now = ::time(nullptr);
    struct tm tmv;
    gmtime_r(&now, &tmv);
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &tmv);
    std::string text = std::string(stamp) + "\n";
    text += "frame 1: length " + std::to_string(previous.size()) + ", reason last good frame\n";
    Hex(text, previous);
    text += "frame 2: length " + std::to_string(damaged.size()) + ", reason " + reason + "\n";
    Hex(text, damaged);
    bool ok = true;
    for (size_t off = 0; off < text.size();) {
        ssize_t w = ::write(fd, text.data() + off, text.size() - off);
        if (w < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        off += size_t(w);
    }
    ::close(fd);
    return ok ? path : std::string();
}
