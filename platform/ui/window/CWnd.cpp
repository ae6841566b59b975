/*
 * Maps the CWnd window interface onto Qt widgets. CreateInternal registers a handle, makes the
 * widget and sends WM_CREATE; DestroyWindow sends WM_DESTROY, destroys the dependents and ends
 * with WM_NCDESTROY, where OnNcDestroy releases everything. State per window sits in WndPrivate,
 * while WndRegistry and LiveWindows tell which windows exist. Message handlers run inside many of
 * these calls and may destroy the window, so the code saves the handle and tests IsWindow before
 * it goes on. Several calls queue themselves when made off the UI thread.
 */
#include <tzwin/CWnd.h>

#include <tzwin/private/QtPaint.h>
#include "MessageQueue.h"
#include "NonClient.h"
#include "QueuedCall.h"
#include "SystemMetrics.h"
#include "WndClass.h"
#include "WndInput.h"
#include "WndPrivate.h"
#include "WndRegistry.h"

#include <tzwin/CClientDC.h>
#include <tzwin/CFont.h>
#include <tzwin/CMenu.h>
#include <tzwin/private/QtPaint.h>
#include <tzwin/CRgn.h>
#include <tzwin/CWinApp.h>
#include <tzwin/CWindowDC.h>
#include <tzwin/MessageBox.h>
#include <tzwin/UiThread.h>
#include <tzwin/private/NativeControl.h>
#include <tzwin/private/QtConvert.h>
#include <tzwin/private/WndAccess.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <vector>

using tzwin::LiveWindows;
using tzwin::WndPrivate;
using tzwin::WndRegistry;

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

namespace {

// Qt lists child widgets in stacking order, bottom to top. The GetParent test drops windows that
// belong to someone else: a popup owned by a nested child hangs from the top-level widget, yet its
// parent is that nested child.
std::vector<CWnd*> ChildrenOf(const CWnd* parent) {
    std::vector<CWnd*> out;
    QWidget* pw = tzwin::WidgetOf(parent);
    if (pw) {
        for (QObject* o : pw->children()) {
            CWnd* c = tzwin::WndFromWidget(o, false);
            if (c && c->GetParent() == parent) out.push_back(c);
        }
    }
    return out;
}

// Every window whose parent or owner is wnd (children and owned popups), oldest first.
std::vector<HWND> DependentsOf(const CWnd* wnd) {
    // Returns handles, not pointers, because destroying one dependent can take others with it; the
    // caller looks each handle up again.
    std::vector<HWND> out;
    for (CWnd* w : LiveWindows())
        if (w->GetParent() == wnd && w->m_hWnd) out.push_back(w->m_hWnd);
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

// ---- CWnd -------------------------------------------------------------------------------------

CWnd::CWnd() = default;

// By now the derived part is gone, so messages sent from here reach only CWnd's own virtual
// functions. Derived controls such as CStatic therefore destroy their window in their own
// destructors.
CWnd::~CWnd() {
    if (m_hWnd && QCoreApplication::instance()) {
        DestroyWindow();
    } else if (m_hWnd) {  // after the application: only forget the handle
        WndRegistry::Instance().Remove(m_hWnd);
        auto& live = LiveWindows();
        live.erase(std::remove(live.begin(), live.end(), this), live.end());
        m_hWnd = nullptr;
        if (m_pPrivate) m_pPrivate->widget = nullptr;
    }
    if (m_pPrivate && m_pPrivate->widget) {
        // Never created or destroyed without a widget release: drop the widget quietly.
        tzwin::UnbindWidget(m_pPrivate->widget);
        m_pPrivate->widget->deleteLater();
    }
    delete m_pPrivate;
}

HWND CWnd::GetSafeHwnd() const {
    const CWnd* self = this;
    // The empty asm statement hides where the pointer came from. Without it the compiler may
    // assume that this is not null and drop the test below, and a call through a null pointer
    // would then read m_hWnd.
    asm volatile("" : "+r"(self));
    return self ? self->m_hWnd : nullptr;
}

CWnd* CWnd::FromHandle(HWND hWnd) {
    if (!hWnd) return nullptr;
    return WndRegistry::Instance().Lookup(hWnd);
}

namespace tzwin {

// Null for a null window, for one not yet created and for one without a widget, so callers test
// just the result.
QWidget* WidgetOf(const CWnd* wnd) {
    return wnd && wnd->Private() ? wnd->Private()->widget.data() : nullptr;
}

// True when the widget came from the GetNativeControl hook, false for the plain WndWidget that
// CreateInternal falls back to.
bool IsNativeControl(const CWnd* wnd) {
    return wnd && wnd->Private() && wnd->Private()->native;
}

}  // namespace tzwin

// An override may change the structure, or return FALSE to stop the creation before a handle
// exists.
BOOL CWnd::PreCreateWindow(CREATESTRUCT&) {
    return TRUE;
}
void CWnd::PreSubclassWindow() {}
void CWnd::PostNcDestroy() {}

BOOL CWnd::Create(LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, void*) {
    // WS_CHILD is forced here; top-level windows are made through CreateEx.
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle,
                    const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam) {
    CREATESTRUCT cs{};
    cs.lpCreateParams = lpParam;
    cs.hwndParent = pParentWnd ? pParentWnd->m_hWnd : nullptr;
    // The control ID travels in the menu field, and CreateInternal reads it back for child windows
    // only.
    cs.hMenu = reinterpret_cast<HMENU>((uintptr_t)nID);
    cs.x = rect.left;
    cs.y = rect.top;
    // Edges become a size: left 10, top 20, right 110, bottom 50 gives cx 100 and cy 30.
    cs.cx = rect.right - rect.left;
    cs.cy = rect.bottom - rect.top;
    cs.style = (LONG)dwStyle;
    cs.dwExStyle = dwExStyle;
    cs.lpszName = lpszWindowName;
    cs.lpszClass = lpszClassName;
    return CreateInternal(cs, pParentWnd, false);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle,
                    int x, int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu,
                    LPVOID lpParam) {
    RECT r{x, y, x + nWidth, y + nHeight};
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, r, FromHandle(hWndParent),
                    (UINT)(uintptr_t)nIDorHMenu, lpParam);
}

BOOL CWnd::CreateMessageWindow(LPCWSTR lpszWindowName) {
    // With messageOnly set no widget is made, but the window still gets a handle and hears
    // WM_CREATE.
    CREATESTRUCT cs{};
    cs.lpszName = lpszWindowName;
    return CreateInternal(cs, nullptr, true);
}

// The creation path shared by windows, message-only windows and dialogs. It fails on an object
// that already has a handle. With asDialog set, the closing WM_SIZE and the first show are left
// out.
BOOL CWnd::CreateInternal(CREATESTRUCT& cs, CWnd* pParentWnd, bool messageOnly, bool asDialog) {
    if (m_hWnd) return FALSE;
    if (!PreCreateWindow(cs)) return FALSE;
    // OnNcDestroy leaves the private data in place, so an object created a second time drops its
    // old state here.
    delete m_pPrivate;
    m_pPrivate = new WndPrivate(this);
    WndPrivate* d = m_pPrivate;
    d->messageOnly = messageOnly;
    d->style = (DWORD)cs.style;
    d->exStyle = cs.dwExStyle;
    // For a window without WS_CHILD the field means a menu, so its ID is 0.
    d->id = (d->style & WS_CHILD) ? (UINT)(uintptr_t)cs.hMenu : 0;
    d->parent = pParentWnd;
    d->text = cs.lpszName ? CString(cs.lpszName) : CString();
    // Values up to 0xFFFF are class atoms rather than string pointers and must not be read as
    // text.
    if (cs.lpszClass && reinterpret_cast<uintptr_t>(cs.lpszClass) > 0xFFFF) {
        d->className = cs.lpszClass;
        if (const tzwin::RegisteredClass* c = tzwin::FindRegisteredClass(cs.lpszClass)) {
            d->classStyle = c->style;
            d->classCursor = c->cursor;
            if (c->brush) {
                d->classBrush = tzwin::ClassBrush::Custom;
                d->classBrushColour = tzwin::ToQColor(c->brushColour);
            }
        }
    }
    // The handle must exist before the widget: native hooks copy m_hWnd into their event handlers
    // while they build it.
    m_hWnd = WndRegistry::Instance().Add(this);
    LiveWindows().push_back(this);

    if (!messageOnly) {
        bool child = (d->style & WS_CHILD) != 0;
        QWidget* parentWidget = nullptr;
        if (pParentWnd && tzwin::WidgetOf(pParentWnd)) {
            parentWidget = tzwin::WidgetOf(pParentWnd);
            // An owned popup is attached to the owner's top-level widget, even when the owner is a
            // nested child; d->parent still names the real owner.
            if (!child) parentWidget = parentWidget->window();
        }
        const tzwin::NativeControl* native = GetNativeControl();
        QWidget* w = native ? native->CreateWidget(this, parentWidget) : nullptr;
        d->native = w != nullptr;
        // Reached without a native hook, or when the hook returned null.
        if (!w) w = new tzwin::WndWidget(this, parentWidget);
        d->widget = w;
        tzwin::BindWidget(w, this);
        tzwin::InstallWndEventFilter(w);
        d->ApplyWindowFlags();
        if (!child) w->setWindowTitle(QString::fromWCharArray(d->text.GetString()));
        // Callers give child positions from the parent's client area, Qt wants them from the
        // parent's widget. With a client origin of (2, 24), a child at (10, 5) lands at (12, 29).
        QPoint origin = (child && pParentWnd && pParentWnd->m_pPrivate)
                            ? pParentWnd->m_pPrivate->ClientOrigin()
                            : QPoint(0, 0);
        // Negative sizes are raised to zero.
        w->setGeometry(
            QRect(origin + QPoint(cs.x, cs.y), QSize(std::max(0, cs.cx), std::max(0, cs.cy))));
        d->lastSize = w->size();
        d->RecalcInsets();
        if (d->style & WS_DISABLED) w->setEnabled(false);
        // A child without WS_VISIBLE stays hidden when its parent shows (Qt would show it).
        if (child && !(d->style & WS_VISIBLE)) w->hide();
        PreSubclassWindow();
    }

    HWND h = m_hWnd;
    // The WM_CREATE handler may destroy the window or delete this object, so the local handle is
    // tested before members are touched.
    LRESULT r = ::SendMessage(h, WM_CREATE, 0, (LPARAM)&cs);
    if (!IsWindow(h)) return FALSE;
    // A handler vetoes the creation by returning -1; the half-made window is taken down in the
    // usual way.
    if (r == -1) {
        DestroyWindow();
        return FALSE;
    }
    d->created = true;
    if (!messageOnly && !asDialog) {
        QSize cl = d->ClientRectInWidget().size();
        ::SendMessage(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(cl.width(), cl.height()));
        if (!IsWindow(h)) return FALSE;
        if (d->style & WS_VISIBLE) {
            // From here on the widget itself records visibility, and GetStyle reads it from there.
            d->style &= ~WS_VISIBLE;
            ShowWindow(SW_SHOW);
        }
    }
    return IsWindow(h);
}

BOOL CWnd::DestroyWindow() {
    if (!m_hWnd || !m_pPrivate) return FALSE;
    // Windows die on the UI thread.
    if (tzwin::QueueIfOffUiThread(this, [](CWnd* w) { w->DestroyWindow(); }))
        return IsWindow(m_hWnd);
    WndPrivate* d = m_pPrivate;
    // A handler of WM_DESTROY may call DestroyWindow again; the nested call then has nothing to
    // do.
    if (d->destroying) return TRUE;
    d->destroying = true;
    HWND h = m_hWnd;
    // Capture is released while the handle is still valid.
    if (::GetCapture() == h) ReleaseCapture();
    // A top-level window vanishes at once, so its children are not seen disappearing one by one.
    if (d->widget && !(d->style & WS_CHILD)) d->widget->hide();
    ::SendMessage(h, WM_DESTROY, 0, 0);
    // Dependents go between the two messages: the parent has already heard WM_DESTROY but still
    // has a handle while they close. FromHandle skips those that went with an earlier one.
    for (HWND c : DependentsOf(this))
        if (CWnd* cw = FromHandle(c)) cw->DestroyWindow();
    // The last message; the default handling tears the window down and calls PostNcDestroy.
    ::SendMessage(h, WM_NCDESTROY, 0, 0);
    // No member may be read here, because PostNcDestroy may have deleted the object.
    return TRUE;
}

// Final release, reached through WM_NCDESTROY. Whatever uses the widget or the handle stops first,
// then the widget is let go, then the handle is removed, and PostNcDestroy comes last.
void CWnd::OnNcDestroy() {
    WndPrivate* d = m_pPrivate;
    HWND h = m_hWnd;
    tzwin::ForgetWindow(this);
    for (auto& t : d->timers) delete t.second;
    d->timers.clear();
    delete d->hoverTimer;
    d->hoverTimer = nullptr;
    d->trackHover = d->trackLeave = false;
    // Qt requires a painter to end before the device it paints on is destroyed.
    if (d->painter && d->painter->isActive()) d->painter->end();
    d->painterRefs = 0;
    d->EndNativePaint();
    d->systemMenu.reset();
    if (d->widget) {
        QWidget* w = d->widget;
        tzwin::UnbindWidget(w);
        if (auto* ww = dynamic_cast<tzwin::WndWidget*>(w)) ww->Detach();
        w->hide();
        // Deletion is deferred because this may run inside an event handler of that same widget.
        w->deleteLater();
        d->widget = nullptr;
    }
    // After this IsWindow fails for h, which tells the callers further up the stack to stop.
    WndRegistry::Instance().Remove(h);
    auto& live = LiveWindows();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    m_hWnd = nullptr;
    // Both flags are reset so that the same object can be created again.
    d->destroying = false;
    d->created = false;
    if (CWinApp* app = AfxGetThread())
        if (app->m_pMainWnd == this) {
            // Losing the main window ends the message loop; the pointer is cleared first so that
            // it does not dangle.
            app->m_pMainWnd = nullptr;
            PostQuitMessage(0);
        }
    PostNcDestroy();  // may delete this
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep) {
    for (CWnd* c : ChildrenOf(this)) {
        // The handle is saved before the send, so a child that the message destroys is not
        // descended into.
        HWND h = c->m_hWnd;
        ::SendMessage(h, message, wParam, lParam);
        if (bDeep && IsWindow(h)) c->SendMessageToDescendants(message, wParam, lParam, TRUE);
    }
}

// ---- Text and styles
// ------------------------------------------------------------------------------

void CWnd::SetWindowText(LPCWSTR lpszString) {
    // The queued call runs after this one returns, so it carries its own copy of the text.
    if (tzwin::QueueIfOffUiThread(this, [s = CString(lpszString)](CWnd* w) {
            w->SendMessage(WM_SETTEXT, 0, (LPARAM)s.GetString());
        }))
        return;
    SendMessage(WM_SETTEXT, 0, (LPARAM)lpszString);
}

int CWnd::GetWindowText(LPWSTR buf, int nMaxCount) const {
    return (int)::SendMessage(m_hWnd, WM_GETTEXT, (WPARAM)nMaxCount, (LPARAM)buf);
}

void CWnd::GetWindowText(CString& rString) const {
    int len = GetWindowTextLength();
    // One more than the length leaves room for the terminator: 5 characters need 6. The vector
    // starts zeroed, so an unanswered message gives an empty string.
    std::vector<wchar_t> buf(len + 1);
    GetWindowText(buf.data(), len + 1);
    rString = CString(buf.data());
}

int CWnd::GetWindowTextLength() const {
    return (int)::SendMessage(m_hWnd, WM_GETTEXTLENGTH, 0, 0);
}

DWORD CWnd::GetStyle() const {
    if (!m_pPrivate) return 0;
    // The stored visibility bit is ignored in favour of the widget's own hidden flag. A shown
    // child of a hidden parent therefore still reports WS_VISIBLE, although IsWindowVisible says
    // FALSE.
    DWORD s = m_pPrivate->style & ~WS_VISIBLE;
    if (m_pPrivate->widget && !m_pPrivate->widget->isHidden()) s |= WS_VISIBLE;
    return s;
}
DWORD CWnd::GetExStyle() const {
    return m_pPrivate ? m_pPrivate->exStyle : 0;
}

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
    if (!m_pPrivate) return FALSE;
    DWORD old = m_pPrivate->style;
    m_pPrivate->style = (old & ~dwRemove) | dwAdd;
    // FALSE also means that the style already was as asked, and then nothing is repainted.
    if (old == m_pPrivate->style) return FALSE;
    if (m_pPrivate->widget) {
        // New style bits can change the frame and so the client area. If the insets grow by one
        // pixel on each side, a client of 100 by 80 becomes 98 by 78, and WM_SIZE carries the new
        // numbers.
        QSize before = m_pPrivate->ClientRectInWidget().size();
        m_pPrivate->RecalcInsets();
        QSize after = m_pPrivate->ClientRectInWidget().size();
        if (before != after)
            SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(after.width(), after.height()));
        if (nFlags & SWP_FRAMECHANGED) m_pPrivate->ncInvalid = true;
        m_pPrivate->widget->update();
    }
    return TRUE;
}

BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT) {
    if (!m_pPrivate) return FALSE;
    DWORD old = m_pPrivate->exStyle;
    m_pPrivate->exStyle = (old & ~dwRemove) | dwAdd;
    if (old == m_pPrivate->exStyle) return FALSE;
    // Extended style bits show up in the widget's window flags, so those are applied again.
    m_pPrivate->ApplyWindowFlags();
    return TRUE;
}

int CWnd::GetDlgCtrlID() const {
    return m_pPrivate ? (int)m_pPrivate->id : 0;
}
int CWnd::SetDlgCtrlID(int nID) {
    if (!m_pPrivate) return 0;
    int old = (int)m_pPrivate->id;
    m_pPrivate->id = (UINT)nID;
    return old;
}

// ---- Geometry -----------------------------------------------------------------------------------

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint) {
    if (tzwin::QueueIfOffUiThread(this,
                                  [=](CWnd* w) { w->MoveWindow(x, y, nWidth, nHeight, bRepaint); }))
        return;
    WndPrivate* d = m_pPrivate;
    if (!d || !d->widget) return;
    QPoint origin(0, 0);
    // Child positions count from the parent's client area, so its origin is added before Qt sees
    // them.
    if ((d->style & WS_CHILD) && d->parent && d->parent->m_pPrivate)
        origin = d->parent->m_pPrivate->ClientOrigin();
    QRect oldGeom = d->widget->geometry();
    QRect g(origin + QPoint(x, y), QSize(std::max(0, nWidth), std::max(0, nHeight)));
    d->widget->setGeometry(g);
    // Read back because Qt may hold the widget to its minimum or maximum size; the messages report
    // what really happened.
    QRect now = d->widget->geometry();
    HWND h = m_hWnd;
    d->lastSize = now.size();
    if (now.size() != oldGeom.size()) {
        d->RecalcInsets();
        // A new size makes the whole client area invalid, with background and frame, before
        // WM_SIZE reaches the handler.
        d->invalid = QRegion(QRect(QPoint(0, 0), d->ClientRectInWidget().size()));
        d->eraseNeeded = true;
        d->ncInvalid = true;
        QSize cl = d->ClientRectInWidget().size();
        SendMessage(WM_SIZE, IsZoomed() ? SIZE_MAXIMIZED : SIZE_RESTORED,
                    MAKELPARAM(cl.width(), cl.height()));
    }
    // The WM_SIZE handler may have destroyed the window.
    if (!IsWindow(h)) return;
    if (now.topLeft() != oldGeom.topLeft()) {
        CRect rc;
        GetWindowRect(&rc);
        // WM_MOVE gives the corner of the client area, not of the window: a window at (100, 50)
        // with insets of 4 and 24 sends (104, 74).
        SendMessage(WM_MOVE, 0, MAKELPARAM(rc.left + d->insets.left(), rc.top + d->insets.top()));
    }
    if (IsWindow(h) && bRepaint && d->widget) d->widget->update();
}

void CWnd::MoveWindow(LPCRECT r, BOOL bRepaint) {
    if (r) MoveWindow(r->left, r->top, r->right - r->left, r->bottom - r->top, bRepaint);
}

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags) {
    HWND after = pWndInsertAfter ? pWndInsertAfter->m_hWnd : HWND_TOP;
    if (pWndInsertAfter == reinterpret_cast<const CWnd*>(HWND_TOPMOST) ||
        pWndInsertAfter == reinterpret_cast<const CWnd*>(HWND_NOTOPMOST) ||
        pWndInsertAfter == reinterpret_cast<const CWnd*>(HWND_BOTTOM))
        after = reinterpret_cast<HWND>(const_cast<CWnd*>(pWndInsertAfter));
    return SetWindowPos(after, x, y, cx, cy, nFlags);
}

BOOL CWnd::SetWindowPos(HWND after, int x, int y, int cx, int cy, UINT nFlags) {
    if (tzwin::QueueIfOffUiThread(this,
                                  [=](CWnd* w) { w->SetWindowPos(after, x, y, cx, cy, nFlags); }))
        return IsWindow(m_hWnd);
    WndPrivate* d = m_pPrivate;
    if (!d || !d->widget) return FALSE;
    HWND h = m_hWnd;
    if (!(nFlags & SWP_NOZORDER)) {
        // Topmost is a lasting window flag as well as a place in the stack, so the style changes
        // before the widget is raised.
        if (after == HWND_TOPMOST) {
            d->exStyle |= WS_EX_TOPMOST;
            d->ApplyWindowFlags();
        } else if (after == HWND_NOTOPMOST) {
            d->exStyle &= ~WS_EX_TOPMOST;
            d->ApplyWindowFlags();
        }
        if (after == HWND_TOP || after == HWND_TOPMOST) {
            d->widget->raise();
        } else if (after == HWND_BOTTOM) {
            d->widget->lower();
        } else if (CWnd* a = FromHandle(after)) {
            if (tzwin::WidgetOf(a)) d->widget->stackUnder(tzwin::WidgetOf(a));
        }
    }
    if (nFlags & SWP_FRAMECHANGED) {
        // A changed frame alters the insets without altering the window's size; WM_SIZE follows
        // only if the client area differs.
        QSize before = d->ClientRectInWidget().size();
        d->RecalcInsets();
        d->ncInvalid = true;
        QSize cl = d->ClientRectInWidget().size();
        if (cl != before) SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(cl.width(), cl.height()));
        if (IsWindow(h) && d->widget) d->widget->update();
    }
    if (!IsWindow(h)) return FALSE;
    // MoveWindow needs all four values, so the half that a flag excludes is filled from the
    // current rectangle. With SWP_NOSIZE and a target of (30, 40), a window of 200 by 100 gets
    // MoveWindow(30, 40, 200, 100).
    if (!(nFlags & SWP_NOMOVE) || !(nFlags & SWP_NOSIZE)) {
        CRect rc;
        GetWindowRect(&rc);
        // Brought into the parent's client coordinates, which MoveWindow expects for a child.
        if ((d->style & WS_CHILD) && d->parent) d->parent->ScreenToClient(&rc);
        int nx = (nFlags & SWP_NOMOVE) ? rc.left : x;
        int ny = (nFlags & SWP_NOMOVE) ? rc.top : y;
        int ncx = (nFlags & SWP_NOSIZE) ? rc.Width() : cx;
        int ncy = (nFlags & SWP_NOSIZE) ? rc.Height() : cy;
        MoveWindow(nx, ny, ncx, ncy, !(nFlags & SWP_NOREDRAW));
    }
    if (!IsWindow(h)) return FALSE;
    if (nFlags & SWP_SHOWWINDOW) ShowWindow((nFlags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    if (nFlags & SWP_HIDEWINDOW) ShowWindow(SW_HIDE);
    return TRUE;
}

void CWnd::CenterWindow(CWnd* pAlternateOwner) {
    if (!m_pPrivate || !m_pPrivate->widget) return;
    CRect me;
    GetWindowRect(&me);
    CRect area;
    CWnd* owner = pAlternateOwner ? pAlternateOwner : GetParent();
    // A missing or hidden owner is no useful centre, so the work area takes its place.
    if (owner && tzwin::WidgetOf(owner) && owner->IsWindowVisible()) {
        owner->GetWindowRect(&area);
    } else {
        SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0);
    }
    // Half the spare room goes on each side: an area 800 wide starting at 100 puts a window 300
    // wide at 100 + 250 = 350. A window larger than the area gets a negative margin.
    int x = area.left + (area.Width() - me.Width()) / 2;
    int y = area.top + (area.Height() - me.Height()) / 2;
    if (!(m_pPrivate->style & WS_CHILD)) {
        // A window centred on a small or high owner stays inside the work area.
        const QPoint inside = tzwin::InsideWorkArea(QRect(x, y, me.Width(), me.Height())).topLeft();
        x = inside.x();
        y = inside.y();
    }
    if (m_pPrivate->style & WS_CHILD) {
        // The centre was worked out in screen coordinates, but a child is placed in those of its
        // parent.
        CPoint p(x, y);
        if (GetParent()) GetParent()->ScreenToClient(&p);
        x = p.x;
        y = p.y;
    }
    // The zero sizes are ignored under SWP_NOSIZE, and the stacking order stays as it was.
    SetWindowPos(HWND_TOP, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void CWnd::GetClientRect(LPRECT lpRect) const {
    if (!lpRect) return;
    QSize s = m_pPrivate ? m_pPrivate->ClientRectInWidget().size() : QSize();
    *lpRect = RECT{0, 0, s.width(), s.height()};
}

void CWnd::GetWindowRect(LPRECT lpRect) const {
    if (!lpRect) return;
    QWidget* w = tzwin::WidgetOf(this);
    if (!w) {
        *lpRect = RECT{0, 0, 0, 0};
        return;
    }
    // A top-level widget's geometry is already in screen coordinates; a child's position has to be
    // mapped through its parents.
    QPoint tl = w->isWindow() ? w->geometry().topLeft() : w->mapToGlobal(QPoint(0, 0));
    *lpRect = tzwin::ToRECT(QRect(tl, w->size()));
}

namespace {
// Adds the widget's screen corner, the client origin inside the widget and the point itself. A
// window without a widget gets its point back unchanged.
QPoint ClientToGlobal(const CWnd* w, QPoint p) {
    QWidget* wd = tzwin::WidgetOf(w);
    if (!wd) return p;
    QPoint origin = w->Private()->ClientOrigin();
    QPoint tl = wd->isWindow() ? wd->geometry().topLeft() : wd->mapToGlobal(QPoint(0, 0));
    return tl + origin + p;
}
}  // namespace

void CWnd::ClientToScreen(LPPOINT p) const {
    if (!p) return;
    QPoint g = ClientToGlobal(this, QPoint(p->x, p->y));
    p->x = g.x();
    p->y = g.y();
}
void CWnd::ClientToScreen(LPRECT r) const {
    if (!r) return;
    // Mapping the point (0, 0) yields the plain offset; adding it to all four edges keeps the
    // size.
    QPoint d = ClientToGlobal(this, QPoint(0, 0));
    r->left += d.x();
    r->right += d.x();
    r->top += d.y();
    r->bottom += d.y();
}
void CWnd::ScreenToClient(LPPOINT p) const {
    if (!p) return;
    // The same offset as in ClientToScreen, subtracted, so the two undo each other.
    QPoint d = ClientToGlobal(this, QPoint(0, 0));
    p->x -= d.x();
    p->y -= d.y();
}
void CWnd::ScreenToClient(LPRECT r) const {
    if (!r) return;
    QPoint d = ClientToGlobal(this, QPoint(0, 0));
    r->left -= d.x();
    r->right -= d.x();
    r->top -= d.y();
    r->bottom -= d.y();
}

// ---- Visibility and state ----------------------------------------------------------------------

BOOL CWnd::ShowWindow(int nCmdShow) {
    // Queued: whether the window was shown before is not known here.
    if (tzwin::QueueIfOffUiThread(this, [nCmdShow](CWnd* w) { w->ShowWindow(nCmdShow); }))
        return TRUE;
    WndPrivate* d = m_pPrivate;
    if (!d || !d->widget) return FALSE;
    QWidget* w = d->widget;
    // This is the widget's own flag, so a child shown inside a hidden parent counts as shown. It
    // is also the value returned, whichever way the call ends.
    bool wasShown = !w->isHidden();
    HWND h = m_hWnd;
    bool hide = nCmdShow == SW_HIDE;
    // True only for a real change: hiding a shown window or showing a hidden one. Repeating the
    // present state sends no WM_SHOWWINDOW.
    if (hide != !wasShown) {
        ::SendMessage(h, WM_SHOWWINDOW, hide ? FALSE : TRUE, 0);
        if (!IsWindow(h)) return wasShown;
    }
    bool topLevel = w->isWindow();
    if (hide) {
        // As the window system does, the focus of a child window that goes (or of a window
        // inside it) reverts to its parent, not to the next control of the toolkit's chain.
        if (!topLevel) {
            CWnd* focus = GetFocus();
            CWnd* parent = GetParent();
            if (focus && parent && (focus == this || IsChild(focus))) parent->SetFocus();
            if (!IsWindow(h)) return wasShown;
        }
        // Looked up before the hide, because hiding moves the focus away and the answer would be
        // lost.
        CWnd* focus = topLevel ? GetFocus() : nullptr;
        const bool focusInside = focus && (focus == this || IsChild(focus));
        w->hide();
        // As the window system activates the owner again and the owner gives the focus back to
        // the window that had it, the keys go back where they went before this window took them
        // (without a window manager nothing else would give the display's keyboard back).
        if (focusInside && IsWindow(h) && m_pPrivate) {
            CWnd* back = FromHandle(m_pPrivate->focusBeforeShow);
            m_pPrivate->focusBeforeShow = nullptr;
            if (back && back != this && !IsChild(back) && back->IsWindowVisible() &&
                back->IsWindowEnabled())
                back->SetFocus();
        }
    } else if (topLevel) {
        if (!wasShown) {
            // The handler of WM_GETMINMAXINFO starts from these defaults and may narrow them.
            // Limits are handed to Qt only where it asked for some, so an untouched structure
            // leaves the widget unrestricted.
            MINMAXINFO mmi{};
            QRect a = tzwin::PrimaryWorkArea();
            mmi.ptMaxSize = POINT{a.width(), a.height()};
            mmi.ptMaxPosition = POINT{a.left(), a.top()};
            mmi.ptMaxTrackSize = POINT{QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
            ::SendMessage(h, WM_GETMINMAXINFO, 0, (LPARAM)&mmi);
            if (!IsWindow(h)) return wasShown;
            if (mmi.ptMinTrackSize.x > 0 || mmi.ptMinTrackSize.y > 0)
                w->setMinimumSize(std::max<int>(0, mmi.ptMinTrackSize.x),
                                  std::max<int>(0, mmi.ptMinTrackSize.y));
            if (mmi.ptMaxTrackSize.x < QWIDGETSIZE_MAX || mmi.ptMaxTrackSize.y < QWIDGETSIZE_MAX)
                w->setMaximumSize(std::min<int>(QWIDGETSIZE_MAX, mmi.ptMaxTrackSize.x),
                                  std::min<int>(QWIDGETSIZE_MAX, mmi.ptMaxTrackSize.y));
        }
        switch (nCmdShow) {
            case SW_MINIMIZE:
            case SW_SHOWMINIMIZED:
            case SW_SHOWMINNOACTIVE:
                w->showMinimized();
                break;
            case SW_SHOWMAXIMIZED: {
                // The window takes the work area itself: a window manager would (the state asks
                // it to), and without one the state alone moves nothing.
                // (The place first: a place set on a maximised window ends its maximised state.)
                if (d->restoreRect.isNull()) d->restoreRect = w->geometry();
                QScreen* screen = w->screen();
                w->setGeometry(screen ? screen->availableGeometry() : tzwin::PrimaryWorkArea());
                w->showMaximized();
                break;
            }
            case SW_RESTORE:
            case SW_SHOWNORMAL:
                w->showNormal();
                // The rectangle is recorded only when none is held, so maximising twice still
                // restores the original place. It is cleared afterwards, ready for the next time.
                if (!d->restoreRect.isNull()) {
                    w->setGeometry(d->restoreRect);
                    d->restoreRect = QRect();
                }
                break;
            default:
                w->show();
                break;
        }
        if (nCmdShow != SW_SHOWNA && nCmdShow != SW_SHOWNOACTIVATE && nCmdShow != SW_MINIMIZE &&
            nCmdShow != SW_SHOWMINNOACTIVE && !(d->exStyle & WS_EX_NOACTIVATE)) {
            // An activated window comes to the top, as the window system brings it there; the
            // X server alone maps a window where it stood, under every window made since.
            CWnd* focus = GetFocus();
            // Remembered for the hide branch, which gives the focus back. Focus already inside
            // this window is not recorded, as it would vanish together with the window.
            if (!wasShown && focus && focus != this && !IsChild(focus))
                d->focusBeforeShow = focus->m_hWnd;
            if (!tzwin::IsOffscreenPlatform()) w->raise();
            w->activateWindow();
        }
    } else {
        w->show();
    }
    if (IsWindow(h)) {
        // IsWindowVisible reads these flags when called off the UI thread. Visibility depends on
        // the ancestors, so the windows inside are updated as well.
        WndRegistry::Instance().SetVisible(h, w->isVisible());
        for (QWidget* c : w->findChildren<QWidget*>())
            if (CWnd* cw = tzwin::WndFromWidget(c, false))
                WndRegistry::Instance().SetVisible(cw->m_hWnd, c->isVisible());
    }
    return wasShown;
}

BOOL CWnd::IsWindowVisible() const {
    // Widgets belong to the UI thread, so other threads get the visibility last noted in the
    // registry.
    if (!tzwin::IsUiThread()) return WndRegistry::Instance().IsVisible(m_hWnd);
    QWidget* w = tzwin::WidgetOf(this);
    return w && w->isVisible();
}
BOOL CWnd::IsIconic() const {
    QWidget* w = tzwin::WidgetOf(this);
    return w && w->isWindow() && w->isMinimized();
}
BOOL CWnd::IsZoomed() const {
    QWidget* w = tzwin::WidgetOf(this);
    return w && w->isWindow() && w->isMaximized();
}

BOOL CWnd::EnableWindow(BOOL bEnable) {
    // Queued: whether the window was disabled before is not known here.
    if (tzwin::QueueIfOffUiThread(this, [bEnable](CWnd* w) { w->EnableWindow(bEnable); }))
        return FALSE;
    WndPrivate* d = m_pPrivate;
    if (!d) return FALSE;
    BOOL wasDisabled = (d->style & WS_DISABLED) ? TRUE : FALSE;
    if (!bEnable && !wasDisabled) {
        // As the system does, the window hears WM_CANCELMODE first. The capture goes too when a
        // child holds it: here a disabled window's children take no mouse input at all, so a
        // pressed child would keep the pointer with no release to come.
        HWND h = m_hWnd;
        SendMessage(WM_CANCELMODE);
        if (!IsWindow(h)) return FALSE;
        tzwin::CancelCapture(this);
        if (!IsWindow(h) || !m_pPrivate) return FALSE;
        // Handlers have run since the pointer was taken, so it is read again.
        d = m_pPrivate;
    }
    if (bEnable)
        d->style &= ~WS_DISABLED;
    else
        d->style |= WS_DISABLED;
    if (d->widget) d->widget->setEnabled(bEnable != FALSE);
    // WM_ENABLE is sent only on a change: enabling a disabled window compares TRUE with TRUE and
    // sends, enabling one that is already enabled compares FALSE with TRUE and does not.
    if (wasDisabled == (bEnable ? TRUE : FALSE)) {
        SendMessage(WM_ENABLE, bEnable ? TRUE : FALSE, 0);
        // A window's children read its state as theirs (a disabled window's children report
        // themselves disabled), so they paint again as they now look, not only the window.
        if (m_pPrivate && m_pPrivate->widget)
            for (QWidget* c : m_pPrivate->widget->findChildren<QWidget*>())
                if (CWnd* w = tzwin::WndFromWidget(c, false); w && w != this) w->Invalidate(FALSE);
    }
    // A disabled window cannot take keys, so it gives up the focus.
    if (!bEnable && ::GetFocus() == m_hWnd) tzwin::ChangeFocus(nullptr);
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const {
    // The window's own state: a window whose parent or owner is disabled (under a modal box) is
    // not disabled itself and keeps its look; only its input is blocked, by the toolkit.
    QWidget* w = tzwin::WidgetOf(this);
    if (w) return !w->testAttribute(Qt::WA_ForceDisabled);
    // Without a widget, as for a message-only window, the style bit decides.
    return m_pPrivate && !(m_pPrivate->style & WS_DISABLED);
}

CWnd* CWnd::SetFocus() {
    CWnd* old = GetFocus();
    WndPrivate* d = m_pPrivate;
    if (!d || !d->widget) return old;
    QWidget* top = d->widget->window();
    // Qt delivers keys only to the active window, so the top-level window is activated before the
    // focus moves.
    if (top->isVisible() && QApplication::activeWindow() != top) top->activateWindow();
    tzwin::ChangeFocus(this);
    // Changing the focus can run handlers, so the widget follows only if the window survived.
    if (IsWindow(m_hWnd) && d->widget) d->widget->setFocus(Qt::OtherFocusReason);
    return old;
}

CWnd* CWnd::GetFocus() {
    return FromHandle(::GetFocus());
}

CWnd* CWnd::SetCapture() {
    CWnd* old = GetCapture();
    tzwin::SetCaptureHandle(m_hWnd);
    // The handle records the capture in any case; the real mouse grab needs a visible widget and a
    // real display.
    if (tzwin::WidgetOf(this) && tzwin::WidgetOf(this)->isVisible() &&
        !tzwin::IsOffscreenPlatform())
        tzwin::WidgetOf(this)->grabMouse();
    return old;
}
CWnd* CWnd::GetCapture() {
    return FromHandle(::GetCapture());
}

void CWnd::BringWindowToTop() {
    if (QWidget* w = tzwin::WidgetOf(this)) {
        w->raise();
        if (w->isWindow()) w->activateWindow();
    }
}
BOOL CWnd::SetForegroundWindow() {
    BringWindowToTop();
    return TRUE;
}
CWnd* CWnd::SetActiveWindow() {
    QWidget* a = QApplication::activeWindow();
    CWnd* old = a ? tzwin::WndFromWidget(a, false) : nullptr;
    BringWindowToTop();
    return old;
}
CWnd* CWnd::GetLastActivePopup() const {
    // LiveWindows is in order of creation, so the newest visible popup owned by this window wins.
    // Without one, the window itself is returned.
    CWnd* last = const_cast<CWnd*>(this);
    for (CWnd* w : LiveWindows())
        if (w->GetParent() == this && !(w->GetStyle() & WS_CHILD) && w->IsWindowVisible()) last = w;
    return last;
}

// ---- Repaint ------------------------------------------------------------------------------------

void CWnd::Invalidate(BOOL bErase) {
    InvalidateRect(nullptr, bErase);
}

void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase) {
    bool hasRect = lpRect != nullptr;
    // Copied by value, because a queued call runs when the caller's rectangle may be gone.
    RECT rect = hasRect ? *lpRect : RECT{0, 0, 0, 0};
    if (tzwin::QueueIfOffUiThread(
            this, [=](CWnd* w) { w->InvalidateRect(hasRect ? &rect : nullptr, bErase); }))
        return;
    WndPrivate* d = m_pPrivate;
    if (!d || !d->widget) return;
    QRect client(QPoint(0, 0), d->ClientRectInWidget().size());
    // Clipped to the client area; a rectangle wholly outside it causes no paint.
    QRect r = lpRect ? tzwin::ToQRect(*lpRect) & client : client;
    if (r.isEmpty()) return;
    d->invalid += r;
    if (bErase) d->eraseNeeded = true;
    // The invalid region is kept in client coordinates, whereas Qt wants widget coordinates. With
    // a client origin of (2, 24), a rectangle at (0, 0) is updated at (2, 24).
    d->widget->update(r.translated(d->ClientOrigin()));
}

void CWnd::ValidateRect(LPCRECT lpRect) {
    WndPrivate* d = m_pPrivate;
    if (!d) return;
    if (!lpRect) {
        d->invalid = QRegion();
        d->eraseNeeded = false;
    } else {
        // Validating a part leaves the erase flag set, since the rest may still need its
        // background.
        d->invalid -= tzwin::ToQRect(*lpRect);
    }
}

void CWnd::UpdateWindow() {
    WndPrivate* d = m_pPrivate;
    if (!d || !d->widget || !d->widget->isVisible()) return;
    // Like the system's: only what is invalid gets painted (and shown), unless the frame is too.
    if (d->ncInvalid)
        d->widget->repaint();
    else if (!d->invalid.isEmpty())
        d->widget->repaint(d->invalid.translated(d->ClientOrigin()));
}

// Ignores its region and flags: it invalidates with erasing and paints before it returns.
BOOL CWnd::RedrawWindow(LPCRECT lpRectUpdate, void*, UINT) {
    InvalidateRect(lpRectUpdate, TRUE);
    UpdateWindow();
    return TRUE;
}

CDC* CWnd::GetDC() {
    // The device context belongs to the caller, who hands it back to ReleaseDC for deletion.
    return m_pPrivate && m_pPrivate->widget ? new CClientDC(this) : nullptr;
}
CDC* CWnd::GetWindowDC() {
    return m_pPrivate && m_pPrivate->widget ? new CWindowDC(this) : nullptr;
}
int CWnd::ReleaseDC(CDC* pDC) {
    delete pDC;
    return 1;
}

// ---- Timers ------------------------------------------------------------------------------------

namespace tzwin {
// Delivers a timer message directly instead of through the queue. It returns false when the window
// or the timer is gone, so a late timeout does nothing, and true when a pre-translate step
// consumed the message.
bool FireTimerNow(HWND h, UINT_PTR id) {
    CWnd* w = CWnd::FromHandle(h);
    if (!w || !w->Private() || !w->Private()->timers.count(id)) return false;
    MSG m = MakeMsg(h, WM_TIMER, id, 0);
    if (PreTranslateChain(&m)) return true;
    CurrentMessageScope scope(m);
    w->WindowProc(WM_TIMER, id, 0);
    return true;
}
}  // namespace tzwin

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, void*) {
    // The id the timer gets on the UI thread, or 0 for a window that is gone.
    const UINT_PTR id = nIDEvent ? nIDEvent : 1;
    if (tzwin::QueueIfOffUiThread(
            this, [nIDEvent, nElapse](CWnd* w) { w->SetTimer(nIDEvent, nElapse, nullptr); }))
        return IsWindow(m_hWnd) ? id : 0;
    WndPrivate* d = m_pPrivate;
    if (!d || !m_hWnd) return 0;
    // The lookup makes an empty slot for a new ID, and the reference lets the new timer be stored
    // in it.
    QTimer*& t = d->timers[nIDEvent];
    if (!t) {
        t = new QTimer();
        HWND h = m_hWnd;
        // The handle is captured rather than the object, so FireTimerNow can find out that the
        // window has gone.
        QObject::connect(t, &QTimer::timeout, [h, nIDEvent] { tzwin::FireTimerNow(h, nIDEvent); });
    }
    // An interval of 0 becomes 1 millisecond, because a zero Qt timer would fire on each pass of
    // the event loop.
    t->start(static_cast<int>(std::max<UINT>(nElapse, 1)));  // restarts an existing timer
    return id;
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent) {
    // Queued: whether the timer exists is not known here, only whether the window does.
    if (tzwin::QueueIfOffUiThread(this, [nIDEvent](CWnd* w) { w->KillTimer(nIDEvent); }))
        return IsWindow(m_hWnd);
    WndPrivate* d = m_pPrivate;
    if (!d) return FALSE;
    auto it = d->timers.find(nIDEvent);
    if (it == d->timers.end()) return FALSE;
    it->second->stop();
    // A WM_TIMER handler may kill its own timer while that timer is still emitting, so the
    // deletion waits.
    it->second->deleteLater();
    d->timers.erase(it);
    return TRUE;
}

// ---- Relatives
// -----------------------------------------------------------------------------------

CWnd* CWnd::GetParent() const {
    if (!m_pPrivate || !m_pPrivate->parent) return nullptr;
    // A parent that has lost its handle counts as none. For a popup the result is its owner.
    return IsWindow(m_pPrivate->parent->m_hWnd) ? m_pPrivate->parent : nullptr;
}

CWnd* CWnd::GetTopLevelParent() const {
    // Climbs only while the window is a child, so it stops at a popup even if that popup has an
    // owner.
    const CWnd* w = this;
    while (w && (w->GetStyle() & WS_CHILD) && w->GetParent()) w = w->GetParent();
    return const_cast<CWnd*>(w);
}

CWnd* CWnd::GetWindow(UINT nCmd) const {
    auto zOrder = [](const CWnd* parent) {
        std::vector<CWnd*> v = ChildrenOf(parent);  // bottom to top
        std::reverse(v.begin(), v.end());           // top first, as the window system lists them
        return v;
    };
    switch (nCmd) {
        case GW_CHILD: {
            auto v = zOrder(this);
            return v.empty() ? nullptr : v.front();
        }
        case GW_OWNER:
            // Only windows without WS_CHILD have an owner; a child has a parent instead.
            return (GetStyle() & WS_CHILD) ? nullptr : GetParent();
        case GW_HWNDFIRST:
        case GW_HWNDLAST:
        case GW_HWNDNEXT:
        case GW_HWNDPREV: {
            // Stepping between siblings needs a child window with a parent. For children stacked
            // 1, 2, 3 from the bottom the list is 3, 2, 1, so GW_HWNDNEXT from 2 gives 1 and from
            // 1 gives null.
            CWnd* p = GetParent();
            if (!p || !(GetStyle() & WS_CHILD)) return nullptr;
            auto v = zOrder(p);
            auto it = std::find(v.begin(), v.end(), this);
            if (nCmd == GW_HWNDFIRST) return v.front();
            if (nCmd == GW_HWNDLAST) return v.back();
            if (it == v.end()) return nullptr;
            if (nCmd == GW_HWNDNEXT) return (it + 1) == v.end() ? nullptr : *(it + 1);
            return it == v.begin() ? nullptr : *(it - 1);
        }
        default:
            return nullptr;
    }
}

// Searches direct children only. If two share an ID, the lower one in the stacking order is found.
CWnd* CWnd::GetDlgItem(int nID) const {
    for (CWnd* c : ChildrenOf(this))
        if (c->GetDlgCtrlID() == nID) return c;
    return nullptr;
}

BOOL CWnd::IsChild(const CWnd* pWnd) const {
    // Climbs from pWnd at any depth and stops at the first window without WS_CHILD, so an owned
    // popup is not a child. A window is not its own child, and null gives FALSE.
    for (const CWnd* w = pWnd; w && (w->GetStyle() & WS_CHILD); w = w->GetParent())
        if (w->GetParent() == this) return TRUE;
    return FALSE;
}

CWnd* CWnd::SetParent(CWnd* pWndNewParent) {
    CWnd* old = GetParent();
    if (!m_pPrivate) return old;
    m_pPrivate->parent = pWndNewParent;
    if (m_pPrivate->widget) {
        // Qt hides a widget when it gets a new parent, so the place and the shown state are saved
        // first and put back afterwards.
        QRect g = m_pPrivate->widget->geometry();
        bool vis = !m_pPrivate->widget->isHidden();
        QWidget* pw = pWndNewParent ? tzwin::WidgetOf(pWndNewParent) : nullptr;
        if (pw && !(m_pPrivate->style & WS_CHILD)) pw = pw->window();
        m_pPrivate->widget->setParent(pw, m_pPrivate->widget->windowFlags());
        m_pPrivate->widget->setGeometry(g);
        if (vis) m_pPrivate->widget->show();
    }
    return old;
}

// ---- Fonts, icons, regions, menus --------------------------------------------------------------

void CWnd::SetFont(CFont* pFont, BOOL bRedraw) {
    SendMessage(WM_SETFONT, pFont ? (WPARAM)(HFONT)*pFont : 0, bRedraw);
}
CFont* CWnd::GetFont() const {
    HFONT h = reinterpret_cast<HFONT>(::SendMessage(m_hWnd, WM_GETFONT, 0, 0));
    return h ? CFont::FromHandle(h) : nullptr;
}

HICON CWnd::SetIcon(HICON hIcon, BOOL) {
    return hIcon;
}

int CWnd::SetWindowRgn(const CRgn* pRgn, BOOL bRedraw) {
    QWidget* w = tzwin::WidgetOf(this);
    if (!w) return 0;
    if (pRgn)
        w->setMask(tzwin::GetRegion(*pRgn));
    else
        w->clearMask();
    if (bRedraw) w->update();
    return 1;
}

int CWnd::SetWindowRgn(HRGN hRgn, BOOL bRedraw) {
    if (!hRgn) return SetWindowRgn(static_cast<const CRgn*>(nullptr), bRedraw);
    // This overload takes over the region handle: it is deleted once the mask is set, and the
    // caller must not use it again.
    int r = SetWindowRgn(CRgn::FromHandle(hRgn), bRedraw);
    ::DeleteObject(hRgn);
    return r;
}

CMenu* CWnd::GetSystemMenu(BOOL bRevert) const {
    WndPrivate* d = m_pPrivate;
    if (!d || !m_hWnd) return nullptr;
    if (bRevert) {  // back to the default menu: the window's copy goes
        d->systemMenu.reset();
        return nullptr;
    }
    // Made on first request and owned by the window; the pointer holds until the menu is reverted
    // or the window is destroyed.
    if (!d->systemMenu) {
        d->systemMenu = std::make_unique<CMenu>();
        d->systemMenu->CreatePopupMenu();
    }
    return d->systemMenu.get();
}

BOOL CWnd::SetLayeredWindowAttributes(COLORREF crKey, BYTE bAlpha, DWORD dwFlags) {
    WndPrivate* d = m_pPrivate;
    if (!d || !d->widget) return FALSE;
    // Scales 0 to 255 onto 0.0 to 1.0, so 128 gives about 0.5.
    if (dwFlags & LWA_ALPHA) d->widget->setWindowOpacity(bAlpha / 255.0);
    if (dwFlags & LWA_COLORKEY) {
        d->colorKeyed = true;
        d->colorKey = crKey;
        // Qt needs a translucent background before parts of a top-level window can let the desktop
        // show through.
        if (d->widget->isWindow()) d->widget->setAttribute(Qt::WA_TranslucentBackground);
    }
    d->widget->update();
    return TRUE;
}

int CWnd::MessageBox(LPCWSTR lpszText, LPCWSTR lpszCaption, UINT nType) {
    return ::MessageBox(m_hWnd, lpszText, lpszCaption, nType);
}

namespace tzwin {
void DestroyAllWindows() {
    // Top-level windows first; their children and owned windows go with them.
    for (int pass = 0; pass < 2; ++pass) {
        // The handles are collected first because destroying windows changes LiveWindows. The
        // second pass takes whatever is left, such as children without a parent.
        std::vector<HWND> handles;
        for (CWnd* w : LiveWindows())
            if (pass == 1 || !(w->GetStyle() & WS_CHILD)) handles.push_back(w->m_hWnd);
        for (HWND h : handles)
            if (CWnd* w = CWnd::FromHandle(h)) w->DestroyWindow();
    }
}
}  // namespace tzwin

BOOL SetLayeredWindowAttributes(HWND hWnd, COLORREF crKey, BYTE bAlpha, DWORD dwFlags) {
    CWnd* w = CWnd::FromHandle(hWnd);
    return w ? w->SetLayeredWindowAttributes(crKey, bAlpha, dwFlags) : FALSE;
}

CWnd* AfxGetMainWnd() {
    CWinApp* t = AfxGetThread();
    // Null when no application object exists.
    return t ? t->GetMainWnd() : nullptr;
}
