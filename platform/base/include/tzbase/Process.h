// Processes: single instance, finding and ending processes by name, starting programs, and
// opening web addresses in the desktop's browser.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include <tzbase/SingleInstance.h>
#include <tzbase/WinTypes.h>

// The pseudo handle of the current process ((HANDLE)-1, as on Windows): it needs no closing and
// names this process wherever a process handle is taken.
HANDLE GetCurrentProcess();

namespace tzbase {

// Executables have no suffix on Linux ("tzfeedsvc" + kExeSuffix).
constexpr const char kExeSuffix[] = "";

// The processes of the current user (other than this one) whose executable's file name is
// exactly exeName (case-sensitive).
std::vector<pid_t> FindProcessesByName(const std::string& exeName);
// Sends SIGTERM to each of them, waits up to graceMs for them to end, then sends SIGKILL to the
// rest. Returns how many were found.
int KillProcessesByName(const std::string& exeName, int graceMs = 2000);
// The processes of the current user (other than this one) that run exactly the program at
// exePath (an absolute path; symbolic links in it are resolved). A program of the same name in
// another folder, or another user's process, is not among them.
std::vector<pid_t> FindProcessesByPath(const std::string& exePath);
// Ends them as KillProcessesByName does. Returns how many were found.
int KillProcessesByPath(const std::string& exePath, int graceMs = 2000);
// SIGTERM to each, up to graceMs for them to end (children are reaped), then SIGKILL to the rest.
// Returns pids.size().
int EndProcesses(const std::vector<pid_t>& pids, int graceMs = 2000);

// Starts program (a path; a bare name is looked up in PATH) with the given arguments (argv[0] is
// the program itself) in workDir (empty: the current folder), without a shell, in a new session.
// The child inherits the environment. Returns its pid, or -1 (errno set) when it cannot start.
pid_t StartProcess(const std::string& program, const std::vector<std::string>& args,
                   const std::string& workDir);
// As StartProcess, with the child's standard output going into a pipe whose reading end (closed
// on exec) is put in outputFd; the caller closes it.
pid_t StartProcessReadingOutput(const std::string& program, const std::vector<std::string>& args,
                                const std::string& workDir, int& outputFd);
// Ends a child started with StartProcess: SIGTERM, up to graceMs to end, then SIGKILL; reaps it.
// True when it has ended (also when it had ended already).
bool EndProcess(pid_t pid, int graceMs = 2000);
// True while the child runs; reaps it once it has ended.
bool IsProcessRunning(pid_t pid);

// Opens an http:// or https:// address (scheme in any case) in the desktop's browser through
// xdg-open, without a shell; the helper process is reaped in the background. Anything else
// (other schemes, control characters, empty) is refused and gives false.
bool OpenUrlInBrowser(const std::string& url);
bool OpenUrlInBrowser(const std::wstring& url);

// Test hook: while set, OpenUrlInBrowser hands accepted addresses to opener instead of starting
// a browser, and returns its result. An empty function restores the browser.
void SetUrlOpener(std::function<bool(const std::string&)> opener);

}  // namespace tzbase
