#include "CFrameDump.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr size_t kDumpCap = 64 * 1024;

bool PrivateDir(const std::string& dir) {
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st;
    if (::lstat(dir.c_str(), &st) != 0) return false;
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return false;
    if ((st.st_mode & 077) != 0 && ::chmod(dir.c_str(), 0700) != 0) return false;
    return true;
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
    const char* tmp = std::getenv("TMPDIR");
    std::string base = (tmp && *tmp) ? tmp : "/tmp";
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    std::string dir = base + "/Varesto-" + std::to_string(::getuid()) + "/";
    return PrivateDir(dir) ? dir : std::string();
}

std::string CFrameDump::Write(const std::string& folder, const std::string& previous,
                              const std::string& damaged, const std::string& reason) {
    std::string dir = folder.empty() ? PrivateFolder() : folder;
    if (dir.empty()) return std::string();
    if (dir.back() != '/') dir += '/';
    if (!folder.empty() && !PrivateDir(dir)) return std::string();
    std::string path = dir + "errorData.txt";
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return std::string();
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
