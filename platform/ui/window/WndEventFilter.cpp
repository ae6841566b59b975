// Qt events of the windows' widgets become messages here: mouse, keys and characters, focus,
// size, show and hide, painting. Input messages take the message-loop path: the pre-translate
// chain first, then the window procedure. The default processing of a message made from a Qt
// event hands that event to the widget's own handling (native controls).
#include "MessageQueue.h"
#include "WndInput.h"
#include "WndPrivate.h"
#include "WndRegistry.h"

#include <tzwin/CBrush.h>
#include <tzwin/CButton.h>
#include <tzwin/CComboBox.h>
#include <tzwin/CDC.h>
#include <tzwin/CEdit.h>
#include <tzwin/CListBox.h>
#include <tzwin/CStatic.h>
#include <tzwin/private/NativeView.h>
#include <tzwin/private/QtKeys.h>
#include <tzwin/CWinApp.h>
#include <tzwin/Keyboard.h>
#include <tzwin/UiThread.h>

#include <QApplication>
#include <QHash>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include <mutex>
#include <QPainter>
#include <QPaintEvent>
#include <QSet>
#include <QTimer>
#include <QWheelEvent>

#include <vector>

namespace tzwin {

namespace {

QHash<const QObject*, CWnd*>& WidgetMap() {
    static QHash<const QObject*, CWnd*> map;
    return map;
}

// Events being handed back to their widget: the filters let them through.
QSet<const QEvent*>& Redelivering() {
    static QSet<const QEvent*> set;
    return set;
}

// Written on the UI thread, read by MakeMsg from any thread that posts a message.
std::mutex g_cursorLock;
QPoint g_cursor;

UINT MouseFlags(Qt::MouseButtons b, Qt::KeyboardModifiers m) {
    UINT f = 0;
    if (b & Qt::LeftButton) f |= MK_LBUTTON;
    if (b & Qt::RightButton) f |= MK_RBUTTON;
    if (b & Qt::MiddleButton) f |= MK_MBUTTON;
    if (m & Qt::ShiftModifier) f |= MK_SHIFT;
    if (m & Qt::ControlModifier) f |= MK_CONTROL;
    return f;
}

void NoteModifiers(Qt::KeyboardModifiers m) {
    SetModifierState((m & Qt::ShiftModifier) != 0, (m & Qt::ControlModifier) != 0,
                     (m & Qt::AltModifier) != 0);
}

bool HandleMouse(CWnd* w, QObject* receiver, QMouseEvent* me) {
    WndPrivate* d = w->Private();
    QPoint global = me->globalPosition().toPoint();
    SetLastCursorPos(global);
    NoteModifiers(me->modifiers());
    d->mouseInside = true;
    CWnd* target = w;
    QPoint local = me->position().toPoint() - d->ClientOrigin();
    HWND cap = GetCapture();
    bool captured = false;
    if (cap && cap != w->m_hWnd) {
        if (CWnd* c = CWnd::FromHandle(cap)) {
            if (tzwin::WidgetOf(c)) {
                target = c;
                CPoint p(global.x(), global.y());
                c->ScreenToClient(&p);
                local = QPoint(p.x, p.y);
                captured = true;
            }
        }
    }
    WndPrivate* td = target->Private();
    UINT msgId = 0;
    Qt::MouseButton b = me->button();
    bool inClient = captured || cap == w->m_hWnd ||
                    QRect(QPoint(0, 0), td->ClientRectInWidget().size()).contains(local);
    switch (me->type()) {
        case QEvent::MouseButtonPress:
            msgId = b == Qt::LeftButton    ? WM_LBUTTONDOWN
                    : b == Qt::RightButton ? WM_RBUTTONDOWN
                                           : WM_MBUTTONDOWN;
            break;
        case QEvent::MouseButtonDblClick: {
            bool dbl = (td->classStyle & CS_DBLCLKS) != 0;
            if (b == Qt::LeftButton)
                msgId = dbl ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN;
            else if (b == Qt::RightButton)
                msgId = dbl ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN;
            else
                msgId = dbl ? WM_MBUTTONDBLCLK : WM_MBUTTONDOWN;
            break;
        }
        case QEvent::MouseButtonRelease:
            msgId = b == Qt::LeftButton    ? WM_LBUTTONUP
                    : b == Qt::RightButton ? WM_RBUTTONUP
                                           : WM_MBUTTONUP;
            break;
        case QEvent::MouseMove:
            msgId = WM_MOUSEMOVE;
            break;
        default:
            return false;
    }
    HWND th = target->m_hWnd;
    if (!inClient && !td->insets.isNull()) {
        // Non-client area: hit-test, then the NC form of the button messages.
        LPARAM screen = MAKELPARAM(global.x(), global.y());
        LRESULT ht = ::SendMessage(th, WM_NCHITTEST, 0, screen);
        if (msgId == WM_LBUTTONDOWN && IsWindow(th))
            ::SendMessage(th, WM_NCLBUTTONDOWN, (WPARAM)ht, screen);
        else if (msgId == WM_LBUTTONDBLCLK && IsWindow(th))
            ::SendMessage(th, WM_NCLBUTTONDBLCLK, (WPARAM)ht, screen);
        else if (msgId == WM_MOUSEMOVE && IsWindow(th))
            ::SendMessage(th, WM_NCMOUSEMOVE, (WPARAM)ht, screen);
        return true;
    }
    if (msgId == WM_MOUSEMOVE) {
        ::SendMessage(th, WM_SETCURSOR, (WPARAM)th, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        if (!IsWindow(th)) return true;
        if (td->trackHover && td->hoverTimer)
            td->hoverTimer->start(static_cast<int>(td->hoverTime));
    }
    MSG m = MakeMsg(th, msgId, MouseFlags(me->buttons() | b, me->modifiers()),
                    MAKELPARAM(local.x(), local.y()));
    m.pt = POINT{global.x(), global.y()};
    if (PreTranslateChain(&m)) return true;
    CWnd* t = CWnd::FromHandle(m.hwnd);
    if (!t) return true;
    bool native = t == target && IsNativeControl(t) && !captured;
    DispatchToWindow(t, &m, native ? me : nullptr, receiver, m.message);
    return true;
}

bool HandleWheel(CWnd* w, QObject* receiver, QWheelEvent* we) {
    QPoint global = we->globalPosition().toPoint();
    SetLastCursorPos(global);
    int delta = we->angleDelta().y();
    if (delta == 0) return false;
    // The wheel goes to the window under the pointer, whichever window has the focus; unhandled,
    // it goes up the parents (the default processing). A combo box changes its choice only
    // while it has the focus: one passed over while a page scrolls hands the wheel up.
    CWnd* target = w;
    while (dynamic_cast<CComboBox*>(target) && CWnd::GetFocus() != target &&
           (target->GetStyle() & WS_CHILD) && target->GetParent())
        target = target->GetParent();
    MSG m = MakeMsg(target->m_hWnd, WM_MOUSEWHEEL,
                    MAKEWPARAM(MouseFlags(we->buttons(), we->modifiers()), (short)delta),
                    MAKELPARAM(global.x(), global.y()));
    m.pt = POINT{global.x(), global.y()};
    if (PreTranslateChain(&m)) return true;
    CWnd* t = CWnd::FromHandle(m.hwnd);
    if (!t) return true;
    const bool native = t == w && IsNativeControl(t);
    we->setAccepted(true);
    HWND h = t->m_hWnd;
    DispatchToWindow(t, &m, native ? we : nullptr, receiver, WM_MOUSEWHEEL);
    // A native control that does not scroll (a one-line edit, a button) leaves the wheel to its
    // parent, as any window that does not handle it.
    if (native && !we->isAccepted() && IsWindow(h) && (t->GetStyle() & WS_CHILD))
        if (CWnd* parent = t->GetParent()) parent->SendMessage(m.message, m.wParam, m.lParam);
    return true;
}

std::vector<UINT> CharsOf(QKeyEvent* ke, UINT vk) {
    std::vector<UINT> out;
    QString text = ke->text();
    for (uint c : text.toUcs4())
        if (c != 0x7F) out.push_back(c);  // Qt gives DEL for Delete; it is no character there
    if (out.empty()) {
        UINT cc = ControlCharForVirtualKey(vk);
        if (cc)
            out.push_back(cc);
        else if ((ke->modifiers() & Qt::ControlModifier) && vk >= 'A' && vk <= 'Z')
            out.push_back(vk - 'A' + 1);  // Ctrl+C is character 3, as the window system makes it
    }
    if (vk == VK_RETURN && !out.empty()) out = {13};
    return out;
}

bool HandleKey(CWnd* w, QObject* receiver, QKeyEvent* ke) {
    NoteModifiers(ke->modifiers());
    UINT vk = VirtualKeyFromQt(ke->key(), ke->modifiers());
    bool press = ke->type() == QEvent::KeyPress;
    bool alt = (ke->modifiers() & Qt::AltModifier) != 0;
    std::vector<UINT> chars = press ? CharsOf(ke, vk) : std::vector<UINT>();
    if (vk == 0 && chars.empty()) return false;
    if (vk) SetKeyDown(vk, press);
    LPARAM lp = 1 | ((LPARAM)(ke->nativeScanCode() & 0xFF) << 16);
    if (alt) lp |= (LPARAM)1 << 29;
    if (ke->isAutoRepeat()) lp |= (LPARAM)1 << 30;
    if (!press) lp |= (LPARAM)0xC0000000u;
    bool native = IsNativeControl(w);
    HWND h = w->m_hWnd;
    if (!press) {
        if (!vk) return true;
        MSG m = MakeMsg(h, alt ? WM_SYSKEYUP : WM_KEYUP, vk, lp);
        if (PreTranslateChain(&m)) return true;
        if (CWnd* t = CWnd::FromHandle(m.hwnd))
            DispatchToWindow(t, &m, (native && t == w) ? ke : nullptr, receiver, m.message);
        return true;
    }
    bool rewritten = false;
    if (vk) {
        MSG m = MakeMsg(h, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, lp);
        if (PreTranslateChain(&m)) return true;
        if (m.wParam != vk || m.hwnd != h) {  // rewritten in place (Esc becomes Enter...)
            rewritten = true;
            UINT cc = ControlCharForVirtualKey((UINT)m.wParam);
            chars.clear();
            if (cc) chars.push_back(cc);
        }
        CWnd* t = CWnd::FromHandle(m.hwnd);
        if (!t) return true;
        h = m.hwnd;
        bool nativeHere = native && !rewritten && t == w && chars.empty();
        DispatchToWindow(t, &m, nativeHere ? ke : nullptr, receiver, m.message);
    }
    bool first = true;
    for (UINT c : chars) {
        if (!IsWindow(h)) break;
        MSG m = MakeMsg(h, alt ? WM_SYSCHAR : WM_CHAR, c, lp);
        if (!PreTranslateChain(&m)) {
            CWnd* t = CWnd::FromHandle(m.hwnd);
            if (t) {
                bool nativeHere = native && !rewritten && first && t == w && chars.size() == 1;
                DispatchToWindow(t, &m, nativeHere ? ke : nullptr, receiver, m.message);
            }
        }
        first = false;
    }
    return true;
}

bool HandleInputMethod(CWnd* w, QObject* receiver, QInputMethodEvent* ie) {
    QString commit = ie->commitString();
    if (commit.isEmpty()) return false;  // composition only: the widget shows it
    HWND h = w->m_hWnd;
    for (uint c : commit.toUcs4()) {
        if (!IsWindow(h)) break;
        MSG m = MakeMsg(h, WM_CHAR, c, 1);
        if (PreTranslateChain(&m)) continue;
        if (CWnd* t = CWnd::FromHandle(m.hwnd)) DispatchToWindow(t, &m, nullptr, receiver, 0);
    }
    return true;
}

// Colours of a native control from its parent's OnCtlColor or its own CtlColor.
void ApplyControlColours(CWnd* w, QWidget* widget) {
    UINT type = CTLCOLOR_STATIC;
    if (dynamic_cast<CEdit*>(w))
        type = (w->IsWindowEnabled() && !(w->GetStyle() & ES_READONLY)) ? CTLCOLOR_EDIT
                                                                        : CTLCOLOR_STATIC;
    else if (dynamic_cast<CButton*>(w))
        type = CTLCOLOR_BTN;
    else if (dynamic_cast<CListBox*>(w))
        type = CTLCOLOR_LISTBOX;
    else if (!dynamic_cast<CStatic*>(w))
        return;
    CDC dc;
    if (!dc.CreateCompatibleDC(nullptr)) return;
    COLORREF text0 = dc.GetTextColor();
    HWND h = w->m_hWnd;
    HBRUSH brush = nullptr;
    if (CWnd* parent = w->GetParent())
        brush = (HBRUSH)::SendMessage(parent->m_hWnd, 0x0132 + type, (WPARAM)dc.GetSafeHdc(),
                                      (LPARAM)h);
    if (!IsWindow(h)) return;
    if (!brush) brush = w->CtlColor(&dc, type);
    if (!brush) return;
    LOGBRUSH lb{};
    CBrush* b = CBrush::FromHandle(brush);
    if (!b || !b->GetLogBrush(&lb)) return;
    QColor back(GetRValue(lb.lbColor), GetGValue(lb.lbColor), GetBValue(lb.lbColor));
    QPalette pal = widget->palette();
    QPalette::ColorRole backRole =
        type == CTLCOLOR_EDIT || type == CTLCOLOR_LISTBOX ? QPalette::Base : QPalette::Window;
    bool changed = pal.color(backRole) != back;
    pal.setColor(backRole, back);
    pal.setColor(QPalette::Base, back);
    COLORREF tc = dc.GetTextColor();
    if (tc != text0 || type != CTLCOLOR_BTN) {
        QColor text(GetRValue(tc), GetGValue(tc), GetBValue(tc));
        changed = changed || pal.color(QPalette::Text) != text;
        pal.setColor(QPalette::Text, text);
        pal.setColor(QPalette::WindowText, text);
        pal.setColor(QPalette::ButtonText, text);
    }
    if (changed) {
        widget->setPalette(pal);
        widget->setAutoFillBackground(true);
    }
}

// A platform-made view that sees its keys before the window's message path (NativeView.h).
bool TakesKeysFirst(CWnd* w) {
    QWidget* widget = tzwin::WidgetOf(w);
    return widget && widget->property(tzwin::kViewTakesKeysFirst).toBool();
}

class AppFilter : public QObject {
public:
    bool eventFilter(QObject* o, QEvent* e) override {
        AcquireHandoff();
        switch (e->type()) {
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::InputMethod: {
                if (Redelivering().contains(e)) return false;
                CWnd* w = WndFromWidget(o, true);
                if (!w || !w->m_hWnd) return false;
                // The key is the focus window's of the moment it is read, as the window
                // system's queue hands keys out: a window that has just taken the focus gets
                // the keys typed after, while the display still sends them to the window
                // before (the new window's activation is a round trip away).
                if (QWidget* awaiting = AwaitingActivation()) {
                    CWnd* f = CWnd::FromHandle(::GetFocus());
                    QWidget* fw = f ? WidgetOf(f) : nullptr;
                    QWidget* ww = WidgetOf(w);
                    if (fw && ww && fw->window() == awaiting && ww->window() != awaiting &&
                        fw->isEnabled()) {
                        w = f;
                        o = fw;
                    }
                }
                // A window a modal dialog blocks takes no keys: the display sends them there
                // only while it still has that window active (it was clicked, or the dialog is
                // not yet mapped), and they are the dialog's.
                if (QWidget* ww = WidgetOf(w); ww && !ww->window()->isEnabled()) {
                    if (CWnd* t = KeyTargetWhileBlocked(ww)) {
                        w = t;
                        o = WidgetOf(t);
                    }
                }
                if (TakesKeysFirst(w)) return false;
                if (e->type() == QEvent::InputMethod)
                    return HandleInputMethod(w, o, static_cast<QInputMethodEvent*>(e));
                return HandleKey(w, o, static_cast<QKeyEvent*>(e));
            }
            case QEvent::FocusIn: {
                CWnd* w = WndFromWidget(o, true);
                if (w && w->m_hWnd && GetFocus() != w->m_hWnd) ChangeFocus(w);
                return false;
            }
            default:
                return false;
        }
    }
};

class WidgetFilter : public QObject {
public:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (Redelivering().contains(e)) return false;
        CWnd* w = WndFromWidget(o, false);
        if (!w || !w->m_hWnd || !w->Private()) return false;
        WndPrivate* d = w->Private();
        QWidget* widget = static_cast<QWidget*>(o);
        switch (e->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
                if (!widget->isEnabled()) {
                    BringModalForward(widget);
                    return true;
                }
                return HandleMouse(w, o, static_cast<QMouseEvent*>(e));
            case QEvent::MouseButtonRelease:
            case QEvent::MouseMove:
                if (!widget->isEnabled()) return true;
                return HandleMouse(w, o, static_cast<QMouseEvent*>(e));
            case QEvent::Wheel:
                if (!widget->isEnabled()) return true;
                return HandleWheel(w, o, static_cast<QWheelEvent*>(e));
            case QEvent::Enter:
                d->mouseInside = true;
                return false;
            case QEvent::Leave:
                d->mouseInside = false;
                if (d->hoverTimer) d->hoverTimer->stop();
                if (d->trackLeave) {
                    d->trackLeave = false;
                    d->trackHover = false;
                    ::PostMessage(w->m_hWnd, WM_MOUSELEAVE, 0, 0);
                }
                return false;
            case QEvent::Resize: {
                // A size change made by the window system (user resize, maximise).
                if (!d->created) return false;
                if (widget->size() == d->lastSize) return false;
                d->lastSize = widget->size();
                d->RecalcInsets();
                d->invalid = QRegion(QRect(QPoint(0, 0), d->ClientRectInWidget().size()));
                d->eraseNeeded = true;
                d->ncInvalid = true;
                d->EnsureBacking();
                QSize cl = d->ClientRectInWidget().size();
                UINT type = widget->isMaximized() ? SIZE_MAXIMIZED : SIZE_RESTORED;
                ::SendMessage(w->m_hWnd, WM_SIZE, type, MAKELPARAM(cl.width(), cl.height()));
                return false;
            }
            case QEvent::Show:
            case QEvent::Hide:
                WndRegistry::Instance().SetVisible(
                    w->m_hWnd, e->type() == QEvent::Show && widget->isVisible());
                if (e->type() == QEvent::Show && !IsNativeControl(w)) {
                    d->ncInvalid = true;
                    // Shown for the first time: the whole client is invalid, also for a window
                    // that drew through a DC before (its backing exists, but holds no WM_PAINT).
                    if (!d->shownOnce) {
                        d->shownOnce = true;
                        d->invalid = QRegion(QRect(QPoint(0, 0), d->ClientRectInWidget().size()));
                        d->eraseNeeded = true;
                    }
                }
                return false;
            case QEvent::WindowStateChange:
                if (widget->isMinimized()) ::SendMessage(w->m_hWnd, WM_SIZE, SIZE_MINIMIZED, 0);
                return false;
            case QEvent::ActivationChange:
                if (widget->isWindow()) {
                    ActivationChanged();
                    BOOL active = widget->isActiveWindow();
                    // The window system activated a window the modal dialog blocks (a click
                    // on it): the dialog is active again, and the blocked window hears nothing.
                    if (active && !widget->isEnabled() && BringModalForward(widget)) return false;
                    HWND h = w->m_hWnd;
                    ::SendMessage(h, WM_NCACTIVATE, active, 0);
                    if (IsWindow(h)) ::SendMessage(h, WM_ACTIVATE, active ? 1 : 0, 0);
                    if (IsWindow(h) && d->widget) d->widget->update();
                }
                return false;
            case QEvent::Close:
                // The window system's close button: the system command, as the frame sends it.
                e->ignore();
                ::SendMessage(w->m_hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
                return true;
            case QEvent::Paint:
                if (IsNativeControl(w)) {
                    HWND h = w->m_hWnd;
                    ApplyControlColours(w, widget);
                    if (!IsWindow(h)) return true;
                    // WM_PAINT first: its default processing is the control's own painting, and
                    // device contexts made in the handler paint on the control.
                    d->nativePaintTarget = widget;
                    MSG m = MakeMsg(h, WM_PAINT, 0, 0);
                    DispatchToWindow(w, &m, e, o, WM_PAINT);
                    if (!IsWindow(h)) return true;
                    d->EndNativePaint();
                    return true;
                }
                return false;
            default:
                return false;
        }
    }
};

AppFilter* g_appFilter = nullptr;
WidgetFilter* g_widgetFilter = nullptr;

}  // namespace

void WndPrivate::DeliverNativeNow() {
    QEvent* e = nativeEvent;
    QObject* r = nativeReceiver;
    nativeDone = true;
    if (!e || !r) return;
    Redelivering().insert(e);
    QCoreApplication::sendEvent(r, e);
    Redelivering().remove(e);
}

void InstallWndEventFilter(QWidget* w) {
    if (!g_widgetFilter) {
        AttachUiThread();
        g_widgetFilter = new WidgetFilter;
        g_appFilter = new AppFilter;
        qApp->installEventFilter(g_appFilter);
    }
    w->installEventFilter(g_widgetFilter);
}

// The objects walked include objects of other libraries whose type information is hidden (the web
// engine's own items); the sanitizer's dynamic type check cannot verify those and must skip here.
__attribute__((no_sanitize("vptr"))) CWnd* WndFromWidget(const QObject* o, bool nearestAncestor) {
    auto& map = WidgetMap();
    while (o) {
        auto it = map.constFind(o);
        if (it != map.constEnd()) return it.value();
        if (!nearestAncestor) return nullptr;
        if (o->isWidgetType() && static_cast<const QWidget*>(o)->isWindow()) return nullptr;
        o = o->parent();
    }
    return nullptr;
}

void BindWidget(QWidget* w, CWnd* wnd) {
    WidgetMap().insert(w, wnd);
}
void UnbindWidget(QWidget* w) {
    WidgetMap().remove(w);
}

void SetLastCursorPos(const QPoint& global) {
    std::lock_guard<std::mutex> lock(g_cursorLock);
    g_cursor = global;
}
QPoint LastCursorPos() {
    std::lock_guard<std::mutex> lock(g_cursorLock);
    return g_cursor;
}

bool PreTranslateChain(MSG* msg) {
    CWnd* w = CWnd::FromHandle(msg->hwnd);
    if (!w) return false;
    CWnd* top = nullptr;
    for (CWnd* p = w; p;) {
        HWND ph = p->m_hWnd;
        top = p;
        if (p->PreTranslateMessage(msg)) return true;
        if (!IsWindow(ph)) return true;
        if (!(p->GetStyle() & WS_CHILD)) break;
        p = p->GetParent();
    }
    if (CWinApp* t = AfxGetThread()) {
        CWnd* main = t->GetMainWnd();
        if (main && main != top && IsWindow(main->m_hWnd)) {
            if (main->PreTranslateMessage(msg)) return true;
        }
        if (t->PreTranslateMessage(msg)) return true;
    }
    return false;
}

LRESULT DispatchToWindow(CWnd* wnd, MSG* msg, QEvent* native, QObject* receiver, UINT nativeFor) {
    WndPrivate* d = wnd->Private();
    HWND h = wnd->m_hWnd;
    QEvent* oldEvent = d->nativeEvent;
    QObject* oldReceiver = d->nativeReceiver;
    UINT oldFor = d->nativeForMessage;
    bool oldDone = d->nativeDone;
    d->nativeEvent = native;
    d->nativeReceiver = receiver;
    d->nativeForMessage = nativeFor;
    d->nativeDone = false;
    LRESULT r;
    {
        CurrentMessageScope scope(*msg);
        r = wnd->WindowProc(msg->message, msg->wParam, msg->lParam);
    }
    if (IsWindow(h) && wnd->Private() == d) {
        d->nativeEvent = oldEvent;
        d->nativeReceiver = oldReceiver;
        d->nativeForMessage = oldFor;
        d->nativeDone = oldDone;
    }
    return r;
}

// ---- WndWidget
// -----------------------------------------------------------------------------------

WndWidget::WndWidget(CWnd* owner, QWidget* parent) : QWidget(parent), m_owner(owner) {
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_InputMethodEnabled, true);
}

void WndWidget::paintEvent(QPaintEvent* e) {
    if (m_owner && m_owner->Private()) m_owner->Private()->HandlePaint(this, e->region());
}

bool WndWidget::event(QEvent* e) {
    // Tab is the dialogs' business (pre-translation), not Qt's focus chain.
    if (e->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(e);
        if (ke->key() == Qt::Key_Tab || ke->key() == Qt::Key_Backtab) return true;
    }
    return QWidget::event(e);
}

}  // namespace tzwin
