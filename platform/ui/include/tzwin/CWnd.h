// CWnd: a window that owns one Qt widget and talks in numbered messages.
//
// Threads: every CWnd lives on the UI thread (Qt's main thread). From any other thread only
// PostMessage, SendMessage (blocks until the UI thread ran the handler), IsWindow,
// IsWindowVisible and the calls marked "queued" are allowed; the queued ones are carried out
// later on the UI thread and return what can be known before they run (window README).
//
// Painting: each window with a widget owns a backing image as large as its window rectangle.
// WM_PAINT (CPaintDC), GetDC/CClientDC and GetWindowDC all draw into it, and the widget shows it.
// Painting outside WM_PAINT therefore works and is kept, and a window can be rendered to an image.
#pragma once

#include <tzbase/Windows.h>
#include <tzwin/CObject.h>
#include <tzwin/Messages.h>

#include <functional>
#include <memory>
#include <type_traits>

class CWnd;
class CDC;
class CFont;
class CRgn;
class CMenu;

namespace tzwin {
struct WndPrivate;
class NativeControl;
}  // namespace tzwin

// Standard messages: the entry calls the virtual handler of the usual name. (The window
// procedure also reaches these virtuals without an entry; the entries document intent.)
#define TZ_STD_ENTRY(msg) {msg, 0, 0, 0, &CWnd::TzCrack},
#define ON_WM_CREATE() TZ_STD_ENTRY(WM_CREATE)
#define ON_WM_DESTROY() TZ_STD_ENTRY(WM_DESTROY)
#define ON_WM_NCDESTROY() TZ_STD_ENTRY(WM_NCDESTROY)
#define ON_WM_SIZE() TZ_STD_ENTRY(WM_SIZE)
#define ON_WM_MOVE() TZ_STD_ENTRY(WM_MOVE)
#define ON_WM_PAINT() TZ_STD_ENTRY(WM_PAINT)
#define ON_WM_ERASEBKGND() TZ_STD_ENTRY(WM_ERASEBKGND)
#define ON_WM_SHOWWINDOW() TZ_STD_ENTRY(WM_SHOWWINDOW)
#define ON_WM_TIMER() TZ_STD_ENTRY(WM_TIMER)
#define ON_WM_LBUTTONDOWN() TZ_STD_ENTRY(WM_LBUTTONDOWN)
#define ON_WM_LBUTTONUP() TZ_STD_ENTRY(WM_LBUTTONUP)
#define ON_WM_LBUTTONDBLCLK() TZ_STD_ENTRY(WM_LBUTTONDBLCLK)
#define ON_WM_RBUTTONDOWN() TZ_STD_ENTRY(WM_RBUTTONDOWN)
#define ON_WM_RBUTTONUP() TZ_STD_ENTRY(WM_RBUTTONUP)
#define ON_WM_RBUTTONDBLCLK() TZ_STD_ENTRY(WM_RBUTTONDBLCLK)
#define ON_WM_MBUTTONDOWN() TZ_STD_ENTRY(WM_MBUTTONDOWN)
#define ON_WM_MBUTTONUP() TZ_STD_ENTRY(WM_MBUTTONUP)
#define ON_WM_MOUSEMOVE() TZ_STD_ENTRY(WM_MOUSEMOVE)
#define ON_WM_MOUSEWHEEL() TZ_STD_ENTRY(WM_MOUSEWHEEL)
#define ON_WM_MOUSEHOVER() TZ_STD_ENTRY(WM_MOUSEHOVER)
#define ON_WM_MOUSELEAVE() TZ_STD_ENTRY(WM_MOUSELEAVE)
#define ON_WM_SETCURSOR() TZ_STD_ENTRY(WM_SETCURSOR)
#define ON_WM_CONTEXTMENU() TZ_STD_ENTRY(WM_CONTEXTMENU)
#define ON_WM_KEYDOWN() TZ_STD_ENTRY(WM_KEYDOWN)
#define ON_WM_KEYUP() TZ_STD_ENTRY(WM_KEYUP)
#define ON_WM_CHAR() TZ_STD_ENTRY(WM_CHAR)
#define ON_WM_SYSKEYDOWN() TZ_STD_ENTRY(WM_SYSKEYDOWN)
#define ON_WM_SYSKEYUP() TZ_STD_ENTRY(WM_SYSKEYUP)
#define ON_WM_SETFOCUS() TZ_STD_ENTRY(WM_SETFOCUS)
#define ON_WM_KILLFOCUS() TZ_STD_ENTRY(WM_KILLFOCUS)
#define ON_WM_ACTIVATE() TZ_STD_ENTRY(WM_ACTIVATE)
#define ON_WM_NCACTIVATE() TZ_STD_ENTRY(WM_NCACTIVATE)
#define ON_WM_NCCALCSIZE() TZ_STD_ENTRY(WM_NCCALCSIZE)
#define ON_WM_NCPAINT() TZ_STD_ENTRY(WM_NCPAINT)
#define ON_WM_NCHITTEST() TZ_STD_ENTRY(WM_NCHITTEST)
#define ON_WM_NCLBUTTONDOWN() TZ_STD_ENTRY(WM_NCLBUTTONDOWN)
#define ON_WM_GETMINMAXINFO() TZ_STD_ENTRY(WM_GETMINMAXINFO)
#define ON_WM_SYSCOMMAND() TZ_STD_ENTRY(WM_SYSCOMMAND)
#define ON_WM_CTLCOLOR() TZ_STD_ENTRY(WM_CTLCOLOREDIT) TZ_STD_ENTRY(WM_CTLCOLORSTATIC)
// A control answers its own colours (CtlColor) when its parent does not: nothing to list.
#define ON_WM_CTLCOLOR_REFLECT()
#define ON_WM_CLOSE() TZ_STD_ENTRY(WM_CLOSE)
#define ON_WM_QUERYDRAGICON() TZ_STD_ENTRY(WM_QUERYDRAGICON)
#define ON_WM_CAPTURECHANGED() TZ_STD_ENTRY(WM_CAPTURECHANGED)
#define ON_WM_DRAWITEM() TZ_STD_ENTRY(WM_DRAWITEM)
#define ON_WM_ENABLE() TZ_STD_ENTRY(WM_ENABLE)
#define ON_WM_CANCELMODE() TZ_STD_ENTRY(WM_CANCELMODE)

// Private and other messages: memberFxn is &Class::Handler with LRESULT (WPARAM, LPARAM).
#define ON_MESSAGE(message, memberFxn)                                              \
    {(UINT)(message), 0, 0, 0, [](CCmdTarget* w, WPARAM wp, LPARAM lp) -> LRESULT { \
         return (static_cast<ThisClass*>(w)->*(memberFxn))(wp, lp);                 \
     }},

// WM_COMMAND from a control or a menu: void Handler().
#define ON_COMMAND(id, memberFxn)                                                          \
    {WM_COMMAND, 0, (UINT)(id), (UINT)(id), [](CCmdTarget* w, WPARAM, LPARAM) -> LRESULT { \
         (static_cast<ThisClass*>(w)->*(memberFxn))();                                     \
         return 1;                                                                         \
     }},
#define ON_CONTROL(code, id, memberFxn)                \
    {WM_COMMAND, (UINT)(code), (UINT)(id), (UINT)(id), \
     [](CCmdTarget* w, WPARAM, LPARAM) -> LRESULT {    \
         (static_cast<ThisClass*>(w)->*(memberFxn))(); \
         return 1;                                     \
     }},
// void Handler(UINT id)
#define ON_CONTROL_RANGE(code, idFirst, idLast, memberFxn)             \
    {WM_COMMAND, (UINT)(code), (UINT)(idFirst), (UINT)(idLast),        \
     [](CCmdTarget* w, WPARAM wp, LPARAM) -> LRESULT {                 \
         (static_cast<ThisClass*>(w)->*(memberFxn))((UINT)LOWORD(wp)); \
         return 1;                                                     \
     }},
#define ON_COMMAND_RANGE(idFirst, idLast, memberFxn) ON_CONTROL_RANGE(0, idFirst, idLast, memberFxn)
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_BN_KILLFOCUS(id, memberFxn) ON_CONTROL(BN_KILLFOCUS, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)

// WM_NOTIFY: void Handler(NMHDR* pNMHDR, LRESULT* pResult).
#define ON_NOTIFY(code, id, memberFxn)                                                      \
    {WM_NOTIFY, (UINT)(code), (UINT)(id), (UINT)(id),                                       \
     [](CCmdTarget* w, WPARAM, LPARAM lp) -> LRESULT {                                      \
         LRESULT result = 0;                                                                \
         (static_cast<ThisClass*>(w)->*(memberFxn))(reinterpret_cast<NMHDR*>(lp), &result); \
         return result;                                                                     \
     }},
// void Handler(UINT id, NMHDR* pNMHDR, LRESULT* pResult)
#define ON_NOTIFY_RANGE(code, idFirst, idLast, memberFxn)                             \
    {WM_NOTIFY, (UINT)(code), (UINT)(idFirst), (UINT)(idLast),                        \
     [](CCmdTarget* w, WPARAM, LPARAM lp) -> LRESULT {                                \
         LRESULT result = 0;                                                          \
         NMHDR* hdr = reinterpret_cast<NMHDR*>(lp);                                   \
         (static_cast<ThisClass*>(w)->*(memberFxn))((UINT)hdr->idFrom, hdr, &result); \
         return result;                                                               \
     }},

// ---- Free functions over handles ---------------------------------------------------------------
BOOL IsWindow(HWND hWnd);
BOOL IsWindowVisible(HWND hWnd);
LRESULT SendMessage(HWND hWnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
BOOL PostMessage(HWND hWnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
inline LRESULT SendMessageW(HWND h, UINT m, WPARAM w, LPARAM l) {
    return SendMessage(h, m, w, l);
}
inline BOOL PostMessageW(HWND h, UINT m, WPARAM w, LPARAM l) {
    return PostMessage(h, m, w, l);
}
void PostQuitMessage(int nExitCode);
HWND GetFocus();
HWND SetFocus(HWND hWnd);
HWND GetCapture();
BOOL ReleaseCapture();
HWND GetDesktopWindow();
BOOL TrackMouseEvent(LPTRACKMOUSEEVENT lpEventTrack);
DWORD GetMessagePos();
LONG GetMessageTime();
BOOL GetCursorPos(LPPOINT lpPoint);
BOOL SetCursorPos(int x, int y);
HCURSOR LoadCursor(HINSTANCE hInstance, LPCWSTR lpCursorName);
HCURSOR SetCursor(HCURSOR hCursor);
HICON LoadIcon(HINSTANCE hInstance, LPCWSTR lpIconName);
BOOL SetLayeredWindowAttributes(HWND hWnd, COLORREF crKey, BYTE bAlpha, DWORD dwFlags);
BOOL ImmAssociateContextEx(HWND hWnd, void* hIMC, DWORD dwFlags);
int GetSystemMetrics(int nIndex);
BOOL SystemParametersInfo(UINT uiAction, UINT uiParam, void* pvParam, UINT fWinIni);
HMONITOR MonitorFromWindow(HWND hWnd, DWORD dwFlags);
HMONITOR MonitorFromPoint(POINT pt, DWORD dwFlags);
BOOL GetMonitorInfo(HMONITOR hMonitor, LPMONITORINFO lpmi);
inline BOOL GetMonitorInfoW(HMONITOR h, LPMONITORINFO p) {
    return GetMonitorInfo(h, p);
}
LPCWSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor = nullptr,
                            void* hbrBackground = nullptr, HICON hIcon = nullptr);
#ifndef MAKEINTRESOURCE
#define MAKEINTRESOURCE(i) ((LPCWSTR)(UINT_PTR)(WORD)(i))
#endif

// Owned payloads for posted messages. The queue entry owns the object until a handler takes it
// with TakePayload; a message that is dropped (dead target, queue discarded) or whose handler
// does not take it destroys the payload. The raw pointer travels in lParam (or wParam).
namespace tzwin {
typedef void (*PayloadDeleter)(void*);
// Low-level form: payload is freed with deleter unless taken. Which parameter carries it:
enum class PayloadIn { WParam, LParam };
BOOL PostMessageWithPayload(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, void* payload,
                            PayloadDeleter deleter, PayloadIn where = PayloadIn::LParam);
// Releases ownership of the payload of the message being handled, if raw is that payload.
// Returns false when raw is not (or no longer) an owned payload of the current message.
bool ReleaseCurrentPayload(void* raw);

template <typename T>
void DeletePayload(void* p) {
    if constexpr (std::is_array<T>::value) {
        delete[] static_cast<std::remove_extent_t<T>*>(p);
    } else {
        delete static_cast<T*>(p);
    }
}
}  // namespace tzwin

// Posts msg with payload in lParam; payload is freed if the message never reaches a taker.
template <typename T>
BOOL PostMessageOwned(HWND hWnd, UINT message, WPARAM wParam, std::unique_ptr<T> payload) {
    void* raw = payload.get();
    BOOL ok = tzwin::PostMessageWithPayload(hWnd, message, wParam, (LPARAM)raw, raw,
                                            &tzwin::DeletePayload<T>, tzwin::PayloadIn::LParam);
    payload.release();  // the queue (or the failed post, which freed it) owns it now
    return ok;
}
// Same with the payload in wParam.
template <typename T>
BOOL PostMessageOwnedW(HWND hWnd, UINT message, std::unique_ptr<T> payload, LPARAM lParam) {
    void* raw = payload.get();
    BOOL ok = tzwin::PostMessageWithPayload(hWnd, message, (WPARAM)raw, lParam, raw,
                                            &tzwin::DeletePayload<T>, tzwin::PayloadIn::WParam);
    payload.release();
    return ok;
}
// In the handler: takes the payload out of the queue entry. For a message posted raw (no owner)
// the pointer is adopted as well, which keeps old "receiver frees" senders working.
template <typename T>
std::unique_ptr<T> TakePayload(LPARAM param) {
    using P = std::conditional_t<std::is_array<T>::value, std::remove_extent_t<T>, T>;
    P* raw = reinterpret_cast<P*>(param);
    tzwin::ReleaseCurrentPayload(raw);
    return std::unique_ptr<T>(raw);
}
template <typename T>
std::unique_ptr<T> TakePayload(WPARAM param, int /*fromWParam*/) {
    return TakePayload<T>((LPARAM)param);
}

// ---- CWnd --------------------------------------------------------------------------------------
class CWnd : public CCmdTarget {
    DECLARE_DYNCREATE(CWnd)
public:
    CWnd();
    ~CWnd() override;

    HWND m_hWnd = nullptr;
    operator HWND() const { return m_hWnd; }
    // Safe on a null object, as callers rely on.
    HWND GetSafeHwnd() const;
    static CWnd* FromHandle(HWND hWnd);
    static CWnd* FromHandlePermanent(HWND hWnd) { return FromHandle(hWnd); }
    static CWnd* GetDesktopWindow() { return nullptr; }

    // Creation. lpszClassName may be null or a name from AfxRegisterWndClass.
    virtual BOOL Create(LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle,
                        const RECT& rect, CWnd* pParentWnd, UINT nID, void* pContext = nullptr);
    virtual BOOL CreateEx(DWORD dwExStyle, LPCWSTR lpszClassName, LPCWSTR lpszWindowName,
                          DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                          LPVOID lpParam = nullptr);
    BOOL CreateEx(DWORD dwExStyle, LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle,
                  int x, int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu,
                  LPVOID lpParam = nullptr);
    // A message-only window: no widget, only a message target.
    BOOL CreateMessageWindow(LPCWSTR lpszWindowName = nullptr);
    virtual BOOL DestroyWindow();  // queued
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    virtual void PreSubclassWindow();
    virtual void PostNcDestroy();

    // Messages.
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    LRESULT Default();
    static const MSG* GetCurrentMessage();
    void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0,
                                  BOOL bDeep = TRUE);

    // Text.
    void SetWindowText(LPCWSTR lpszString);  // queued
    int GetWindowText(LPWSTR lpszStringBuf, int nMaxCount) const;
    void GetWindowText(CString& rString) const;
    int GetWindowTextLength() const;

    // Styles.
    DWORD GetStyle() const;
    DWORD GetExStyle() const;
    BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    BOOL ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    int GetDlgCtrlID() const;
    int SetDlgCtrlID(int nID);

    // Geometry. Children: parent's client coordinates; top-level windows: screen coordinates.
    void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);  // queued
    void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE);
    BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
    BOOL SetWindowPos(HWND hWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);  // queued
    void CenterWindow(CWnd* pAlternateOwner = nullptr);
    void GetClientRect(LPRECT lpRect) const;
    void GetWindowRect(LPRECT lpRect) const;
    void ClientToScreen(LPPOINT lpPoint) const;
    void ClientToScreen(LPRECT lpRect) const;
    void ScreenToClient(LPPOINT lpPoint) const;
    void ScreenToClient(LPRECT lpRect) const;

    // Visibility and state.
    BOOL ShowWindow(int nCmdShow);  // queued
    BOOL IsWindowVisible() const;
    BOOL IsIconic() const;
    BOOL IsZoomed() const;
    BOOL EnableWindow(BOOL bEnable = TRUE);  // queued
    BOOL IsWindowEnabled() const;
    CWnd* SetFocus();
    static CWnd* GetFocus();
    CWnd* SetCapture();
    static CWnd* GetCapture();
    void BringWindowToTop();
    BOOL SetForegroundWindow();
    CWnd* SetActiveWindow();
    CWnd* GetLastActivePopup() const;

    // Repaint.
    void Invalidate(BOOL bErase = TRUE);                      // queued
    void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE);  // queued
    void ValidateRect(LPCRECT lpRect);
    void UpdateWindow();
    BOOL RedrawWindow(LPCRECT lpRectUpdate = nullptr, void* prgnUpdate = nullptr, UINT flags = 0);

    // Device contexts (see the painting note at the top).
    CDC* GetDC();
    CDC* GetWindowDC();
    int ReleaseDC(CDC* pDC);

    // Timers.
    // Queued: from a worker the id comes back at once (0 when the window is gone).
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, void* lpfnTimer = nullptr);
    BOOL KillTimer(UINT_PTR nIDEvent);  // queued

    // Relatives.
    CWnd* GetParent() const;
    CWnd* GetOwner() const { return GetParent(); }
    CWnd* GetTopLevelParent() const;
    CWnd* GetWindow(UINT nCmd) const;
    CWnd* GetDlgItem(int nID) const;
    BOOL IsChild(const CWnd* pWnd) const;
    CWnd* SetParent(CWnd* pWndNewParent);

    // Fonts, icons, regions, menus.
    // WM_SETFONT / WM_GETFONT carry the font's HFONT, as the window system's do.
    void SetFont(CFont* pFont, BOOL bRedraw = TRUE);
    CFont* GetFont() const;
    HICON SetIcon(HICON hIcon, BOOL bBigIcon);
    // The window keeps a copy of the region; a region given by handle is owned (and deleted) by
    // the window from then on, as the window system does.
    int SetWindowRgn(const CRgn* pRgn, BOOL bRedraw);
    int SetWindowRgn(HRGN hRgn, BOOL bRedraw);
    CMenu* GetSystemMenu(BOOL bRevert) const;
    BOOL SetLayeredWindowAttributes(COLORREF crKey, BYTE bAlpha, DWORD dwFlags);
    int MessageBox(LPCWSTR lpszText, LPCWSTR lpszCaption = nullptr, UINT nType = MB_OK);
    BOOL DragAcceptFiles(BOOL = TRUE) { return TRUE; }

    // The layer's state of this window (opaque outside the layer).
    tzwin::WndPrivate* Private() const { return m_pPrivate; }
    // Colours of a native control, asked before it paints: first the parent's OnCtlColor
    // (WM_CTLCOLOREDIT/STATIC/BTN/LISTBOX with wParam = HDC, lParam = the control), then, when
    // that answers no brush, the control's own CtlColor. The brush colour becomes the control's
    // background and the DC's text colour its text colour.
    virtual HBRUSH CtlColor(CDC* /*pDC*/, UINT /*nCtlColor*/) { return nullptr; }
    // A message of the parent's about this control that the parent left to the default
    // processing comes back here (owner-drawn controls draw themselves on WM_DRAWITEM). TRUE when
    // the control handled it.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);

    // Message cracking for the standard handlers (used by message-map entries).
    static LRESULT TzCrack(CCmdTarget* pTarget, WPARAM wParam, LPARAM lParam);

protected:
    DECLARE_MESSAGE_MAP()

protected:
    // Standard handlers. The base versions do the default processing.
    virtual int OnCreate(LPCREATESTRUCT lpCreateStruct);
    virtual void OnDestroy();
    virtual void OnNcDestroy();
    virtual void OnSize(UINT nType, int cx, int cy);
    virtual void OnMove(int x, int y);
    virtual void OnPaint();
    virtual BOOL OnEraseBkgnd(CDC* pDC);
    virtual void OnShowWindow(BOOL bShow, UINT nStatus);
    virtual void OnTimer(UINT_PTR nIDEvent);
    virtual void OnLButtonDown(UINT nFlags, CPoint point);
    virtual void OnLButtonUp(UINT nFlags, CPoint point);
    virtual void OnLButtonDblClk(UINT nFlags, CPoint point);
    virtual void OnRButtonDown(UINT nFlags, CPoint point);
    virtual void OnRButtonUp(UINT nFlags, CPoint point);
    virtual void OnRButtonDblClk(UINT nFlags, CPoint point);
    virtual void OnMButtonDown(UINT nFlags, CPoint point);
    virtual void OnMButtonUp(UINT nFlags, CPoint point);
    virtual void OnMouseMove(UINT nFlags, CPoint point);
    virtual BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    virtual void OnMouseHover(UINT nFlags, CPoint point);
    virtual void OnMouseLeave();
    virtual BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    virtual void OnContextMenu(CWnd* pWnd, CPoint pos);
    virtual void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnSysKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);

public:
    // Called from outside as well (an owner asks a child to behave as if it lost the focus).
    virtual void OnSetFocus(CWnd* pOldWnd);
    virtual void OnKillFocus(CWnd* pNewWnd);

protected:
    virtual void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    virtual BOOL OnNcActivate(BOOL bActive);
    virtual void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
    virtual void OnNcPaint();
    virtual LRESULT OnNcHitTest(CPoint point);
    virtual void OnNcLButtonDown(UINT nHitTest, CPoint point);
    virtual void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
    virtual void OnSysCommand(UINT nID, LPARAM lParam);
    virtual HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    virtual void OnClose();
    virtual HCURSOR OnQueryDragIcon();
    virtual void OnCaptureChanged(CWnd* pWnd);
    virtual void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    virtual void OnEnable(BOOL bEnable);
    // A modal loop begins or the window (or a parent) is disabled: the default releases the
    // capture if this window holds it.
    virtual void OnCancelMode();

    // Native controls (edit, button...) answer how the layer makes their native widget; windows
    // that paint themselves, the default, answer null.
    virtual const tzwin::NativeControl* GetNativeControl() const { return nullptr; }

    // Used by the layer: state kept per window.
    friend struct tzwin::WndPrivate;
    tzwin::WndPrivate* m_pPrivate = nullptr;

    // Creation proper. asDialog: no WM_SIZE and no showing here (the dialog does them after
    // WM_INITDIALOG).
    BOOL CreateInternal(CREATESTRUCT& cs, CWnd* pParentWnd, bool messageOnly,
                        bool asDialog = false);

private:
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;
};

// Application helpers.
CWnd* AfxGetMainWnd();
