/*
 * Runs a dialog without a system frame, with a CTitleBar child along its top. The non-client
 * handlers keep the system from drawing a frame, so PaintGround draws the border inside the client
 * area. OnCreate makes the bar, OnSize places it and OnDestroy removes it before the base handler
 * runs.
 */
#include "CPopupWindow.h"

#include "CWidgetSkin.h"

#include <tzwin/CPaintDC.h>

IMPLEMENT_DYNAMIC(CPopupWindow, CDialog)

BEGIN_MESSAGE_MAP(CPopupWindow, CDialog)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_DESTROY()
ON_WM_NCPAINT()
ON_WM_NCACTIVATE()
ON_WM_NCCALCSIZE()
ON_WM_ERASEBKGND()
ON_WM_PAINT()
ON_WM_SYSCOMMAND()
END_MESSAGE_MAP()

CPopupWindow::CPopupWindow()
    : m_clrBack(CWidgetSkin::kWhite), m_clrBorder(CWidgetSkin::kPopupBorder) {}

CPopupWindow::CPopupWindow(UINT nIDTemplate, CWnd* pParent)
    : CDialog(nIDTemplate, pParent),
      m_clrBack(CWidgetSkin::kWhite),
      m_clrBorder(CWidgetSkin::kPopupBorder) {}

// A window still open is destroyed here because the overrides of this class can no longer be
// reached once the base destructor runs.
CPopupWindow::~CPopupWindow() {
    if (m_hWnd) DestroyWindow();
}

int CPopupWindow::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CDialog::OnCreate(lpCreateStruct) == -1) return -1;
    if (!m_titleBar.Create(this, m_nTitleHeight)) return -1;
    return 0;
}

// With a client width of 300 and a title height of 35, the bar sits at 1, 1 and measures 298 by
// 34, so it ends exactly where content may begin.
void CPopupWindow::OnSize(UINT nType, int cx, int cy) {
    CDialog::OnSize(nType, cx, cy);
    // One pixel of frame stays visible around the bar.
    if (m_titleBar.m_hWnd) m_titleBar.MoveWindow(1, 1, cx - 2, m_nTitleHeight - 1);
}

void CPopupWindow::OnDestroy() {
    if (m_titleBar.m_hWnd) m_titleBar.DestroyWindow();
    CDialog::OnDestroy();
}

void CPopupWindow::SetTitleText(const CString& title) {
    m_strTitle = title;
    SetWindowText(title);
    if (m_titleBar.m_hWnd) m_titleBar.Invalidate();
}

// A negative height counts as 0. An open popup is laid out again at once through OnSize, which is
// virtual, so a derived window moves its content too.
void CPopupWindow::SetTitleHeight(int h) {
    m_nTitleHeight = h > 0 ? h : 0;
    if (m_hWnd) {
        CRect rc;
        GetClientRect(&rc);
        OnSize(SIZE_RESTORED, rc.Width(), rc.Height());
    }
}

void CPopupWindow::CancleVrsLogo(bool hide) {
    m_bNoLogo = hide;
    if (m_titleBar.m_hWnd) m_titleBar.Invalidate();
}

void CPopupWindow::DrawTitle(CTitleBar*, CDC*) {}

void CPopupWindow::OnNcPaint() {}

// TRUE lets the activation change proceed; skipping the base handler keeps the system from
// painting its own caption.
BOOL CPopupWindow::OnNcActivate(BOOL) {
    return TRUE;
}

// Leaving the proposed rectangle unchanged makes the client area as large as the window.
void CPopupWindow::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) {}

BOOL CPopupWindow::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void CPopupWindow::OnPaint() {
    CPaintDC dc(this);
    PaintGround(dc);
}

void CPopupWindow::PaintGround(CDC& dc) {
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, m_clrBack);
    CBrush border(m_clrBorder);
    dc.FrameRect(&rc, &border);
}

void CPopupWindow::OnSysCommand(UINT nID, LPARAM lParam) {
    // The system uses the low four bits of the command itself, so they are masked off before the
    // comparison.
    if ((nID & 0xFFF0) == SC_CLOSE) {
        SendMessage(WM_CLOSE);
        return;
    }
    CDialog::OnSysCommand(nID, lParam);
}
