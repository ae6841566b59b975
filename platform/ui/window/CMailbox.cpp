#include <tzwin/CMailbox.h>

#include <tzwin/CWnd.h>

namespace tzwin {

void CMailboxBase::Open(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    bool waiting = false;
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_open = true;
        m_wake = Wake{hWnd, message, wParam, lParam};
        waiting = m_waiting;
    }
    if (waiting) Post(Wake{hWnd, message, wParam, lParam});
}

void CMailboxBase::Post(const Wake& wake) {
    // PostMessage is safe from any thread and drops the message of a window that died.
    if (wake.hWnd && wake.message) ::PostMessage(wake.hWnd, wake.message, wake.wParam, wake.lParam);
}

}  // namespace tzwin
