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
// The modal dialogs that run, innermost last: DoModal enters its dialog for the time of its loop.
void EnterModal(HWND dialog);
void LeaveModal(HWND dialog);
// The innermost modal dialog that is up (alive and shown), else null.
CWnd* ModalWindow();
// A window the modal dialog blocks (a disabled top-level that is not the dialog) was pressed or
// made active by the window system: the dialog comes forward and takes the keyboard again, as
// the system's own modal loop keeps it. False when no dialog is up or the window is not blocked.
bool BringModalForward(QWidget* blocked);
// Where a key the window system sent to a window the modal dialog blocks goes: the focus window
// when it is inside the dialog (the display still had the blocked window active), else null.
CWnd* KeyTargetWhileBlocked(QWidget* blocked);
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
