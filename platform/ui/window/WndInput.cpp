/*
 * Keeps the input state the windows share: the focus and capture handles, the stack of modal
 * dialogs, and the top-level still waiting for its activation. The event filters ask it where keys
 * and clicks belong, while focus and capture changes are recorded first and then announced by
 * message. Handles are checked when read, so a destroyed window counts as none. Hover and leave
 * tracking is kept per window: TrackMouseEvent arms it, and the widget filter restarts or ends it.
 */
#include "WndInput.h"

#include "MessageQueue.h"
#include "SystemMetrics.h"
#include "WndPrivate.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <vector>

using tzwin::WndPrivate;

namespace {

HWND g_focus = nullptr;
HWND g_capture = nullptr;
// Top-level given the focus before the display made it active; the QPointer turns null if the
// widget is destroyed.
QPointer<QWidget> g_awaiting;
std::vector<HWND> g_modals;

// The blocked window's top-level, when a modal dialog is up and that window is not the dialog's.
CWnd* BlockingModal(QWidget* blocked) {
    if (!blocked) return nullptr;
    CWnd* modal = tzwin::ModalWindow();
    QWidget* top = blocked->window();
    // A disabled top-level is the sign that a window is blocked.
    if (!modal || top->isEnabled()) return nullptr;
    QWidget* mw = tzwin::WidgetOf(modal);
    if (!mw || mw == top || !mw->isEnabled()) return nullptr;
    return modal;
}

}  // namespace

HWND GetFocus() {
    return IsWindow(g_focus) ? g_focus : nullptr;
}
HWND SetFocus(HWND hWnd) {
    HWND old = GetFocus();
    if (CWnd* w = CWnd::FromHandle(hWnd)) w->SetFocus();
    return old;
}
HWND GetCapture() {
    return IsWindow(g_capture) ? g_capture : nullptr;
}
BOOL ReleaseCapture() {
    HWND old = GetCapture();
    // Cleared before the message, so a WM_CAPTURECHANGED handler sees no capture and can take it
    // anew.
    g_capture = nullptr;
    if (CWnd* w = CWnd::FromHandle(old)) {
        if (tzwin::WidgetOf(w) && QWidget::mouseGrabber() == tzwin::WidgetOf(w))
            tzwin::WidgetOf(w)->releaseMouse();
        ::SendMessage(old, WM_CAPTURECHANGED, 0, 0);
    }
    return TRUE;
}
HWND GetDesktopWindow() {
    return nullptr;
}

namespace tzwin {
void ChangeFocus(CWnd* newFocus) {
    HWND oldH = GetFocus();
    HWND newH = newFocus ? newFocus->m_hWnd : nullptr;
    if (oldH == newH) return;
    // Set before the messages: a WM_KILLFOCUS handler already reads the new focus. It may also
    // move the focus or destroy the new window, so both are checked again before WM_SETFOCUS.
    g_focus = newH;
    QWidget* top = newFocus && WidgetOf(newFocus) ? WidgetOf(newFocus)->window() : nullptr;
    g_awaiting = top && !top->isActiveWindow() && QApplication::activeWindow() ? top : nullptr;
    if (oldH) ::SendMessage(oldH, WM_KILLFOCUS, (WPARAM)newH, 0);
    if (newH && IsWindow(newH) && g_focus == newH)
        ::SendMessage(newH, WM_SETFOCUS, (WPARAM)oldH, 0);
}

QWidget* AwaitingActivation() {
    if (g_awaiting && (g_awaiting->isActiveWindow() || !g_awaiting->isVisible()))
        g_awaiting = nullptr;
    return g_awaiting;
}

void ActivationChanged() {
    // While no window of the application is active, between one deactivating and the next
    // activating, the wait goes on.
    if (QApplication::activeWindow()) g_awaiting = nullptr;
}

void EnterModal(HWND dialog) {
    g_modals.push_back(dialog);
}

void LeaveModal(HWND dialog) {
    // Searched from the top, so the innermost entry goes: leaving A with {A, B, A} gives {A, B}.
    // An unknown handle changes nothing.
    auto it = std::find(g_modals.rbegin(), g_modals.rend(), dialog);
    if (it != g_modals.rend()) g_modals.erase(std::next(it).base());
}

CWnd* ModalWindow() {
    for (auto it = g_modals.rbegin(); it != g_modals.rend(); ++it) {
        CWnd* w = CWnd::FromHandle(*it);
        if (w && WidgetOf(w) && WidgetOf(w)->isVisible()) return w;
    }
    return nullptr;
}

bool BringModalForward(QWidget* blocked) {
    CWnd* modal = BlockingModal(blocked);
    if (!modal) return false;
    QWidget* mw = WidgetOf(modal);
    mw->raise();
    if (!mw->isActiveWindow()) mw->activateWindow();
    return true;
}

CWnd* KeyTargetWhileBlocked(QWidget* blocked) {
    CWnd* modal = BlockingModal(blocked);
    if (!modal) return nullptr;
    CWnd* f = CWnd::FromHandle(::GetFocus());
    QWidget* fw = f ? WidgetOf(f) : nullptr;
    // Focus already inside the dialog is kept, so the key reaches its edit; otherwise the dialog
    // itself gets it.
    if (fw && fw->isEnabled() && (f == modal || modal->IsChild(f))) return f;
    return modal;
}

void SetCaptureHandle(HWND h) {
    g_capture = h;
}

// Needs m_hWnd still set, or the stale handles would not match.
void ForgetWindow(CWnd* wnd) {
    if (g_focus == wnd->m_hWnd) g_focus = nullptr;
    if (g_capture == wnd->m_hWnd) g_capture = nullptr;
}

void CancelCapture(CWnd* within) {
    HWND cap = ::GetCapture();
    CWnd* holder = CWnd::FromHandle(cap);
    if (!holder) return;
    if (within && holder != within && !within->IsChild(holder)) return;
    ::SendMessage(cap, WM_CANCELMODE, 0, 0);
    // The WM_CANCELMODE handler may have released or passed on the capture; only an unchanged
    // holder is released here.
    if (::GetCapture() == cap) ReleaseCapture();
}

}  // namespace tzwin

BOOL TrackMouseEvent(LPTRACKMOUSEEVENT tme) {
    if (!tme) return FALSE;
    CWnd* w = CWnd::FromHandle(tme->hwndTrack);
    if (!w || !w->Private()) return FALSE;
    WndPrivate* d = w->Private();
    // A hover timer already running is left alone: its timeout checks trackHover and does nothing.
    if (tme->dwFlags & TME_CANCEL) {
        if (tme->dwFlags & TME_LEAVE) d->trackLeave = false;
        if (tme->dwFlags & TME_HOVER) d->trackHover = false;
        return TRUE;
    }
    if (tme->dwFlags & TME_LEAVE) {
        d->trackLeave = true;
        if (!d->mouseInside) {  // already outside: the leave comes at once
            d->trackLeave = false;
            ::PostMessage(w->m_hWnd, WM_MOUSELEAVE, 0, 0);
        }
    }
    if (tme->dwFlags & TME_HOVER) {
        d->trackHover = true;
        d->hoverTime = tme->dwHoverTime == HOVER_DEFAULT ? tzwin::kHoverTime : tme->dwHoverTime;
        if (!d->hoverTimer) {
            d->hoverTimer = new QTimer();
            d->hoverTimer->setSingleShot(true);
            HWND h = w->m_hWnd;
            // Captures the handle, not the window, so a timeout after the window's destruction
            // finds nothing. Each request gives one hover; mouse moves restart the wait.
            QObject::connect(d->hoverTimer, &QTimer::timeout, [h] {
                CWnd* t = CWnd::FromHandle(h);
                if (!t) return;
                WndPrivate* pd = t->Private();
                if (!pd->trackHover || !pd->mouseInside) return;
                pd->trackHover = false;
                CPoint pt(tzwin::LastCursorPos().x(), tzwin::LastCursorPos().y());
                t->ScreenToClient(&pt);
                ::PostMessage(h, WM_MOUSEHOVER, 0, MAKELPARAM(pt.x, pt.y));
            });
        }
        d->hoverTimer->start(static_cast<int>(d->hoverTime));
    }
    return TRUE;
}

DWORD GetMessagePos() {
    const MSG* m = tzwin::CurrentMessage();
    QPoint p = m ? QPoint(m->pt.x, m->pt.y) : tzwin::LastCursorPos();
    // x is the low word, y the high: (300, 200) gives 200 * 65536 + 300 = 13107500. Negative
    // coordinates need signed extraction.
    return (DWORD)MAKELONG(p.x(), p.y());
}
LONG GetMessageTime() {
    const MSG* m = tzwin::CurrentMessage();
    return m ? (LONG)m->time : 0;
}

BOOL ImmAssociateContextEx(HWND hWnd, void* hIMC, DWORD dwFlags) {
    CWnd* w = CWnd::FromHandle(hWnd);
    if (!w || !tzwin::WidgetOf(w)) return FALSE;
    // A null context means "no input method": typing goes in as plain (English) keys.
    bool enable = hIMC != nullptr || (dwFlags & IACE_DEFAULT);
    tzwin::WidgetOf(w)->setAttribute(Qt::WA_InputMethodEnabled, enable);
    if (dwFlags & IACE_CHILDREN)
        for (QWidget* c : tzwin::WidgetOf(w)->findChildren<QWidget*>())
            c->setAttribute(Qt::WA_InputMethodEnabled, enable);
    return TRUE;
}
