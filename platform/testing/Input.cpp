#include <tztesting/Input.h>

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

QPointer<QWidget> g_hover;
Qt::MouseButtons g_buttons;

// The widget under a client point of wnd, and the point in its coordinates.
QWidget* Target(CWnd* wnd, CPoint client, QPoint& local, QPoint& global) {
    QWidget* w = tzwin::WidgetOf(wnd);
    if (!w) return nullptr;
    CPoint screen = client;
    wnd->ClientToScreen(&screen);
    global = QPoint(screen.x, screen.y);
    QPoint inWidget = w->mapFromGlobal(global);
    if (w->isWindow()) inWidget = global - w->geometry().topLeft();
    QWidget* t = w;
    if (!GetCapture()) {
        if (QWidget* c = w->childAt(inWidget)) t = c;
    } else if (CWnd* cap = CWnd::FromHandle(GetCapture())) {
        t = tzwin::WidgetOf(cap) ? tzwin::WidgetOf(cap) : w;
    }
    QPoint topLeft = t->isWindow() ? t->geometry().topLeft() : t->mapToGlobal(QPoint(0, 0));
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
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)
        g_buttons |= button;
    if (type == QEvent::MouseButtonRelease) g_buttons &= ~button;
    Qt::MouseButtons buttons = g_buttons;
    QMouseEvent e(type, QPointF(local), QPointF(local), QPointF(global),
                  type == QEvent::MouseMove ? Qt::NoButton : button, buttons,
                  QApplication::keyboardModifiers());
    QCoreApplication::sendEvent(t, &e);
}

QWidget* KeyTarget() {
    QWidget* t = nullptr;
    if (CWnd* f = CWnd::GetFocus()) t = tzwin::WidgetOf(f);
    if (!t) t = QApplication::focusWidget();
    while (t && t->focusProxy()) t = t->focusProxy();
    return t;
}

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
void MouseDown(CWnd* wnd, CPoint client, Qt::MouseButton b) {
    SendMouse(QEvent::MouseButtonPress, wnd, client, b);
}
void MouseUp(CWnd* wnd, CPoint client, Qt::MouseButton b) {
    SendMouse(QEvent::MouseButtonRelease, wnd, client, b);
}
void Click(CWnd* wnd, CPoint client, Qt::MouseButton b) {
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

void KeyDown(int qtKey, Qt::KeyboardModifiers mods, const QString& text) {
    QWidget* t = KeyTarget();
    if (!t) return;
    QKeyEvent e(QEvent::KeyPress, qtKey, mods, text);
    QCoreApplication::sendEvent(t, &e);
}
void KeyUp(int qtKey, Qt::KeyboardModifiers mods) {
    QWidget* t = KeyTarget();
    if (!t) return;
    QKeyEvent e(QEvent::KeyRelease, qtKey, mods);
    QCoreApplication::sendEvent(t, &e);
}
void PressKey(int qtKey, Qt::KeyboardModifiers mods, const QString& text) {
    QString t = text;
    if (t.isEmpty()) {
        switch (qtKey) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                t = "\r";
                break;
            case Qt::Key_Escape:
                t = QString(QChar(27));
                break;
            case Qt::Key_Tab:
                t = "\t";
                break;
            case Qt::Key_Backspace:
                t = QString(QChar(8));
                break;
            default:
                if ((mods & Qt::ControlModifier) && qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
                    t = QString(QChar(qtKey - Qt::Key_A + 1));
                break;
        }
    }
    KeyDown(qtKey, mods, t);
    KeyUp(qtKey, mods);
}

void TypeText(const CString& text) {
    for (uint c : QString::fromWCharArray(text.GetString()).toUcs4()) {
        Qt::KeyboardModifiers mods = Qt::NoModifier;
        int key = KeyForChar(c, mods);
        char32_t cc = (char32_t)c;
        QString s = QString::fromUcs4(&cc, 1);
        KeyDown(key, mods, s);
        KeyUp(key, mods);
    }
}

}  // namespace tztesting
