// Focus, capture and mouse tracking: who gets the keys, who gets the mouse, and the hover and
// leave notifications of TrackMouseEvent.
#pragma once

#include <tzwin/CWnd.h>

class QWidget;

namespace tzwin {

// Moves the focus: WM_KILLFOCUS to the old window, then WM_SETFOCUS to the new one, at once.
void ChangeFocus(CWnd* newFocus);
// The top-level window that took the focus while another was active, until a window becomes
// active (it or another, which ends the wait): keys the display still sends to the window before
// go to the focus window meanwhile. Null when none waits.
QWidget* AwaitingActivation();
void ActivationChanged();
// Sets the capture without the Qt grab (the caller makes that).
void SetCaptureHandle(HWND h);
// A dying window loses the focus and the capture without messages.
void ForgetWindow(CWnd* wnd);
// Cancels the capture as a modal loop that begins, or a window that is disabled, cancels it: the
// window holding it (when within is null, or is within or one of its descendants) hears
// WM_CANCELMODE and, if it still holds it then, loses it (WM_CAPTURECHANGED). A pressed button
// that opened a dialog from its press would otherwise keep the pointer (its Qt grab) and, in its
// disabled top-level window, never hear the release: the dialog would get no click.
void CancelCapture(CWnd* within);

}  // namespace tzwin
