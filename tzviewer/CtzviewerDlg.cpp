/*
 * Runs the viewer's main window: a title bar above a browser that shows the page named on the
 * command line. The constructor keeps the command line, OnCreate parses it into m_link and builds
 * both children, and OnSize places them. m_link also sets the window's size, so it must exist
 * before the first size message. The children live from OnCreate to OnDestroy, and handlers that
 * can run outside that span test for them.
 */
#include "CtzviewerDlg.h"

#include "CAboutDlg.h"
#include "TzCfg.h"
#include "ViewerResources.h"

BEGIN_MESSAGE_MAP(CtzviewerDlg, CDialogEx)
ON_WM_SYSCOMMAND()
ON_WM_PAINT()
ON_WM_QUERYDRAGICON()
ON_WM_SIZE()
ON_WM_CREATE()
ON_WM_DESTROY()
ON_MESSAGE(WM_VIEWER_FITBROWSER, &CtzviewerDlg::OnFitBrowser)
ON_MESSAGE(WM_BROWSERBEFORENAVIGATE, &CtzviewerDlg::OnWebCommand)
END_MESSAGE_MAP()

CtzviewerDlg::CtzviewerDlg(CWnd* pParent, LPCWSTR commandLine)
    : CDialogEx(IDD_TZVIEWER_DIALOG, pParent),
      m_hIcon(AfxGetApp() ? AfxGetApp()->LoadIcon(IDR_MAINFRAME)
                          : ::LoadIcon(nullptr, MAKEINTRESOURCE(IDR_MAINFRAME))),
      m_commandLine(commandLine ? commandLine : GetCommandLineW()),
      m_link(std::make_unique<URL_HANDLE_RESULT>()) {
    *m_link = URL_HANDLE_RESULT{};
}

CtzviewerDlg::~CtzviewerDlg() = default;

int CtzviewerDlg::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CDialogEx::OnCreate(lpCreateStruct) == -1) return -1;
    m_title = std::make_unique<CBrowserTitleWnd>();
    m_title->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this,
                    IDC_VIEWER_TITLE);
    CUrlHandle handle;
    // Parsed before the browser is created, so that its address is set by then, and before OnSize
    // relies on the width and height.
    handle.GetParam(TzCfg::UNICODEtoGBK(m_commandLine), *m_link);
    m_browser = std::make_unique<CTzCefBrowser>();
    m_browser->SetMainURL(m_link->url);
    m_browser->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this,
                      IDC_VIEWER_BROWSER);
    return 0;
}

BOOL CtzviewerDlg::OnInitDialog() {
    CDialogEx::OnInitDialog();
    CMenu* sysMenu = GetSystemMenu(FALSE);
    CString about;
    // Without the text the menu stays as it is, with no stray separator.
    if (sysMenu && AfxLoadString(IDS_ABOUTBOX, about) && !about.IsEmpty()) {
        sysMenu->AppendMenu(MF_SEPARATOR);
        sysMenu->AppendMenu(MF_STRING, IDM_ABOUTBOX, about.GetString());
    }
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);
    // Takes away the application window style and adds the tool window style, which keeps the
    // window off the taskbar.
    ModifyStyleEx(WS_EX_APPWINDOW, WS_EX_TOOLWINDOW);
    return TRUE;
}

void CtzviewerDlg::OnSysCommand(UINT nID, LPARAM lParam) {
    // Windows uses the low four bits of a system command itself, so they are masked off before
    // comparing.
    if ((nID & 0xFFF0) == IDM_ABOUTBOX) {
        CAboutDlg about;
        about.DoModal();
        return;
    }
    CDialogEx::OnSysCommand(nID, lParam);
}

void CtzviewerDlg::OnPaint() {
    if (IsIconic()) {
        CPaintDC dc(this);
        CRect rect;
        GetClientRect(&rect);
        // Centres the icon: a client 100 wide and an icon 32 wide give (100 - 32 + 1) / 2 = 34.
        int x = (rect.Width() - GetSystemMetrics(SM_CXICON) + 1) / 2;
        int y = (rect.Height() - GetSystemMetrics(SM_CYICON) + 1) / 2;
        dc.DrawIcon(x, y, m_hIcon);
        return;
    }
    CDialogEx::OnPaint();
}

HCURSOR CtzviewerDlg::OnQueryDragIcon() {
    return reinterpret_cast<HCURSOR>(m_hIcon);
}

void CtzviewerDlg::OnSize(UINT nType, int cx, int cy) {
    CDialogEx::OnSize(nType, cx, cy);
    // A window neither maximised nor minimised is held at the link's size. For 1000 x 700 on a
    // 1920 x 1080 screen, x is 460 and y is (1080 - 700 - 40) / 2 = 170, 20 above the middle.
    if (!IsZoomed() && !IsIconic()) {
        int width = m_link->width, height = m_link->height;
        int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
        int y = (GetSystemMetrics(SM_CYSCREEN) - height - 40) / 2;
        CRect now;
        GetWindowRect(&now);
        // MoveWindow sends another size message, so moving only on a difference is what ends the
        // recursion.
        if (now.left != x || now.top != y || now.Width() != width || now.Height() != height)
            MoveWindow(x, y, width, height, TRUE);
    }
    CRect client;
    GetClientRect(&client);
    // Size messages can arrive before OnCreate has made the children.
    if (m_title && m_title->m_hWnd)
        m_title->MoveWindow(client.left, client.top, client.Width(), kTitleHeight, TRUE);
    if (m_browser && m_browser->m_hWnd)
        m_browser->MoveWindow(client.left, client.top + kTitleHeight, client.Width(),
                              client.bottom - client.top - kTitleHeight, TRUE);
}

void CtzviewerDlg::OnDestroy() {
    CDialogEx::OnDestroy();
    // A parent gets WM_DESTROY while its child windows still exist, so each is destroyed before
    // its object is freed.
    if (m_title) m_title->DestroyWindow();
    m_title.reset();
    if (m_browser) m_browser->DestroyWindow();
    m_browser.reset();
}

// Gives the browser the whole client area, the title's strip included, until the next OnSize puts
// it back below.
LRESULT CtzviewerDlg::OnFitBrowser(WPARAM, LPARAM) {
    if (m_browser && m_browser->m_hWnd) {
        CRect client;
        GetClientRect(&client);
        m_browser->MoveWindow(&client, TRUE);
    }
    return 0;
}

LRESULT CtzviewerDlg::OnWebCommand(WPARAM wParam, LPARAM) {
    // The viewer carries out no command of its own: its own links are only kept from loading.
    const wchar_t* url = reinterpret_cast<const wchar_t*>(wParam);
    // A null address counts as not our own and gives 0.
    return url && CWebClient::IsOwnLink(url) ? 1 : 0;
}
