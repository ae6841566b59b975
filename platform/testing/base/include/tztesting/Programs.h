// Programs a test starts: a command run to its end, and a program kept running until the test
// lets it end by closing its input (the update tests' stand-in terminal, started with "hold").
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace tztesting {

// Runs the command (looked up on the PATH) in cwd (empty: this folder) to its end; its exit code,
// or -1 when it could not start or did not exit.
inline int RunProgram(const std::vector<std::string>& args,
                      const std::string& cwd = std::string()) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace tztesting

namespace tztesting {

// A program whose input is a pipe of the test's: it runs until Release closes it.
class HeldProgram {
public:
    HeldProgram() = default;
    HeldProgram(const HeldProgram&) = delete;
    HeldProgram& operator=(const HeldProgram&) = delete;
    ~HeldProgram() { Release(); }

    // Starts the program at exe with the one argument; false when it could not.
    bool Start(const std::string& exe, const std::string& argument) {
        int hold[2];
        if (pipe2(hold, O_CLOEXEC) != 0) return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, hold[0], STDIN_FILENO);
        std::string path = exe, arg = argument;
        char* argv[] = {&path[0], &arg[0], nullptr};
        const int rc = posix_spawn(&m_pid, path.c_str(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(hold[0]);
        m_input = hold[1];
        if (rc != 0) m_pid = -1;
        return rc == 0;
    }
    // Closes its input and waits for it to end; false when there was nothing to wait for.
    bool Release() {
        if (m_input >= 0) close(m_input);
        m_input = -1;
        if (m_pid <= 0) return false;
        int status = 0;
        const bool ended = waitpid(m_pid, &status, 0) == m_pid;
        m_pid = -1;
        return ended;
    }

private:
    int m_input = -1;
    pid_t m_pid = -1;
};

}  // namespace tztesting
