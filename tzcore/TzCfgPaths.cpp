/*
 * Works out where the program's configuration files lie and whether a path read from one of them
 * may be used. A base folder that was set wins over the folder of the executable, which is
 * otherwise looked up again at each call. The functions for folders and files add a fixed tail to
 * CurDirectory, so they yield a relative path when that folder cannot be found.
 */
#include "TzCfgPaths.h"

#include <vector>

#include <tzbase/Windows.h>

#include "TzGuarded.h"

namespace {
TzGuarded<std::string>& BaseDirOverride() {
    static TzGuarded<std::string> dir;
    return dir;
}
}  // namespace

void TzCfgPaths::SetBaseDirectory(const std::string& dir) {
    std::string d = NormalizePath(dir);
    // An empty folder stays empty, since CurDirectory takes that as no override; a lone "/" would
    // name the root.
    if (!d.empty() && d.back() != '/') d += '/';
    BaseDirOverride().Write([&](std::string& base) { base = d; });
}

std::string TzCfgPaths::BaseDirectory() {
    return BaseDirOverride().Read([](const std::string& base) { return base; });
}

std::string TzCfgPaths::CurDirectory() {
    std::string base = BaseDirectory();
    if (!base.empty()) return base;
    // The buffer grows with the path, so a long path is never cut.
    std::vector<char> buf(260);
    for (;;) {
        DWORD n = GetModuleFileNameA(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
        if (n == 0) return std::string();
        // A path that was cut fills the buffer, so it is read again with 520, 1040 and so on;
        // after 66560 bytes the lookup gives up.
        if (n < buf.size() - 1) {
            std::string path(buf.data(), n);
            size_t pos = path.find_last_of("/\\");
            if (pos == std::string::npos) return std::string();
            return path.substr(0, pos + 1);
        }
        if (buf.size() > 65536) return std::string();
        buf.resize(buf.size() * 2);
    }
}

std::string TzCfgPaths::CfgDirectory() {
    return CurDirectory() + "cfg/";
}

std::string TzCfgPaths::LayoutDirectory() {
    return CurDirectory() + "cfg/skin/modules/layout/";
}

std::string TzCfgPaths::ConfigFile(const std::string& name) {
    return CurDirectory() + "cfg/" + NormalizePath(name);
}

std::string TzCfgPaths::JsonFile(const std::string& name) {
    return CurDirectory() + "cfg/skin/style/" + NormalizePath(name);
}

bool TzCfgPaths::IsSafeRelativePath(const std::string& path) {
    if (path.empty() || path[0] == '/' || path[0] == '\\') return false;
    if (path.find('\0') != std::string::npos) return false;
    if (path.size() >= 2 && path[1] == ':') return false;  // drive letter
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find_first_of("/\\", start);
        if (end == std::string::npos) end = path.size();
        // Whole components are compared, so "a/../b" is refused and "a..b" passes.
        if (path.compare(start, end - start, "..") == 0 && end - start == 2) return false;
        start = end + 1;
    }
    return true;
}

std::string TzCfgPaths::NormalizePath(const std::string& path) {
    std::string p = path;
    for (char& c : p)
        if (c == '\\') c = '/';
    return p;
}
