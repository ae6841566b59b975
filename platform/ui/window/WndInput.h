// Focus, capture and mouse tracking: who gets the keys, who gets the mouse, and the hover and
// leave notifications of TrackMouseEvent.
#pragma once

#include <tzwin/CWnd.h>

namespace tzwin {

// Moves the focus: WM_KILLFOCUS to the old window, then WM_SETFOCUS to the new one, at once.
void ChangeFocus(CWnd* newFocus);
// Sets the capture without the Qt grab (the caller makes that).
void SetCaptureHandle(HWND h);
// A dying window loses the focus and the capture without messages.
void ForgetWindow(CWnd* wnd);

}  // namespace tzwin
