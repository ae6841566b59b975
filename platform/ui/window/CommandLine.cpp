/*
 * Rebuilds a Windows-style command line from the process's own argument list, once, on first use.
 * With arguments app, a b and c, the whole line is "app" "a b" c and the arguments alone are "a b"
 * c.
 */
#include <tzwin/CommandLine.h>

#include <tzbase/CodePage.h>

#include <fstream>
#include <iterator>
#include <vector>

namespace {

std::vector<std::string> ProcessArguments() {
    std::ifstream f("/proc/self/cmdline", std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::vector<std::string> args;
    size_t pos = 0;
    // Each argument ends in a NUL, so "app\0-x\0" yields app and -x. Two NULs in a row give an
    // empty argument, which is kept.
    while (pos < all.size()) {
        size_t end = all.find('\0', pos);
        if (end == std::string::npos) end = all.size();
        args.push_back(all.substr(pos, end - pos));
        pos = end + 1;
    }
    return args;
}

std::wstring Quoted(const std::wstring& arg, bool always) {
    // An empty argument is quoted too, otherwise it would vanish from the joined line.
    if (!always && !arg.empty() && arg.find_first_of(L" \t") == std::wstring::npos) return arg;
    return L"\"" + arg + L"\"";
}

struct Line {
    std::wstring whole;
    std::wstring arguments;
    Line() {
        std::vector<std::string> args = ProcessArguments();
        for (size_t i = 0; i < args.size(); ++i) {
            std::wstring arg = Quoted(tzbase::Utf8ToWide(args[i]), i == 0);
            if (i == 0) {
                whole = arg;
                continue;
            }
            if (!arguments.empty()) arguments += L' ';
            arguments += arg;
        }
        if (!arguments.empty()) whole += L' ' + arguments;
    }
};

Line& TheLine() {
    static auto* line = new Line;  // never freed: callers keep the pointer
    return *line;
}

}  // namespace

LPWSTR GetCommandLineW() {
    // Points into the shared string, so a caller writing through it changes what later callers
    // see.
    return TheLine().whole.data();
}

namespace tzwin {
std::wstring CommandLineArguments() {
    return TheLine().arguments;
}
}  // namespace tzwin
