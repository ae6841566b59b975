/*
 * Finds, starts and ends processes on Linux, and opens web addresses in the browser. Searches walk
 * /proc and pass each candidate to a match on its executable link; the pids found go to a shared
 * routine that asks with SIGTERM, polls, then sends SIGKILL. Both start functions go through one
 * spawn helper, which differs only in whether standard output is piped back. Whether a process has
 * ended is decided in one place, which also reaps it when it is a child, so asking can consume its
 * exit status. The replaceable URL opener is shared state behind a mutex.
 */
#include <tzbase/Process.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include <tzbase/CodePage.h>
#include <tzbase/Files.h>

extern char** environ;

// The value -1 is the pseudo handle that Windows gives for the calling process.
HANDLE GetCurrentProcess() {
    return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));
}

namespace {

// The path of the program a process runs (a program replaced on disk since it started still
// counts as the one at its path); empty when it cannot be read.
std::string ExecutablePath(pid_t pid) {
    std::string link = "/proc/" + std::to_string(pid) + "/exe";
    char buffer[4096];
    // readlink writes no terminating zero, so the string is built from the returned length.
    ssize_t n = readlink(link.c_str(), buffer, sizeof(buffer) - 1);
    if (n <= 0) return std::string();
    std::string path(buffer, (size_t)n);
    // Linux adds this suffix to the link once the file is unlinked or replaced. "/opt/app
    // (deleted)" has 18 characters and is cut by 10 to "/opt/app".
    const std::string deleted = " (deleted)";
    if (path.size() > deleted.size() &&
        path.compare(path.size() - deleted.size(), deleted.size(), deleted) == 0)
        path.resize(path.size() - deleted.size());
    return path;
}

std::string ExecutableName(pid_t pid) {
    std::string path = ExecutablePath(pid);
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The processes of the current user, other than this one, for which match(pid) holds.
template <typename Match>
std::vector<pid_t> FindOwnProcesses(Match match) {
    std::vector<pid_t> found;
    DIR* proc = opendir("/proc");
    if (!proc) return found;
    const uid_t me = getuid();
    const pid_t self = getpid();
    while (dirent* entry = readdir(proc)) {
        char* end = nullptr;
        long pid = strtol(entry->d_name, &end, 10);
        // Only wholly numeric names are processes: for "self" the parse stops at 's', so the entry
        // is skipped.
        if (!end || *end || pid <= 0 || pid == self) continue;
        struct stat st;
        std::string folder = std::string("/proc/") + entry->d_name;
        // The folder's owner is the process's user. A failing stat usually means that the process
        // ended during the walk.
        if (stat(folder.c_str(), &st) != 0 || st.st_uid != me) continue;
        if (match((pid_t)pid)) found.push_back((pid_t)pid);
    }
    closedir(proc);
    return found;
}

// True once the process is gone or only a zombie is left.
bool HasEnded(pid_t pid) {
    // Signal 0 delivers nothing and only tests for existence. An error other than ESRCH, such as
    // EPERM, still means that the process is there.
    if (kill(pid, 0) != 0 && errno == ESRCH) return true;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    // The program name stands in parentheses and may itself hold spaces or ')', so the last ')' is
    // the one that counts. In "12 (a) b) Z 1" the state letter follows it by two places.
    size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

// Waits for our own child; true when it was reaped (or is not ours and gone).
bool ReapIfEnded(pid_t pid) {
    int status = 0;
    // WNOHANG makes this return at once: 0 while the child still runs, its pid once it has been
    // reaped. ECHILD means that it is not our child or was reaped earlier, so /proc has to answer
    // instead.
    pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) return true;
    if (r < 0 && errno == ECHILD) return HasEnded(pid);
    return false;
}

bool IsSafeUrl(const std::string& url) {
    std::string lower;
    for (char c : url.substr(0, 8)) lower.push_back((char)tolower((unsigned char)c));
    size_t schemeLength = lower.compare(0, 7, "http://") == 0    ? 7
                          : lower.compare(0, 8, "https://") == 0 ? 8
                                                                 : 0;
    if (schemeLength == 0 || url.size() <= schemeLength) return false;
    // Blanks and control characters are refused anywhere in the text; bytes from 0x80 up pass.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7F) return false;
    return true;
}

// Guards g_opener, which may be set on one thread while another opens an address.
std::mutex g_openerMutex;
std::function<bool(const std::string&)> g_opener;

}  // namespace

namespace tzbase {

std::vector<pid_t> FindProcessesByName(const std::string& exeName) {
    if (exeName.empty()) return {};
    return FindOwnProcesses([&](pid_t pid) { return ExecutableName(pid) == exeName; });
}

std::vector<pid_t> FindProcessesByPath(const std::string& exePath) {
    std::error_code ec;
    // The /proc links hold resolved paths, so symbolic links and dots in the wanted path must be
    // resolved too before the two can be compared as text.
    std::filesystem::path wanted = std::filesystem::weakly_canonical(TzNormalizePath(exePath), ec);
    if (exePath.empty() || ec || !wanted.is_absolute()) return {};
    const std::string target = wanted.string();
    return FindOwnProcesses([&](pid_t pid) { return ExecutablePath(pid) == target; });
}

int KillProcessesByName(const std::string& exeName, int graceMs) {
    return EndProcesses(FindProcessesByName(exeName), graceMs);
}

int KillProcessesByPath(const std::string& exePath, int graceMs) {
    return EndProcesses(FindProcessesByPath(exePath), graceMs);
}

// Returns the number of pids it was given, not the number that ended. All of them get SIGTERM
// before the first wait, so they share one grace period instead of using it up one after another.
int EndProcesses(const std::vector<pid_t>& pids, int graceMs) {
    for (pid_t pid : pids) kill(pid, SIGTERM);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(graceMs);
    std::vector<pid_t> left = pids;
    while (!left.empty()) {
        std::vector<pid_t> still;
        for (pid_t pid : left)
            if (!ReapIfEnded(pid)) still.push_back(pid);
        left.swap(still);
        // The deadline is tested after a pass over the list, so even a grace of 0 checks every
        // process once.
        if (left.empty() || std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    for (pid_t pid : left) {
        kill(pid, SIGKILL);
        int status;
        waitpid(pid, &status, WNOHANG);
    }
    return (int)pids.size();
}

namespace {

pid_t Spawn(const std::string& program, const std::vector<std::string>& args,
            const std::string& workDir, int* outputFd) {
    if (program.empty()) {
        errno = EINVAL;
        return -1;
    }
    std::string path = TzNormalizePath(program);
    std::vector<std::string> argvStore;
    argvStore.push_back(path);
    argvStore.insert(argvStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of argvStore, which must not change until the spawn
    // call has returned.
    for (std::string& a : argvStore) argv.push_back(&a[0]);
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
    std::string folder = TzNormalizePath(workDir);
    // The directory changes in the child only; the caller's working directory stays as it was.
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    int pipeFds[2] = {-1, -1};
    if (outputFd) {
        // Close-on-exec keeps both ends out of programs started meanwhile by other threads. The
        // copy that dup2 makes on standard output does not carry the flag, so it survives the
        // exec.
        if (pipe2(pipeFds, O_CLOEXEC) != 0) {
            posix_spawn_file_actions_destroy(&actions);
            posix_spawnattr_destroy(&attr);
            return -1;
        }
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    }
    // The actions run in the order they were added: the pipe must be copied onto standard output
    // before every descriptor from 3 up is closed.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    // A child inherits blocked and ignored signals. Clearing both lets SIGTERM work on it whatever
    // the calling thread had blocked.
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr,
                             POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    // A program with a slash is run from that path; a bare name such as "xdg-open" is looked up in
    // PATH.
    int rc = path.find('/') != std::string::npos
                 ? posix_spawn(&pid, path.c_str(), &actions, &attr, argv.data(), environ)
                 : posix_spawnp(&pid, path.c_str(), &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (outputFd) {
        // The parent must give up its write end, or a reader would never see the end of the
        // output.
        close(pipeFds[1]);
        if (rc == 0)
            *outputFd = pipeFds[0];
        else
            close(pipeFds[0]);
    }
    if (rc != 0) {
        // posix_spawn returns its error code, so it is put into errno for the callers, who get
        // only -1.
        errno = rc;
        return -1;
    }
    return pid;
}

}  // namespace

pid_t StartProcess(const std::string& program, const std::vector<std::string>& args,
                   const std::string& workDir) {
    return Spawn(program, args, workDir, nullptr);
}

// On success the caller owns outputFd and must close it; on failure it stays -1.
pid_t StartProcessReadingOutput(const std::string& program, const std::vector<std::string>& args,
                                const std::string& workDir, int& outputFd) {
    outputFd = -1;
    return Spawn(program, args, workDir, &outputFd);
}

bool EndProcess(pid_t pid, int graceMs) {
    if (pid <= 0) return false;
    if (ReapIfEnded(pid)) return true;
    kill(pid, SIGTERM);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(graceMs);
    while (std::chrono::steady_clock::now() < deadline) {
        if (ReapIfEnded(pid)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    kill(pid, SIGKILL);
    int status;
    if (waitpid(pid, &status, 0) == pid) return true;
    return HasEnded(pid);
}

// Asking also reaps a child that has ended, so a later waitpid for it finds nothing.
bool IsProcessRunning(pid_t pid) {
    return pid > 0 && !ReapIfEnded(pid);
}

bool OpenUrlInBrowser(const std::string& url) {
    if (!IsSafeUrl(url)) return false;
    std::function<bool(const std::string&)> opener;
    {
        std::lock_guard<std::mutex> lock(g_openerMutex);
        // The opener is copied under the lock and called without it, so it may itself call
        // SetUrlOpener without a deadlock.
        opener = g_opener;
    }
    if (opener) return opener(url);
    pid_t pid = StartProcess("xdg-open", {url}, std::string());
    if (pid < 0) return false;
    // Somebody has to wait for the child or it would stay a zombie; the detached thread does so
    // without holding up the caller.
    std::thread([pid] {
        int status;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

bool OpenUrlInBrowser(const std::wstring& url) {
    return OpenUrlInBrowser(WideToUtf8(url));
}

void SetUrlOpener(std::function<bool(const std::string&)> opener) {
    std::lock_guard<std::mutex> lock(g_openerMutex);
    g_opener = std::move(opener);
}

}  // namespace tzbase
