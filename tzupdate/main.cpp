// tzupgrade: the terminal's updater on Linux.
//
//   tzupgrade <program path> [<manifest path>]
//
// The terminal copies this program into the update work folder beside the manifest and the
// downloaded packages and starts it with its own executable's path. The updater checks the
// package again against the manifest's SHA-512 digest (the partial package first, then the
// complete one) and then writes "ready" and a line break on its standard output: the terminal
// ends only on that line. The updater waits for every process of this user that runs the program
// to end (60 seconds at most, TZUPGRADE_WAIT_SECONDS to change it), unpacks the package (a tar
// archive, gzip or not) over a copy of the program folder made beside it, swaps that copy with
// the program folder in one step, removes the old folder and starts the terminal again. When the
// program still runs after the wait, it gives up and leaves the program folder as it was; when
// the unpacking or the swap fails after the terminal ended, it starts the old program again.
//
// Exit codes (when the terminal is not restarted from the new folder): 2 bad arguments, 3 no
// package verifies, 4 the copy or the unpacking failed, 5 the folders could not be swapped,
// 6 the program still runs.
#include <fcntl.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <dirent.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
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

// The path a process runs, without the mark of a program replaced on disk; empty for a process
// that is gone, a zombie or not ours to read.
std::string ExecutableOf(const std::string& pid) {
    std::error_code ec;
    std::string path = fs::read_symlink("/proc/" + pid + "/exe", ec).string();
    if (ec) return std::string();
    const std::string deleted = " (deleted)";
    if (path.size() > deleted.size() &&
        path.compare(path.size() - deleted.size(), deleted.size(), deleted) == 0)
        path.resize(path.size() - deleted.size());
    return path;
}

// Whether a process of this user other than this one runs the program.
bool ProgramRuns(const std::string& program) {
    DIR* proc = ::opendir("/proc");
    if (!proc) return false;
    const std::string self = std::to_string(::getpid());
    bool runs = false;
    while (!runs) {
        dirent* e = ::readdir(proc);
        if (!e) break;
        std::string pid = e->d_name;
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos || pid == self)
            continue;
        struct stat st;
        if (::stat(("/proc/" + pid).c_str(), &st) != 0 || st.st_uid != ::getuid()) continue;
        runs = ExecutableOf(pid) == program;
    }
    ::closedir(proc);
    return runs;
}

int WaitSeconds() {
    const char* text = std::getenv("TZUPGRADE_WAIT_SECONDS");
    int seconds = text && *text ? std::atoi(text) : 60;
    return seconds > 0 ? seconds : 60;
}

// The terminal ends once it has read our "ready"; its files are replaced only once it (and any
// other copy of it of this user) has gone. False when it still runs after the wait.
bool WaitForTerminal(const std::string& program) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(WaitSeconds());
    while (ProgramRuns(program)) {
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

// Tells the terminal that the package verified and the updater takes over; nothing more goes to
// the terminal's pipe, which ends with it.
void SignalReady() {
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null >= 0) {
        ::dup2(null, STDOUT_FILENO);
        ::close(null);
    }
}

// Starts the program again, detached from us (its folder was left as it was).
void StartAgain(const std::string& program) {
    std::string path = program;
    char* args[] = {&path[0], nullptr};
    pid_t pid = -1;
    posix_spawn(&pid, path.c_str(), nullptr, nullptr, args, environ);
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
    std::error_code ec;
    fs::path program = fs::weakly_canonical(argv[1], ec);
    if (ec || !fs::is_regular_file(program, ec)) {
        std::fprintf(stderr, "tzupgrade: %s is no program\n", argv[1]);
        return 2;
    }
    std::string work = SelfFolder();
    std::string manifest = argc > 2 ? argv[2] : work + "/update.json";
    std::string package = tzupgrade::VerifiedPackage(manifest, work);
    if (package.empty()) {
        std::fprintf(stderr, "tzupgrade: no package in %s matches its digest\n", work.c_str());
        return 3;
    }
    SignalReady();
    if (!WaitForTerminal(program.string())) {
        std::fprintf(stderr, "tzupgrade: %s still runs; nothing was changed\n", program.c_str());
        return 6;
    }

    fs::path folder = program.parent_path();
    fs::path staging = folder.string() + ".staging-" + std::to_string(::getpid());
    fs::remove_all(staging, ec);
    fs::copy(folder, staging, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
    if (ec || !Unpack(package, staging.string())) {
        fs::remove_all(staging, ec);
        std::fprintf(stderr, "tzupgrade: could not unpack %s\n", package.c_str());
        StartAgain(program.string());
        return 4;
    }
    if (!Swap(staging.string(), folder.string())) {
        fs::remove_all(staging, ec);
        std::fprintf(stderr, "tzupgrade: could not replace %s\n", folder.c_str());
        StartAgain(program.string());
        return 5;
    }
    fs::remove_all(staging, ec);  // the old program folder
    std::string restart = program.string();
    char* args[] = {&restart[0], nullptr};
    ::execv(restart.c_str(), args);
    std::fprintf(stderr, "tzupgrade: could not restart %s\n", restart.c_str());
    return 0;
}
