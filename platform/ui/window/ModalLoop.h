// Nested event loops (dialogs, popup menus, message boxes) and the quit that unwinds them all.
#pragma once

#include <QEventLoop>

namespace tzwin {

class ModalLoop {
public:
    ModalLoop();
    ~ModalLoop();
    // Runs until Exit(). Returns false when a posted quit ended it, or was already pending (then
    // the loop does not run at all: the quit stays pending for the loops outside).
    bool Run();
    void Exit();
    bool IsRunning() const { return m_running; }

    static void PostQuit(int exitCode);
    static bool QuitPending();
    static int QuitCode();
    // Tests and a restarted application clear a quit that was handled.
    static void ResetQuit();
    static int Depth();

private:
    QEventLoop m_loop;
    bool m_running = false;
    bool m_exitRequested = false;
};

}  // namespace tzwin
