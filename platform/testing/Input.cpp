/*
 * Turns a test's calls into Qt events and sends them directly to widgets, so each handler has run
 * when the call returns. Mouse and wheel input find their receiver with Target, let Hover send the
 * leave and enter events that are due, then send the event itself. Keys go to whatever KeyTarget
 * finds at that moment. The hovered widget and the held buttons persist between calls in two
 * variables, so a press without its release makes later mouse events report the button as still
 * down. Nothing here runs the event queue: work that a handler posts waits until the test pumps.
 */
#include <tztesting/Input.h>

#include <tzwin/private/QtKeys.h>
#include <tzwin/private/WndAccess.h>

#include <tztesting/MessagePump.h>

#include <QApplication>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWheelEvent>
#include <QWidget>

namespace tztesting {

namespace {

// Becomes null by itself when the widget is destroyed, so no leave event goes to a dead widget.
QPointer<QWidget> g_hover;
Qt::MouseButtons g_buttons;

Qt::MouseButton QtButton(MouseButton b) {
    switch (b) {
        case MouseButton::Right:
            return Qt::RightButton;
        case MouseButton::Middle:
            return Qt::MiddleButton;
        default:
            return Qt::LeftButton;
    }
}

Qt::KeyboardModifiers QtModifiers(unsigned mods, bool keypad) {
    Qt::KeyboardModifiers m = Qt::NoModifier;
    if (mods & kShift) m |= Qt::ShiftModifier;
    if (mods & kControl) m |= Qt::ControlModifier;
    if (mods & kAlt) m |= Qt::AltModifier;
    if (keypad) m |= Qt::KeypadModifier;
    return m;
}

QString ToQ(const CString& s) {
    return QString::fromWCharArray(s.GetString(), s.GetLength());
}

// The widget under a client point of wnd, and the point in its coordinates.
QWidget* Target(CWnd* wnd, CPoint client, QPoint& local, QPoint& global) {
    QWidget* w = tzwin::WidgetOf(wnd);
    if (!w) return nullptr;
    CPoint screen = client;
    wnd->ClientToScreen(&screen);
    global = QPoint(screen.x, screen.y);
    QPoint inWidget = w->mapFromGlobal(global);
    // A top-level widget is placed by its own geometry instead of mapFromGlobal: with geometry at
    // (100, 50), the global point (130, 70) becomes (30, 20).
    if (w->isWindow()) inWidget = global - w->geometry().topLeft();
    QWidget* t = w;
    // Without a capture the child under the point receives the event, or w itself where there is
    // no child. A capture overrides the position; if the capturing window has no widget, w is
    // used.
    if (!GetCapture()) {
        if (QWidget* c = w->childAt(inWidget)) t = c;
    } else if (CWnd* cap = CWnd::FromHandle(GetCapture())) {
        t = tzwin::WidgetOf(cap) ? tzwin::WidgetOf(cap) : w;
    }
    QPoint topLeft = t->isWindow() ? t->geometry().topLeft() : t->mapToGlobal(QPoint(0, 0));
    // A child's origin starts from the same window geometry as above, so both steps agree. For a
    // child at (10, 5) in a window at (100, 50), the origin is (110, 55), and global (130, 70)
    // becomes local (20, 15).
    if (w->isWindow() && t != w) topLeft = w->geometry().topLeft() + t->mapTo(w, QPoint(0, 0));
    local = global - topLeft;
    return t;
}

void Hover(QWidget* t, QPoint local, QPoint global) {
    if (g_hover == t) return;
    if (g_hover) {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(g_hover, &leave);
    }
    // Set before the enter event goes out, so a handler that injects more input over the same
    // widget causes no second enter.
    g_hover = t;
    if (t) {
        QEnterEvent enter(local, local, global);
        QCoreApplication::sendEvent(t, &enter);
    }
}

void SendMouse(QEvent::Type type, CWnd* wnd, CPoint client, Qt::MouseButton button) {
    QPoint local, global;
    QWidget* t = Target(wnd, client, local, global);
    if (!t) return;
    Hover(t, local, global);
    // As in Qt, the button state of a press already includes the pressed button and that of a
    // release no longer does: with left held, a right press reports both, and the right release
    // reports left alone.
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)
        g_buttons |= button;
    if (type == QEvent::MouseButtonRelease) g_buttons &= ~button;
    Qt::MouseButtons buttons = g_buttons;
    QMouseEvent e(type, QPointF(local), QPointF(local), QPointF(global),
                  type == QEvent::MouseMove ? Qt::NoButton : button, buttons,
                  QApplication::keyboardModifiers());
    QCoreApplication::sendEvent(t, &e);
}

// The CWnd focus comes first; Qt's own focus widget serves when there is none or it has no widget.
// Focus proxies are followed to the last one.
QWidget* KeyTarget() {
    QWidget* t = nullptr;
    if (CWnd* f = CWnd::GetFocus()) t = tzwin::WidgetOf(f);
    if (!t) t = QApplication::focusWidget();
    while (t && t->focusProxy()) t = t->focusProxy();
    return t;
}

// Letters share one key code for both cases, and a capital adds Shift to mods: 'C' gives Key_A + 2
// with Shift. Other signs leave mods alone. 0 means no key is known, as for Chinese text, and the
// event then carries only its text.
int KeyForChar(uint c, Qt::KeyboardModifiers& mods) {
    if (c >= 'a' && c <= 'z') return Qt::Key_A + (int)(c - 'a');
    if (c >= 'A' && c <= 'Z') {
        mods |= Qt::ShiftModifier;
        return Qt::Key_A + (int)(c - 'A');
    }
    if (c >= '0' && c <= '9') return Qt::Key_0 + (int)(c - '0');
    if (c == ' ') return Qt::Key_Space;
    if (c == '.') return Qt::Key_Period;
    if (c == '-') return Qt::Key_Minus;
    if (c == '+') return Qt::Key_Plus;
    if (c == '\r' || c == '\n') return Qt::Key_Return;
    if (c == '\t') return Qt::Key_Tab;
    if (c == 8) return Qt::Key_Backspace;
    if (c < 128 && c > 32) return (int)c;  // Qt's key codes of the Latin-1 signs are the codes
    return 0;
}

}  // namespace

void MouseMove(CWnd* wnd, CPoint client) {
    SendMouse(QEvent::MouseMove, wnd, client, Qt::NoButton);
}
void MouseDown(CWnd* wnd, CPoint client, MouseButton b) {
    SendMouse(QEvent::MouseButtonPress, wnd, client, QtButton(b));
}
void MouseUp(CWnd* wnd, CPoint client, MouseButton b) {
    SendMouse(QEvent::MouseButtonRelease, wnd, client, QtButton(b));
}
void Click(CWnd* wnd, CPoint client, MouseButton b) {
    // The press handler may destroy the window, so wnd is not used after it; the window is looked
    // up again by its handle.
    HWND h = wnd->m_hWnd;
    MouseDown(wnd, client, b);
    if (CWnd* w = CWnd::FromHandle(h)) MouseUp(w, client, b);
}
void DoubleClick(CWnd* wnd, CPoint client) {
    HWND h = wnd->m_hWnd;
    MouseDown(wnd, client);
    if (CWnd* w = CWnd::FromHandle(h)) MouseUp(w, client);
    if (CWnd* w = CWnd::FromHandle(h))
        SendMouse(QEvent::MouseButtonDblClick, w, client, Qt::LeftButton);
    if (CWnd* w = CWnd::FromHandle(h)) MouseUp(w, client);
}
void Wheel(CWnd* wnd, CPoint client, int delta) {
    QPoint local, global;
    QWidget* t = Target(wnd, client, local, global);
    if (!t) return;
    Hover(t, local, global);
    // delta is the vertical angle in eighths of a degree, so 120 is one usual wheel notch of 15
    // degrees.
    QWheelEvent e(QPointF(local), QPointF(global), QPoint(), QPoint(0, delta), g_buttons,
                  QApplication::keyboardModifiers(), Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(t, &e);
}
void MouseLeave() {
    if (g_hover) {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(g_hover, &leave);
    }
    g_hover = nullptr;
}

namespace {

void SendKey(QEvent::Type type, int qtKey, Qt::KeyboardModifiers mods, const QString& text) {
    // Looked up for each event: if a key press moves the focus, the release goes to the newly
    // focused widget.
    QWidget* t = KeyTarget();
    if (!t) return;
    QKeyEvent e(type, qtKey, mods, text);
    QCoreApplication::sendEvent(t, &e);
}

}  // namespace

void KeyDown(UINT vk, unsigned mods, const CString& text) {
    bool keypad = false;
    int key = tzwin::QtKeyFromVirtualKey(vk, &keypad);
    SendKey(QEvent::KeyPress, key, QtModifiers(mods, keypad), ToQ(text));
}
void KeyUp(UINT vk, unsigned mods) {
    bool keypad = false;
    int key = tzwin::QtKeyFromVirtualKey(vk, &keypad);
    SendKey(QEvent::KeyRelease, key, QtModifiers(mods, keypad), QString());
}
void PressKey(UINT vk, unsigned mods, const CString& text) {
    CString t = text;
    if (t.IsEmpty()) {
        if (UINT cc = tzwin::ControlCharForVirtualKey(vk))
            t = CString((wchar_t)cc);
        else if ((mods & kControl) && vk >= 'A' && vk <= 'Z')
            t = CString((wchar_t)(vk - 'A' + 1));
    }
    KeyDown(vk, mods, t);
    KeyUp(vk, mods);
}

void TypeText(const CString& text) {
    // Split by code point, so a character that takes two UTF-16 units is still one key press.
    for (uint c : QString::fromWCharArray(text.GetString()).toUcs4()) {
        Qt::KeyboardModifiers mods = Qt::NoModifier;
        int key = KeyForChar(c, mods);
        char32_t cc = (char32_t)c;
        QString s = QString::fromUcs4(&cc, 1);
        SendKey(QEvent::KeyPress, key, mods, s);
        SendKey(QEvent::KeyRelease, key, mods, QString());
    }
}

}  // namespace tztesting
