#include "CNavigationWnd.h"

#include <dlfcn.h>

#include <string>

#include "CStepManager.h"
#include "TzCfg.h"
#include "TzUiMessages.h"

namespace {
const wchar_t* const kTexts[CNavigationWnd::kButtons] = {L"自选",    L"行情", L"直播", L"资讯",
                                                         L"特色F10", L"特色", L"客服"};
}

BEGIN_MESSAGE_MAP(CNavigationWnd, CWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_MOUSEMOVE()
ON_WM_MOUSELEAVE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_MESSAGE(WM_STEP_CHANGED, &CNavigationWnd::OnStepChanged)
END_MESSAGE_MAP()

CNavigationWnd::CNavigationWnd() {
    m_colors.back = RGB(36, 40, 48);
    for (int i = 0; i < kButtons; ++i) m_buttons.Add(i, kTexts[i]);
}

CNavigationWnd::~CNavigationWnd() {
    if (m_hWnd) DestroyWindow();
}

CString CNavigationWnd::GetModulePath() {
    Dl_info info;
    std::string path;
    if (dladdr(reinterpret_cast<void*>(&CNavigationWnd::GetModulePath), &info) && info.dli_fname)
        path = info.dli_fname;
    size_t slash = path.rfind('/');
    path = slash == std::string::npos ? TzCfg().GetCurDirectory() : path.substr(0, slash + 1);
    return CString(TzCfg::UTF8toUNICODE(path));
}

int CNavigationWnd::ButtonOfPage(int pageType) {
    switch (pageType) {
        case PAGE_OPTIONAL_LIST:
            return 0;
        case PAGE_CONTRACT_LIST:
            return 1;
        case PAGE_LIVE:
            return 2;
        case PAGE_NEWS:
            return 3;
        case PAGE_CONTRACT_INFO:
            return 4;
        case PAGE_FEATURE:
            return 5;
        case PAGE_SERVICE:
            return 6;
        default:
            return -1;
    }
}

int CNavigationWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
    m_font.CreatePointFont(100, L"Microsoft Yahei");
    AfxGetStepManager()->AddHwnd(m_hWnd);
    m_buttons.SetSelected(ButtonOfPage(AfxGetStepManager()->GetCurrentStep().m_PageType));
    Layout();
    return 0;
}

void CNavigationWnd::OnDestroy() {
    AfxGetStepManager()->RemoveHwnd(m_hWnd);
    CWnd::OnDestroy();
}

void CNavigationWnd::Layout() {
    int y = 0;
    for (auto& b : m_buttons.Buttons()) {
        b.rect = CRect(0, y, kWidth, y + kButtonHeight);
        y += kButtonHeight;
    }
    CRect rc;
    GetClientRect(&rc);
    for (auto& b : m_buttons.Buttons()) b.rect.right = rc.right;
}

CRect CNavigationWnd::GetButtonRect(int index) {
    CTzBarButtons::Button* b = m_buttons.Find(index);
    return b ? b->rect : CRect();
}

void CNavigationWnd::SetSelected(int index) {
    if (index == m_buttons.GetSelected()) return;
    m_buttons.SetSelected(index);
    Invalidate(FALSE);
}

void CNavigationWnd::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    Layout();
    Invalidate(FALSE);
}

BOOL CNavigationWnd::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void CNavigationWnd::OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, m_colors.back);
    m_buttons.Paint(dc, &m_font, m_colors);
    // A separator line on the right edge.
    dc.FillSolidRect(rc.right - 1, rc.top, 1, rc.Height(), RGB(20, 22, 27));
}

void CNavigationWnd::OnMouseMove(UINT nFlags, CPoint point) {
    if (!m_tracking) {
        TRACKMOUSEEVENT tme{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
        m_tracking = ::TrackMouseEvent(&tme) != FALSE;
    }
    if (m_buttons.OnMove(point)) Invalidate(FALSE);
    CWnd::OnMouseMove(nFlags, point);
}

void CNavigationWnd::OnMouseLeave() {
    m_tracking = false;
    if (m_buttons.OnLeave()) Invalidate(FALSE);
    CWnd::OnMouseLeave();
}

void CNavigationWnd::OnLButtonDown(UINT nFlags, CPoint point) {
    if (m_buttons.OnDown(point)) Invalidate(FALSE);
    CWnd::OnLButtonDown(nFlags, point);
}

void CNavigationWnd::OnLButtonUp(UINT nFlags, CPoint point) {
    int index = m_buttons.OnUp(point);
    if (index >= 0) {
        SetSelected(index);
        if (CWnd* parent = GetParent()) parent->PostMessage(WM_NAV_BUTTON, 0, (LPARAM)index);
    }
    Invalidate(FALSE);
    CWnd::OnLButtonUp(nFlags, point);
}

LRESULT CNavigationWnd::OnStepChanged(WPARAM, LPARAM) {
    int index = ButtonOfPage(AfxGetStepManager()->GetCurrentStep().m_PageType);
    if (index >= 0) SetSelected(index);
    return 0;
}
