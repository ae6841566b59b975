// Calls on a window from a worker thread: queued to the UI thread, where they run on the window
// if it still lives then.
#pragma once

#include <tzwin/CWnd.h>
#include <tzwin/UiThread.h>

#include <utility>

namespace tzwin {

// Off the UI thread: queues call(CWnd*) for the window of wnd's handle and returns true (the
// caller returns at once with what it can know of the result). On the UI thread: false, and
// the caller carries on itself.
template <typename Call>
bool QueueIfOffUiThread(const CWnd* wnd, Call&& call) {
    if (IsUiThread()) return false;
    HWND h = wnd->m_hWnd;
    RunOnUiThread([h, call = std::forward<Call>(call)]() mutable {
        if (CWnd* w = CWnd::FromHandle(h)) call(w);
    });
    return true;
}

}  // namespace tzwin
