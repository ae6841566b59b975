#include "ModalLoop.h"

#include <QApplication>
#include <QDialog>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace tzwin {

namespace {
std::vector<ModalLoop*>& Loops() {
    static std::vector<ModalLoop*> loops;
    return loops;
}
bool g_quitPending = false;
int g_quitCode = 0;
}  // namespace

ModalLoop::ModalLoop() = default;

ModalLoop::~ModalLoop() {
    auto& v = Loops();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

bool ModalLoop::Run() {
    if (g_quitPending) return false;
    if (m_exitRequested) return true;
    Loops().push_back(this);
    m_running = true;
    m_loop.exec(QEventLoop::DialogExec);
    m_running = false;
    auto& v = Loops();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    return m_exitRequested;
}

void ModalLoop::Exit() {
    m_exitRequested = true;
    if (m_running) m_loop.exit(0);
}

void ModalLoop::PostQuit(int exitCode) {
    g_quitPending = true;
    g_quitCode = exitCode;
    for (ModalLoop* l : Loops())
        if (l->m_running) l->m_loop.exit(0);
    // Popup menus and system message boxes run loops of their own: close them too.
    for (int guard = 0; guard < 32 && QApplication::activePopupWidget(); ++guard)
        QApplication::activePopupWidget()->close();
    for (int guard = 0; guard < 32; ++guard) {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d) break;
        d->reject();
    }
}

bool ModalLoop::QuitPending() {
    return g_quitPending;
}
int ModalLoop::QuitCode() {
    return g_quitCode;
}
void ModalLoop::ResetQuit() {
    g_quitPending = false;
    g_quitCode = 0;
}
int ModalLoop::Depth() {
    return static_cast<int>(Loops().size());
}

}  // namespace tzwin

namespace tzwin {
// For test fixtures: a quit posted by one test does not end the next one's loops.
void ResetQuitForTests() {
    ModalLoop::ResetQuit();
}
}  // namespace tzwin
