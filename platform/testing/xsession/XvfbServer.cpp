#include <tztesting/XvfbServer.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace tztesting {

namespace {

std::string FindOnPath(const char* program) {
    const char* path = std::getenv("PATH");
    std::string all = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= all.size()) {
        size_t end = all.find(':', start);
        if (end == std::string::npos) end = all.size();
        std::string candidate = all.substr(start, end - start) + "/" + program;
        if (end > start && access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return std::string();
}

bool LockExists(int display) {
    struct stat st {};
    std::string lock = "/tmp/.X" + std::to_string(display) + "-lock";
    return stat(lock.c_str(), &st) == 0;
}

// Reads the display number Xvfb writes once it accepts clients; -1 when it ends first or does
// not write it within the limit (a safety net, not a measure).
int ReadDisplayNumber(int fd) {
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        int ready = poll(&p, 1, 200);
        if (ready < 0) return -1;
        if (ready == 0) continue;
        char buf[32];
        ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) break;  // Xvfb ended (the display was taken)
        text.append(buf, static_cast<size_t>(n));
        if (text.find('\n') != std::string::npos) break;
    }
    if (text.empty() || text.find('\n') == std::string::npos) return -1;
    return std::atoi(text.c_str());
}

}  // namespace

XvfbServer::~XvfbServer() {
    Stop();
}

bool XvfbServer::Installed() {
    return !FindOnPath("Xvfb").empty();
}

bool XvfbServer::Start(int width, int height) {
    if (Running()) return true;
    const std::string program = FindOnPath("Xvfb");
    if (program.empty()) return false;
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    // Numbers far above the ones people pick by hand, spread by process so that test programs
    // running at once rarely try the same one.
    const int first = 300 + static_cast<int>(getpid() % 600);
    for (int attempt = 0; attempt < 40; ++attempt) {
        const int number = first + attempt;
        if (LockExists(number)) continue;
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return false;
        const std::string display = ":" + std::to_string(number);
        const std::string fdText = "3";
        std::vector<std::string> args = {program, display, "-displayfd", fdText, "-screen",
                                         "0",     screen,  "-nolisten",  "tcp",  "-noreset"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = fork();
        if (pid < 0) {
            close(fds[0]);
            close(fds[1]);
            return false;
        }
        if (pid == 0) {
            // The server ends with the test program, however it ends.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            dup2(fds[1], 3);  // dup2 clears close-on-exec on the copy
            int null = open("/dev/null", O_RDWR);
            if (null >= 0) {
                dup2(null, 0);
                dup2(null, 1);
                dup2(null, 2);
            }
            execv(program.c_str(), argv.data());
            _exit(127);
        }
        close(fds[1]);
        int got = ReadDisplayNumber(fds[0]);
        close(fds[0]);
        if (got == number) {
            m_pid = pid;
            m_display = display;
            return true;
        }
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    return false;
}

void XvfbServer::Stop() {
    if (m_pid <= 0) return;
    kill(m_pid, SIGTERM);
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
    m_display.clear();
}

}  // namespace tztesting
