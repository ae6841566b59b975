// tzupgrade: the terminal's updater on Linux.
//
//   tzupgrade <program path> [<manifest path>]
//
// The terminal copies this program into the update work folder beside the manifest and the
// downloaded packages, starts it with its own executable's path and quits. The updater checks
// the package again against the manifest's SHA-512 digest (the partial package first, then the
// complete one), waits for the terminal to end, unpacks the package (a tar archive, gzip or not)
// over a copy of the program folder made beside it, swaps that copy with the program folder in
// one step, removes the old folder and starts the terminal again.
//
// Exit codes (when the terminal is not restarted): 2 bad arguments, 3 no package verifies,
// 4 the copy or the unpacking failed, 5 the folders could not be swapped.
#include <fcntl.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "PackageCheck.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

std::string SelfFolder() {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : self.parent_path().string();
}

// The terminal that started us ends right after; its files are replaced only once it has gone.
void WaitForTerminal(const std::string& programPath) {
    pid_t parent = ::getppid();
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/" + std::to_string(parent) + "/exe", ec);
    if (ec || fs::weakly_canonical(exe, ec) != fs::weakly_canonical(programPath, ec)) return;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (::getppid() == parent && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

bool Unpack(const std::string& package, const std::string& folder) {
    // No shell: the paths go to tar as arguments. GNU tar drops leading '/' and "../" of member
    // names, so nothing lands outside the folder.
    const char* argv[] = {"tar",
                          "-xf",
                          package.c_str(),
                          "-C",
                          folder.c_str(),
                          "--no-same-owner",
                          "--no-same-permissions",
                          nullptr};
    pid_t pid = -1;
    if (posix_spawnp(&pid, "tar", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0)
        return false;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool Swap(const std::string& a, const std::string& b) {
#ifdef SYS_renameat2
    if (::syscall(SYS_renameat2, AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), 2 /*EXCHANGE*/) == 0)
        return true;
#endif
    // Without an atomic exchange: two renames, put back when the second fails.
    std::string aside = b + ".old";
    if (::rename(b.c_str(), aside.c_str()) != 0) return false;
    if (::rename(a.c_str(), b.c_str()) != 0) {
        ::rename(aside.c_str(), b.c_str());
        return false;
    }
    return ::rename(aside.c_str(), a.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || !*argv[1]) {
        std::fprintf(stderr, "usage: tzupgrade <program path> [<manifest path>]\n");
        return 2;
    }
    std::string programPath = argv[1];
    std::string work = SelfFolder();
    std::string manifest = argc > 2 ? argv[2] : work + "/update.json";
    std::string package = tzupgrade::VerifiedPackage(manifest, work);
    if (package.empty()) {
        std::fprintf(stderr, "tzupgrade: no package in %s matches its digest\n", work.c_str());
        return 3;
    }
    WaitForTerminal(programPath);

    std::error_code ec;
    fs::path program = fs::weakly_canonical(programPath, ec);
    fs::path folder = program.parent_path();
    fs::path staging = folder.string() + ".staging-" + std::to_string(::getpid());
    fs::remove_all(staging, ec);
    fs::copy(folder, staging, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
    if (ec || !Unpack(package, staging.string())) {
        fs::remove_all(staging, ec);
        std::fprintf(stderr, "tzupgrade: could not unpack %s\n", package.c_str());
        return 4;
    }
    if (!Swap(staging.string(), folder.string())) {
        fs::remove_all(staging, ec);
        std::fprintf(stderr, "tzupgrade: could not replace %s\n", folder.c_str());
        return 5;
    }
    fs::remove_all(staging, ec);  // the old program folder
    std::string restart = program.string();
    char* args[] = {&restart[0], nullptr};
    ::execv(restart.c_str(), args);
    std::fprintf(stderr, "tzupgrade: could not restart %s\n", restart.c_str());
    return 0;
}
