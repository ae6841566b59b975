// A virtual X server of the test's own (Xvfb) on a display nobody uses, for tests that must see
// what a real display shows: Qt's xcb platform, input through the X server, pixels read back.
//
// Threads: any one thread. Ownership: the server process is the object's; it is ended (SIGTERM,
// then waited for) by Stop or the destructor, and by the kernel if the test program dies first.
#pragma once

#include <sys/types.h>

#include <string>

namespace tztesting {

class XvfbServer {
public:
    XvfbServer() = default;
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // Whether an Xvfb program is on the PATH.
    static bool Installed();
    // Starts Xvfb with one screen of width x height at 24 bits on the first free display from a
    // number of this process's own, and waits until it accepts clients. False when none started.
    bool Start(int width = 1280, int height = 1024);
    void Stop();
    bool Running() const { return m_pid > 0; }
    // ":N" while running.
    const std::string& Display() const { return m_display; }

private:
    pid_t m_pid = -1;
    std::string m_display;
};

}  // namespace tztesting
