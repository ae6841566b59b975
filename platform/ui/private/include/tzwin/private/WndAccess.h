// What the platform's own targets (the testing library, the platform's tests, views hosted in
// windows) reach of a window beyond its public interface.
#pragma once

#include <tzwin/CWnd.h>

#include <QImage>
#include <QWidget>

namespace tzwin {

// The Qt widget a window owns; null for message-only windows and windows that are gone.
QWidget* WidgetOf(const CWnd* wnd);
// True for windows whose widget is a native Qt control (edit, button, hosted view...).
bool IsNativeControl(const CWnd* wnd);

// Runs WM_TIMER for a set timer at once; false when the window has no such timer.
bool FireTimerNow(HWND h, UINT_PTR id);
// The window whose caption drag started last (a drag cannot run offscreen).
HWND LastDragTarget();
void ResetLastDragTarget();

}  // namespace tzwin
