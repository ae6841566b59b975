/*
 * Routes messages to a window's handlers and supplies the default processing for what they leave.
 * On the UI thread SendMessage finds the window, records the message as the current one and calls
 * WindowProc, which tries OnWndMsg and then DefWindowProc. OnWndMsg looks in the message map
 * before it unpacks the parameters for a virtual handler. The base handlers call Default, which
 * passes the recorded message to DefWindowProc, so an override reaches default processing by
 * calling its base class. Sends from other threads go through SendFromOtherThread.
 */
#include <tzwin/CWnd.h>

#include <tzwin/private/QtPaint.h>
#include "Cursor.h"
#include "MessageQueue.h"
#include "ModalLoop.h"
#include "NonClient.h"
#include "SystemMetrics.h"
#include "WndPrivate.h"
#include "WndRegistry.h"

#include <tzwin/CDC.h>
#include <tzwin/CFont.h>
#include <tzwin/CPaintDC.h>
#include <tzwin/UiThread.h>
#include <tzwin/private/QtConvert.h>

#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cwchar>

using tzwin::WndPrivate;
using tzwin::WndRegistry;

BOOL IsWindow(HWND hWnd) {
    return hWnd && WndRegistry::Instance().IsAlive(hWnd);
}

BOOL IsWindowVisible(HWND hWnd) {
    if (tzwin::IsUiThread()) {
        CWnd* w = CWnd::FromHandle(hWnd);
        return w ? w->IsWindowVisible() : FALSE;
    }
    // Off the UI thread the answer comes from the registry, without touching the CWnd.
    return WndRegistry::Instance().IsVisible(hWnd);
}

LRESULT SendMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!tzwin::IsUiThread())
        return tzwin::SendFromOtherThread(hWnd, message, wParam, lParam, nullptr, nullptr);
    CWnd* w = WndRegistry::Instance().Lookup(hWnd);
    if (!w) return 0;
    // Default and GetCurrentMessage read this record, so it must be in place before WindowProc
    // runs. A handler may send further messages; each sets up its own scope.
    tzwin::CurrentMessageScope scope(tzwin::MakeMsg(hWnd, message, wParam, lParam));
    return w->WindowProc(message, wParam, lParam);
}

BOOL PostMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return tzwin::PostToQueue(hWnd, message, wParam, lParam, nullptr, nullptr);
}

void PostQuitMessage(int nExitCode) {
    // The quit request belongs to the UI thread's loop; from another thread it is handed over and
    // this call returns without a result.
    if (tzwin::IsUiThread())
        tzwin::ModalLoop::PostQuit(nExitCode);
    else
        tzwin::RunOnUiThread([nExitCode] { tzwin::ModalLoop::PostQuit(nExitCode); });
}

// ---- Messages -----------------------------------------------------------------------------------

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}
BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT r = 0;
    // FALSE from OnWndMsg means that no handler took the message, not that one failed.
    if (!OnWndMsg(message, wParam, lParam, &r)) r = DefWindowProc(message, wParam, lParam);
    return r;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    LRESULT r = 0;
    if (message == WM_COMMAND) {
        // An unclaimed command goes on to DefWindowProc, which has no case for it and returns 0; a
        // claimed one returns 1.
        if (!OnCommand(wParam, lParam)) return FALSE;
        if (pResult) *pResult = 1;
        return TRUE;
    }
    if (message == WM_NOTIFY) {
        if (!OnNotify(wParam, lParam, &r)) return FALSE;
        if (pResult) *pResult = r;
        return TRUE;
    }
    const AFX_MSGMAP_ENTRY* e = FindMessageEntry(message, 0, 0);
    // TzCrack as the function marks an entry whose message goes to the virtual handler below, with
    // its parameters unpacked. Other entries are called with the raw parameters and end the
    // search.
    if (e && e->pfn != &CWnd::TzCrack) {
        r = e->pfn(this, wParam, lParam);
        if (pResult) *pResult = r;
        return TRUE;
    }
    // Taken as signed 16-bit values, since points left of or above the origin are negative. Only
    // the cases that carry a point use it.
    CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    switch (message) {
        case WM_CREATE:
            r = OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam));
            break;
        case WM_DESTROY:
            OnDestroy();
            break;
        case WM_NCDESTROY:
            OnNcDestroy();
            break;
        case WM_SIZE:
            OnSize((UINT)wParam, (short)LOWORD(lParam), (short)HIWORD(lParam));
            break;
        case WM_MOVE:
            // The cast restores the sign: x = -10 travels as 65526 in the low word and becomes -10
            // again.
            OnMove((short)LOWORD(lParam), (short)HIWORD(lParam));
            break;
        case WM_PAINT:
            OnPaint();
            break;
        case WM_ERASEBKGND:
            r = OnEraseBkgnd(wParam ? CDC::FromHandle((HDC)wParam) : nullptr);
            break;
        case WM_SHOWWINDOW:
            OnShowWindow((BOOL)wParam, (UINT)lParam);
            break;
        case WM_TIMER:
            OnTimer((UINT_PTR)wParam);
            break;
        case WM_LBUTTONDOWN:
            OnLButtonDown((UINT)wParam, pt);
            break;
        case WM_LBUTTONUP:
            OnLButtonUp((UINT)wParam, pt);
            break;
        case WM_LBUTTONDBLCLK:
            OnLButtonDblClk((UINT)wParam, pt);
            break;
        case WM_RBUTTONDOWN:
            OnRButtonDown((UINT)wParam, pt);
            break;
        case WM_RBUTTONUP:
            OnRButtonUp((UINT)wParam, pt);
            break;
        case WM_RBUTTONDBLCLK:
            OnRButtonDblClk((UINT)wParam, pt);
            break;
        case WM_MBUTTONDOWN:
            OnMButtonDown((UINT)wParam, pt);
            break;
        case WM_MBUTTONUP:
            OnMButtonUp((UINT)wParam, pt);
            break;
        case WM_MOUSEMOVE:
            OnMouseMove((UINT)wParam, pt);
            break;
        case WM_MOUSEWHEEL:
            // The high word is a signed distance: 65416 becomes -120, one notch towards the user.
            // The low word holds the key flags.
            r = OnMouseWheel(LOWORD(wParam), (short)HIWORD(wParam), pt);
            break;
        case WM_MOUSEHOVER:
            OnMouseHover((UINT)wParam, pt);
            break;
        case WM_MOUSELEAVE:
            OnMouseLeave();
            break;
        case WM_SETCURSOR:
            r = OnSetCursor(FromHandle((HWND)wParam), LOWORD(lParam), HIWORD(lParam));
            break;
        case WM_CONTEXTMENU:
            OnContextMenu(FromHandle((HWND)wParam), pt);
            break;
        case WM_KEYDOWN:
            // The low word of lParam is the repeat count, the high word the scan code and key
            // flags.
            OnKeyDown((UINT)wParam, LOWORD(lParam), HIWORD(lParam));
            break;
        case WM_KEYUP:
            OnKeyUp((UINT)wParam, LOWORD(lParam), HIWORD(lParam));
            break;
        case WM_CHAR:
            OnChar((UINT)wParam, LOWORD(lParam), HIWORD(lParam));
            break;
        case WM_SYSKEYDOWN:
            OnSysKeyDown((UINT)wParam, LOWORD(lParam), HIWORD(lParam));
            break;
        case WM_SYSKEYUP:
            OnSysKeyUp((UINT)wParam, LOWORD(lParam), HIWORD(lParam));
            break;
        case WM_SETFOCUS:
            OnSetFocus(FromHandle((HWND)wParam));
            break;
        case WM_KILLFOCUS:
            OnKillFocus(FromHandle((HWND)wParam));
            break;
        case WM_ACTIVATE:
            OnActivate(LOWORD(wParam), FromHandle((HWND)lParam), HIWORD(wParam));
            break;
        case WM_NCACTIVATE:
            r = OnNcActivate((BOOL)wParam);
            break;
        case WM_NCCALCSIZE:
            OnNcCalcSize((BOOL)wParam, reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam));
            break;
        case WM_NCPAINT:
            OnNcPaint();
            break;
        case WM_NCHITTEST:
            r = OnNcHitTest(pt);
            break;
        case WM_NCLBUTTONDOWN:
            OnNcLButtonDown((UINT)wParam, pt);
            break;
        case WM_GETMINMAXINFO:
            OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));
            break;
        case WM_SYSCOMMAND:
            OnSysCommand((UINT)wParam, lParam);
            break;
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORDLG:
            // Turns the message into the CTLCOLOR_ type the handler expects. With the Windows
            // values, WM_CTLCOLOREDIT gives 1 (CTLCOLOR_EDIT) and WM_CTLCOLORSTATIC gives 0x138 -
            // 0x133 + 1 = 6 (CTLCOLOR_STATIC).
            r = (LRESULT)OnCtlColor(wParam ? CDC::FromHandle((HDC)wParam) : nullptr,
                                    FromHandle((HWND)lParam), message - WM_CTLCOLOREDIT + 1);
            break;
        case WM_CLOSE:
            OnClose();
            break;
        case WM_QUERYDRAGICON:
            r = (LRESULT)OnQueryDragIcon();
            break;
        case WM_CAPTURECHANGED:
            OnCaptureChanged(FromHandle((HWND)lParam));
            break;
        case WM_DRAWITEM:
            OnDrawItem((int)wParam, reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
            r = TRUE;
            break;
        case WM_ENABLE:
            OnEnable((BOOL)wParam);
            break;
        case WM_CANCELMODE:
            OnCancelMode();
            break;
        default:
            // pResult is left untouched here; WindowProc takes the result of DefWindowProc
            // instead.
            return FALSE;
    }
    if (pResult) *pResult = r;
    return TRUE;
}

// A marker that OnWndMsg compares by address and does not call.
LRESULT CWnd::TzCrack(CCmdTarget*, WPARAM, LPARAM) {
    return 0;
}

LRESULT CWnd::Default() {
    const MSG* m = tzwin::CurrentMessage();
    // A handler called directly, while no message or another window's message is current, gets 0
    // instead of default processing for the wrong message. The parameters come from the recorded
    // message, so changed arguments passed to a base handler have no effect here.
    if (!m || m->hwnd != m_hWnd) return 0;
    return DefWindowProc(m->message, m->wParam, m->lParam);
}

const MSG* CWnd::GetCurrentMessage() {
    return tzwin::CurrentMessage();
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    WndPrivate* d = m_pPrivate;
    if (!d) return 0;
    // When the pending native event belongs to this message, its delivery is the default
    // processing and the switch below is skipped. An override that does not call its base class
    // does not get here.
    if (d->nativeEvent && !d->nativeDone && message == d->nativeForMessage) {
        d->DeliverNativeNow();
        return 0;
    }
    switch (message) {
        case WM_CLOSE:
            // The window is destroyed only here, so an OnClose override that does not call its
            // base keeps the window open.
            DestroyWindow();
            return 0;
        case WM_SYSCOMMAND:
            // Windows uses the low four bits of the command internally, so they are masked off
            // before the comparison: 0xF063 & 0xFFF0 is 0xF060, SC_CLOSE.
            switch (wParam & 0xFFF0) {
                case SC_CLOSE:
                    // Sent as a message rather than destroying the window, so that OnClose can
                    // still refuse.
                    SendMessage(WM_CLOSE);
                    break;
                case SC_MINIMIZE:
                    ShowWindow(SW_MINIMIZE);
                    break;
                case SC_MAXIMIZE:
                    ShowWindow(SW_MAXIMIZE);
                    break;
                case SC_RESTORE:
                    ShowWindow(SW_RESTORE);
                    break;
                default:
                    break;
            }
            return 0;
        case WM_NCLBUTTONDOWN:
            if (wParam == HTCAPTION) tzwin::StartCaptionDrag(this);
            return 0;
        case WM_CANCELMODE:
            // Capture held by another window is left alone.
            if (::GetCapture() == m_hWnd) ReleaseCapture();
            return 0;
        case WM_NCCALCSIZE:
            tzwin::DefaultNcCalcSize(d, reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam));
            return 0;
        case WM_NCPAINT:
            tzwin::DefaultNcPaint(this);
            return 0;
        case WM_NCACTIVATE:
            // The frame is only marked for repainting here. TRUE lets the change of activation go
            // ahead.
            d->ncInvalid = true;
            return TRUE;
        case WM_NCHITTEST:
            return tzwin::DefaultNcHitTest(this,
                                           CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
        case WM_ERASEBKGND: {
            CDC* dc = wParam ? CDC::FromHandle((HDC)wParam) : nullptr;
            // FALSE reports that the background was not erased: the class has no brush, or there
            // is nothing to paint on.
            if (d->classBrush == tzwin::ClassBrush::None || !dc || !tzwin::GetPainter(dc))
                return FALSE;
            QColor c = d->classBrush == tzwin::ClassBrush::DialogFace
                           ? tzwin::ToQColor(tzwin::kFaceColour)
                       : d->classBrush == tzwin::ClassBrush::Custom
                           ? d->classBrushColour
                           : tzwin::ToQColor(tzwin::kWindowColour);
            // The DC works in client coordinates, so only the size of the client rectangle is
            // used, not its offset inside the widget.
            QRect rc(QPoint(0, 0), d->ClientRectInWidget().size());
            tzwin::GetPainter(dc)->fillRect(rc, c);
            return TRUE;
        }
        case WM_PAINT: {
            CPaintDC dc(this);  // validates (and erases when asked)
            return 0;
        }
        case WM_SETCURSOR:
            if (d->widget) {
                // A window without a class cursor gets the arrow.
                HCURSOR c = d->classCursor ? d->classCursor : LoadCursor(nullptr, IDC_ARROW);
                d->widget->setCursor(tzwin::CursorShapeOf(c));
            }
            return TRUE;
        case WM_SETFONT:
            // The window refers to the font without copying it, so the font must live as long as
            // the window uses it.
            d->font = wParam ? CFont::FromHandle(reinterpret_cast<HFONT>(wParam)) : nullptr;
            if (d->font && d->widget && d->native) d->widget->setFont(tzwin::GetQFont(*d->font));
            if (lParam) Invalidate();
            return 0;
        case WM_GETFONT:
            return d->font ? (LRESULT)(HFONT)*d->font : 0;
        case WM_SETTEXT:
            d->text = reinterpret_cast<LPCWSTR>(lParam) ? CString(reinterpret_cast<LPCWSTR>(lParam))
                                                        : CString();
            if (d->widget && !(d->style & WS_CHILD))
                d->widget->setWindowTitle(QString::fromWCharArray(d->text.GetString()));
            // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, so the test compares both: a
            // window with only WS_BORDER has no caption to repaint.
            if (d->widget && (d->style & WS_CAPTION) == WS_CAPTION) {
                d->ncInvalid = true;
                d->widget->update();
            }
            return TRUE;
        case WM_GETTEXTLENGTH:
            return d->text.GetLength();
        case WM_GETTEXT: {
            auto* buf = reinterpret_cast<wchar_t*>(lParam);
            int n = (int)wParam;
            if (!buf || n <= 0) return 0;
            // One place is kept for the terminator: n = 1 copies nothing and writes an empty
            // string. The result does not count the terminator.
            int len = std::min(n - 1, d->text.GetLength());
            wmemcpy(buf, d->text.GetString(), len);
            buf[len] = 0;
            return len;
        }
        case WM_MOUSEWHEEL:
        case WM_CONTEXTMENU:
            // Sent up from child to parent until a handler takes it or a window without a parent
            // is reached. Both messages carry screen coordinates, so the parent can use them
            // unchanged.
            if ((d->style & WS_CHILD) && d->parent)
                return d->parent->SendMessage(message, wParam, lParam);
            return 0;
        case WM_RBUTTONUP: {
            CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            // WM_RBUTTONUP carries client coordinates and WM_CONTEXTMENU screen coordinates, so
            // the point is converted before it is packed again.
            ClientToScreen(&pt);
            SendMessage(WM_CONTEXTMENU, (WPARAM)m_hWnd, MAKELPARAM(pt.x, pt.y));
            return 0;
        }
        default:
            return 0;
    }
}

BOOL CWnd::PreTranslateMessage(MSG*) {
    return FALSE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM) {
    // The high word is the notification code and the low word the ID: 0x00010064 looks for code 1
    // from ID 100. A menu command has code 0.
    const AFX_MSGMAP_ENTRY* e = FindMessageEntry(WM_COMMAND, HIWORD(wParam), LOWORD(wParam));
    if (!e) return FALSE;
    e->pfn(this, wParam, 0);
    return TRUE;
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) {
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (!hdr) return FALSE;
    // The sender's code and ID come from the header that lParam points to, not from wParam.
    const AFX_MSGMAP_ENTRY* e = FindMessageEntry(WM_NOTIFY, hdr->code, (UINT)hdr->idFrom);
    if (!e) return FALSE;
    LRESULT r = e->pfn(this, 0, lParam);
    if (pResult) *pResult = r;
    return TRUE;
}

// ---- Default handlers ---------------------------------------------------------------------------

int CWnd::OnCreate(LPCREATESTRUCT) {
    // WM_CREATE has no case in DefWindowProc, so this returns 0, which lets creation go on; an
    // override returns -1 to stop it.
    return (int)Default();
}
void CWnd::OnDestroy() {
    Default();
}
void CWnd::OnSize(UINT, int, int) {
    Default();
}
void CWnd::OnMove(int, int) {
    Default();
}
void CWnd::OnPaint() {
    // Default processing builds a CPaintDC, which validates the window. An override that neither
    // does so nor calls this leaves the area invalid.
    Default();
}
BOOL CWnd::OnEraseBkgnd(CDC*) {
    // Passes on whether the class brush filled the background.
    return (BOOL)Default();
}
void CWnd::OnShowWindow(BOOL, UINT) {
    Default();
}
void CWnd::OnTimer(UINT_PTR) {
    Default();
}
void CWnd::OnLButtonDown(UINT, CPoint) {
    Default();
}
void CWnd::OnLButtonUp(UINT, CPoint) {
    Default();
}
void CWnd::OnLButtonDblClk(UINT, CPoint) {
    Default();
}
void CWnd::OnRButtonDown(UINT, CPoint) {
    Default();
}
void CWnd::OnRButtonUp(UINT, CPoint) {
    // Default processing turns this into WM_CONTEXTMENU, so an override that skips the base call
    // also suppresses that message.
    Default();
}
void CWnd::OnRButtonDblClk(UINT, CPoint) {
    Default();
}
void CWnd::OnMButtonDown(UINT, CPoint) {
    Default();
}
void CWnd::OnMButtonUp(UINT, CPoint) {
    Default();
}
void CWnd::OnMouseMove(UINT, CPoint) {
    Default();
}
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) {
    // In a child window this is the parent's answer, as default processing passes the wheel
    // upwards.
    return (BOOL)Default();
}
void CWnd::OnMouseHover(UINT, CPoint) {
    Default();
}
void CWnd::OnMouseLeave() {
    Default();
}
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) {
    // Default processing sets the class cursor; an override that sets its own returns TRUE without
    // calling this.
    return (BOOL)Default();
}
void CWnd::OnContextMenu(CWnd*, CPoint) {
    Default();
}
void CWnd::OnKeyDown(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnKeyUp(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnChar(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnSysKeyDown(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnSysKeyUp(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnSetFocus(CWnd*) {
    Default();
}
void CWnd::OnKillFocus(CWnd*) {
    Default();
}
void CWnd::OnActivate(UINT, CWnd*, BOOL) {
    Default();
}
BOOL CWnd::OnNcActivate(BOOL) {
    return (BOOL)Default();
}
void CWnd::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) {
    Default();
}
void CWnd::OnNcPaint() {
    Default();
}
LRESULT CWnd::OnNcHitTest(CPoint) {
    return Default();
}
void CWnd::OnNcLButtonDown(UINT, CPoint) {
    Default();
}
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) {
    Default();
}
void CWnd::OnSysCommand(UINT, LPARAM) {
    Default();
}
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) {
    // No default colours are supplied: the result is a null brush unless an override returns one.
    return reinterpret_cast<HBRUSH>(Default());
}
void CWnd::OnClose() {
    Default();
}
HCURSOR CWnd::OnQueryDragIcon() {
    return reinterpret_cast<HCURSOR>(Default());
}
void CWnd::OnCaptureChanged(CWnd*) {
    Default();
}
void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT lpDrawItemStruct) {
    // Not drawn by the owner: the message goes back to the control, which may draw itself.
    if (lpDrawItemStruct)
        if (CWnd* item = FromHandle(lpDrawItemStruct->hwndItem)) {
            LRESULT r = 0;
            // TRUE means that the control drew itself, which ends the search. The base
            // OnChildNotify returns FALSE, so a plain control falls through to Default, which
            // draws nothing.
            if (item->OnChildNotify(WM_DRAWITEM, (WPARAM)lpDrawItemStruct->CtlID,
                                    (LPARAM)lpDrawItemStruct, &r))
                return;
        }
    Default();
}
BOOL CWnd::OnChildNotify(UINT, WPARAM, LPARAM, LRESULT*) {
    // A control overrides this to handle messages its parent passes back; FALSE leaves them to the
    // parent.
    return FALSE;
}
void CWnd::OnEnable(BOOL) {
    Default();
}
void CWnd::OnCancelMode() {
    // Default processing releases the mouse capture if this window holds it, so an override that
    // tracks a drag should still call this.
    Default();
}
