// Internal interface of the UI thread's message queue.
#pragma once

#include <tzwin/CWnd.h>

#include <functional>

namespace tzwin {

// Call before reading an event that may come from another thread.
void AcquireHandoff();

MSG MakeMsg(HWND h, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostToQueue(HWND h, UINT message, WPARAM wParam, LPARAM lParam, void* payload,
                 PayloadDeleter deleter);
// Blocks the calling (non-UI) thread until the UI thread ran the message or fn.
LRESULT SendFromOtherThread(HWND h, UINT message, WPARAM wParam, LPARAM lParam,
                            std::function<void()> fn, bool* ran);
void DeliverPostedMessage(CWnd* wnd, MSG* msg);
const MSG* CurrentMessage();
void ReopenMessageQueue();

}  // namespace tzwin
