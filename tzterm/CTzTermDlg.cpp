/*
 * Runs the terminal's frameless main window: it creates and owns the child windows, draws its own
 * border and handles sizing. OnCreate fills m_vecChildren by child index, and OnDestroy takes the
 * windows down again and nulls the pointers, so handlers that run later have to check them. Keys
 * pass through the accelerators and then the wizard hook before the base class sees them. The
 * resize band is switched on and off by SetResizeBand from the system commands and the size
 * calculation, and PaintFrame hides it behind the layered window's colour key.
 */
#include "CTzTermDlg.h"

#include <tzwin/ResizeBand.h>

#include "CAboutDlg.h"
#include "CAccelerators.h"
#include "CCmdCenter.h"
#include "CDataCenter.h"
#include "CStepManager.h"
#include "CTzCefBrowser.h"
#include "TermMessages.h"
#include "TermResources.h"
#include "TzCfg.h"
#include "TzUiMessages.h"

#include <tzwin/CPaintDC.h>
#include <tzwin/CWindowDC.h>

using namespace tzterm;

BEGIN_MESSAGE_MAP(CTzTermDlg, CDialogEx)
ON_WM_SYSCOMMAND()
ON_WM_PAINT()
ON_WM_QUERYDRAGICON()
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_SIZE()
ON_WM_NCCALCSIZE()
ON_WM_NCPAINT()
ON_WM_NCACTIVATE()
ON_WM_GETMINMAXINFO()
ON_WM_ERASEBKGND()
ON_MESSAGE(WM_NAV_BUTTON, &CTzTermDlg::OnNavButton)
ON_MESSAGE(WM_BROWSERBEFORENAVIGATE, &CTzTermDlg::OnWebCommand)
ON_MESSAGE(WM_TRADE_RELOGIN, &CTzTermDlg::OnTradeRelogin)
ON_MESSAGE(WM_STEP_CHANGED, &CTzTermDlg::OnStepChanged)
ON_MESSAGE(WM_TITLE_GOBACK, &CTzTermDlg::OnTitleGoBack)
ON_MESSAGE(WM_OPEN_WARNING_WND, &CTzTermDlg::OnWarningWnd)
END_MESSAGE_MAP()

TZ_BEGIN_MSGMAP(CTzTermDlg, CTzCmdTarget)
TZ_ON_NOTIFY(tzui_data::notify_proc_trade_login, tz_mode_post_ui, &CTzTermDlg::OnTradeLoginChanged)
TZ_ON_NOTIFY(tzui_data::notify_proc_trade_logout, tz_mode_post_ui, &CTzTermDlg::OnTradeLoginChanged)
TZ_ON_NOTIFY(tzui_data::notify_proc_push_data, tz_mode_post_ui, &CTzTermDlg::OnPushData)
TZ_ON_NOTIFY(tzui_data::notify_proc_quote_login, tz_mode_post_ui, &CTzTermDlg::OnQuoteLoginChanged)
TZ_ON_NOTIFY(tzui_data::notify_proc_quote_logout, tz_mode_post_ui, &CTzTermDlg::OnQuoteLoginChanged)
TZ_END_MSGMAP()

CTzTermDlg::CTzTermDlg(CWnd*, const TermDataSources& sources)
    : CDialogEx((RegisterResources(), IDD_TZTERM_DIALOG), nullptr),
      m_hIcon(AfxGetApp() ? AfxGetApp()->LoadIcon(IDR_MAINFRAME)
                          : ::LoadIcon(nullptr, MAKEINTRESOURCE(IDR_MAINFRAME))),
      m_pAccelerators(nullptr),
      m_sources(sources),
      m_hooks(DefaultTermChildHooks()),
      m_resume([] { CDataCenter::getInstance()->resetNet(); }) {
    // The handler captures this, so the registration must not outlive the dialog; the destructor
    // removes it.
    m_bRegistered = CCmdCenter::getInstance()->Register(
        "tztermDlg",
        [this](std::string target, std::string params) { return OnCmdCenter(target, params); });
    // Made here but active only between Init in OnCreate and UnInit in OnDestroy.
    m_pAccelerators = new CAccelerators();
}

CTzTermDlg::~CTzTermDlg() {
    // No notification reaches the dialog once its members start to go.
    TzDetach();
    if (m_bRegistered) CCmdCenter::getInstance()->UnRegister("tztermDlg");
    // Null after OnDestroy, which makes this a no-op; it matters for a dialog whose window was
    // never created.
    delete m_pAccelerators;
}

CWnd* CTzTermDlg::GetChild(int index) const {
    // Null stands both for an index out of range and for a slot whose child was not created or is
    // already destroyed.
    return index >= 0 && index < (int)m_vecChildren.size() ? m_vecChildren[index] : nullptr;
}

CTzCefBrowser* CTzTermDlg::GetBrowser(int index) const {
    // The static cast rests on the index alone, so CreateTermChild must put a CTzCefBrowser, or
    // null, into each of these slots.
    switch (index) {
        case kChildNewsListBrowser:
        case kChildLiveBrowser:
        case kChildNewsBrowser:
        case kChildF10Browser:
        case kChildMoreInfoBrowser:
        case kChildFeatureBrowser:
            return static_cast<CTzCefBrowser*>(GetChild(index));
        default:
            return nullptr;
    }
}

bool CTzTermDlg::ChildShown(int index) const {
    CWnd* child = GetChild(index);
    return child && child->m_hWnd && child->IsWindowVisible();
}

// ---- Creation -----------------------------------------------------------------------------------

int CTzTermDlg::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CDialogEx::OnCreate(lpCreateStruct) == -1) return -1;
    // Pixels of kColorKey become transparent, which PaintFrame uses to hide the band. The 0 is an
    // alpha value that LWA_COLORKEY leaves unused.
    SetLayeredWindowAttributes(kColorKey, 0, LWA_COLORKEY);
    if (m_pAccelerators) m_pAccelerators->Init();
    // A second instance finds the running terminal by this title.
    SetWindowText(TzCfg::GBKtoUNICODE("Varesto").c_str());
    CenterWindow();
    CreateChildWindows();

    // The hooks may be empty, and the pointer then stays null; later uses check for that.
    m_pCrossInfoDlg = m_hooks.createCrossInfoDlg ? m_hooks.createCrossInfoDlg(this) : nullptr;
    if (m_pCrossInfoDlg && m_pCrossInfoDlg->m_hWnd) {
        m_pCrossInfoDlg->ModifyStyle(WS_BORDER, 0, SWP_FRAMECHANGED);
        m_pCrossInfoDlg->SetWindowPos(HWND_TOP, 300, 200, 80, 400, SWP_FRAMECHANGED);
    }
    m_pWizardWnd = m_hooks.createWizard ? m_hooks.createWizard(this) : nullptr;
    return 0;
}

bool CTzTermDlg::CreateChildWindows() {
    for (int i = 0; i < kChildCount; ++i) {
        CWnd* child = CreateTermChild(i, this, m_nNextChildId, m_sources);
        // A null child is stored as well, so that a position in the vector always equals the child
        // index.
        m_vecChildren.push_back(child);
        m_vecChildVisible.push_back(InitialChildFlag(i));
        // Advances for a null child too, so one missing window does not shift the control ids of
        // those after it.
        ++m_nNextChildId;
        if (!child) continue;
        // No input method intercepts typing in the terminal's windows.
        ImmAssociateContextEx(child->m_hWnd, nullptr, IACE_CHILDREN);
        if (i == kChildLiveBrowser) {
            TUserInfo user;
            TzCfg cfg;
            cfg.GetUserInfo(user);
            // GetBrowser reads m_vecChildren, so the child must already have been pushed. A
            // guest's browser gets no cookie.
            if (!user.isTourist) GetBrowser(i)->SetCookie(user.cascookie);
        }
    }
    return true;
}

BOOL CTzTermDlg::OnInitDialog() {
    CDialogEx::OnInitDialog();
    CMenu* sysMenu = GetSystemMenu(FALSE);
    CString about;
    if (sysMenu && AfxLoadString(IDS_ABOUTBOX, about) && !about.IsEmpty()) {
        sysMenu->AppendMenu(MF_SEPARATOR);
        sysMenu->AppendMenu(MF_STRING, IDM_ABOUTBOX, about.GetString());
    }
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);
    AfxGetStepManager()->AddHwnd(m_hWnd);
    // FALSE tells the dialog manager not to set the default focus.
    return FALSE;
}

void CTzTermDlg::OnDestroy() {
    CDialogEx::OnDestroy();
    // Taken off the step manager's list before the children go.
    AfxGetStepManager()->RemoveHwnd(m_hWnd);
    if (m_pAccelerators) {
        m_pAccelerators->UnInit();
        delete m_pAccelerators;
        // Nulled because OnCommand and PreTranslateMessage test this pointer and the destructor
        // deletes it.
        m_pAccelerators = nullptr;
    }
    if (m_pCrossInfoDlg) {
        if (m_pCrossInfoDlg->m_hWnd) m_pCrossInfoDlg->DestroyWindow();
        delete m_pCrossInfoDlg;
        m_pCrossInfoDlg = nullptr;
    }
    // Iterates by reference so that each slot is nulled in place; the vector keeps its size and
    // GetChild returns null afterwards.
    for (CWnd*& child : m_vecChildren) {
        if (!child) continue;
        if (child->m_hWnd) child->DestroyWindow();
        delete child;
        child = nullptr;
    }
    if (m_pWizardWnd) {
        if (m_pWizardWnd->m_hWnd) m_pWizardWnd->DestroyWindow();
        delete m_pWizardWnd;
        m_pWizardWnd = nullptr;
    }
    // The trading window ends its own object (and raises notification 14).
    if (m_pTradeSysWnd && m_pTradeSysWnd->m_hWnd) m_pTradeSysWnd->DestroyWindow();
    m_pTradeSysWnd = nullptr;
}

// ---- Keyboard and messages ----------------------------------------------------------------------

BOOL CTzTermDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (m_pAccelerators && m_pAccelerators->Process(wParam, lParam)) return TRUE;
    return CDialogEx::OnCommand(wParam, lParam);
}

BOOL CTzTermDlg::PreTranslateMessage(MSG* pMsg) {
    // The accelerators come first and so see the original Escape, before it is rewritten below.
    if (m_pAccelerators && m_pAccelerators->Translate(this, pMsg)) return TRUE;
    // Escape acts as Enter, which the empty OnOK ignores, in the dialog's own windows only:
    // other top-level windows keep their Escape.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE &&
        (pMsg->hwnd == m_hWnd || IsChild(CWnd::FromHandle(pMsg->hwnd))))
        pMsg->wParam = VK_RETURN;
    // The wizard hook receives the message after the rewrite, so an Escape in this dialog reaches
    // it as VK_RETURN.
    if (m_pWizardWnd && m_pWizardWnd->m_hWnd && m_hooks.wizardPreProcess &&
        m_hooks.wizardPreProcess(m_pWizardWnd, pMsg))
        return TRUE;
    return CDialogEx::PreTranslateMessage(pMsg);
}

LRESULT CTzTermDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The message still goes on to the base class after the reconnect.
    if (message == WM_POWERBROADCAST && wParam == PBT_APMRESUMEAUTOMATIC && m_resume) m_resume();
    return CDialogEx::WindowProc(message, wParam, lParam);
}

// ---- Frame --------------------------------------------------------------------------------------

void CTzTermDlg::SetResizeBand(bool on) {
    // The thick frame gives the band its width; dragging it resizes the frameless window.
    if (on) {
        ModifyStyle(0, WS_THICKFRAME);
        tzwin::EnableResizeBand(this, GetSystemMetrics(SM_CXFRAME));
    } else {
        ModifyStyle(WS_THICKFRAME, 0);
        tzwin::DisableResizeBand(this);
    }
}

void CTzTermDlg::OnSysCommand(UINT nID, LPARAM lParam) {
    // The system uses the low four bits of the command itself: 0xF032, from a double click on the
    // caption, masks to 0xF030, SC_MAXIMIZE. IDM_ABOUTBOX must therefore have these bits clear.
    if ((nID & 0xFFF0) == IDM_ABOUTBOX) {
        // Declared before the dialog so that the resource scope lasts until the dialog is gone.
        tzwin::ResourceScope resources(kModule);
        CAboutDlg about;
        about.DoModal();
        return;
    }
    const UINT command = nID & 0xFFF0;
    // Zero means nothing is recorded yet; the first command of any kind fills it, and after that
    // only SC_MINIMIZE changes it.
    if (m_nLastSizeCommand == 0) m_nLastSizeCommand = command;
    switch (command) {
        case SC_MAXIMIZE:
            SetResizeBand(false);
            break;
        case SC_RESTORE:
            // Restoring a minimised window that was maximised keeps it without the band.
            SetResizeBand(IsZoomed() || m_nLastSizeCommand == SC_RESTORE);
            break;
        case SC_MINIMIZE:
            // Read before the base class minimises the window, while IsZoomed still tells the old
            // state. A maximised window records SC_MAXIMIZE, so the next SC_RESTORE leaves the
            // band off; a normal one records SC_RESTORE and gets the band back.
            m_nLastSizeCommand = IsZoomed() ? SC_MAXIMIZE : SC_RESTORE;
            break;
        default:
            break;
    }
    CDialogEx::OnSysCommand(nID, lParam);
}

void CTzTermDlg::OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp) {
    if (bCalcValidRects && lpncsp) {
        // With bCalcValidRects set, rgrc[0] is the proposed window rectangle. If the full-screen
        // metrics are 1920 by 1017, a 1200 by 720 window gets the band and one of 1920 by 1040
        // does not.
        const RECT& r = lpncsp->rgrc[0];
        SetResizeBand(r.right - r.left < GetSystemMetrics(SM_CXFULLSCREEN) ||
                      r.bottom - r.top < GetSystemMetrics(SM_CYFULLSCREEN));
    }
    // Called last, since the default calculation takes the frame width from the style just set.
    CDialogEx::OnNcCalcSize(bCalcValidRects, lpncsp);
}

void CTzTermDlg::PaintFrame() {
    if (IsZoomed()) return;
    CRect window, client;
    GetWindowRect(&window);
    GetClientRect(&client);
    ClientToScreen(&client);
    const int w = window.Width(), h = window.Height();
    // The band's widths as this window has them, so that the line lies next to the client.
    const int fx = client.left - window.left, fy = client.top - window.top;
    if (fx <= 0 || fy <= 0) return;
    CWindowDC dc(this);
    // Four strips cover the band. The left and top widths are used for the right and bottom as
    // well, so the frame is taken to be symmetric.
    dc.FillSolidRect(0, 0, fx, h, kColorKey);
    dc.FillSolidRect(0, 0, w, fy, kColorKey);
    dc.FillSolidRect(w - fx, 0, fx, h, kColorKey);
    dc.FillSolidRect(0, h - fy, w, fy, kColorKey);
    CPen pen(PS_SOLID, 1, TzCfg().GetColor("clrBorder"));
    CPen* oldPen = dc.SelectObject(&pen);
    // A hollow brush keeps Rectangle from filling the client area.
    CGdiObject* oldBrush = dc.SelectStockObject(HOLLOW_BRUSH);
    // Rectangle leaves out its right and bottom edge. With w 1000 and fx 8 it gets 7 and 993 and
    // draws at x 7 and 992, just outside the client's 8 to 991.
    dc.Rectangle(fx - 1, fy - 1, w - fx + 1, h - fy + 1);
    // The pen must be out of the device context before its destructor deletes it.
    dc.SelectObject(oldPen);
    if (oldBrush) dc.SelectObject(oldBrush);
}

void CTzTermDlg::OnNcPaint() {
    // The base class is not called, so the system draws no frame of its own over this one.
    PaintFrame();
}

BOOL CTzTermDlg::OnNcActivate(BOOL bActive) {
    if (bActive) PaintFrame();
    // Skipping the base class avoids the default caption drawing; TRUE lets the change of
    // activation go ahead.
    return TRUE;
}

void CTzTermDlg::OnGetMinMaxInfo(MINMAXINFO* lpMMI) {
    HMONITOR monitor = MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTONULL);
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (monitor && GetMonitorInfo(monitor, &info)) {
        const RECT& work = info.rcWork;
        const RECT& full = info.rcMonitor;
        // The position is relative to the monitor: with the monitor starting at 1920 and its work
        // area at 1980, x is 60.
        lpMMI->ptMaxPosition.x = work.left - full.left;
        lpMMI->ptMaxPosition.y = work.top - full.top;
        lpMMI->ptMinTrackSize.x = kMinWidth;
        lpMMI->ptMinTrackSize.y = kMinHeight;
        if (info.dwFlags & MONITORINFOF_PRIMARY) {
            // The work area, not the whole monitor, so a maximised window leaves the taskbar
            // visible.
            lpMMI->ptMaxSize.x = work.right - work.left;
            lpMMI->ptMaxSize.y = work.bottom - work.top;
        } else {
            // The primary monitor's size values, which the system fits to the target monitor.
            MONITORINFO primary{};
            primary.cbSize = sizeof(primary);
            HMONITOR first = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
            const RECT& size = first && GetMonitorInfo(first, &primary) ? primary.rcMonitor : work;
            lpMMI->ptMaxSize.x = size.right - size.left;
            lpMMI->ptMaxSize.y = size.bottom - size.top;
        }
    }
    CDialogEx::OnGetMinMaxInfo(lpMMI);
}

void CTzTermDlg::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    if (IsIconic()) {
        // Centres the icon, rounding up: a client width of 36 and an icon of 32 give (36 - 32 + 1)
        // / 2 = 2.
        int x = (client.Width() - GetSystemMetrics(SM_CXICON) + 1) / 2;
        int y = (client.Height() - GetSystemMetrics(SM_CYICON) + 1) / 2;
        dc.DrawIcon(x, y, m_hIcon);
        return;
    }
    dc.FillSolidRect(&client, TzCfg().GetColor("L1"));
}

BOOL CTzTermDlg::OnEraseBkgnd(CDC*) {
    // Reports the background as erased, because OnPaint fills the whole client area; erasing first
    // would add flicker.
    return TRUE;
}

HCURSOR CTzTermDlg::OnQueryDragIcon() {
    return reinterpret_cast<HCURSOR>(m_hIcon);
}

void CTzTermDlg::OnSize(UINT nType, int cx, int cy) {
    CDialogEx::OnSize(nType, cx, cy);
    ApplyCurrentStep();
}
