#include "CZoomCtrlWnd.h"
#include "WidgetHover.h"

#include "CStepManager.h"
#include "TzUiMessages.h"

BEGIN_MESSAGE_MAP(CZoomCtrlWnd, CWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_MOUSEMOVE()
ON_WM_MOUSELEAVE()
ON_WM_LBUTTONUP()
ON_MESSAGE(WM_STEP_CHANGED, &CZoomCtrlWnd::OnStepChanged)
END_MESSAGE_MAP()

CZoomCtrlWnd::CZoomCtrlWnd(EmType type) : m_type(type) {}

CZoomCtrlWnd::~CZoomCtrlWnd() {
    if (m_hWnd) DestroyWindow();
}

bool* CZoomCtrlWnd::PaneFlag(STEP_CONF& step) const {
    if (m_type == ZOOM_DOWN) return &step.m_ContractDetailsSC.bDownInfoShow;
    switch (step.m_PageType) {
        case PAGE_CONTRACT_LIST:
            return &step.m_ContractListSC.bRightInfoShow;
        case PAGE_OPTIONAL_LIST:
            return &step.m_OptionalListSC.bRightInfoShow;
        case PAGE_DEAL_DETAIL:
            return &step.m_DealDetailSC.bRightInfoShow;
        default:
            return &step.m_ContractDetailsSC.bRightInfoShow;
    }
}

bool CZoomCtrlWnd::IsPaneShown(const STEP_CONF& step) const {
    STEP_CONF copy = step;
    return *PaneFlag(copy);
}

void CZoomCtrlWnd::SetPaneShown(STEP_CONF& step, bool shown) const {
    *PaneFlag(step) = shown;
}

void CZoomCtrlWnd::Toggle() {
    CStepManager* steps = AfxGetStepManager();
    STEP_CONF step = steps->GetCurrentStep();
    SetPaneShown(step, !IsPaneShown(step));
    steps->SetStep(step, true);
    Invalidate(FALSE);
}

CRect CZoomCtrlWnd::GetButtonRect() const {
    CRect rc;
    GetClientRect(&rc);
    if (m_type == ZOOM_RIGHT) {
        int top = rc.top + (rc.Height() - kButtonLength) / 2;
        return CRect(rc.left, top, rc.right, top + kButtonLength);
    }
    int left = rc.left + (rc.Width() - kButtonLength) / 2;
    return CRect(left, rc.top, left + kButtonLength, rc.bottom);
}

int CZoomCtrlWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
    AfxGetStepManager()->AddHwnd(m_hWnd);
    return 0;
}

void CZoomCtrlWnd::OnDestroy() {
    AfxGetStepManager()->RemoveHwnd(m_hWnd);
    CWnd::OnDestroy();
}

BOOL CZoomCtrlWnd::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void CZoomCtrlWnd::OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, RGB(28, 31, 38));
    CRect b = GetButtonRect();
    dc.FillSolidRect(&b, m_hot ? RGB(26, 143, 245) : RGB(58, 64, 76));
    // The arrow points where the pane goes: away when it is shown, back when folded.
    bool shown = IsPaneShown(AfxGetStepManager()->GetCurrentStep());
    CPoint c = b.CenterPoint();
    POINT pts[3];
    if (m_type == ZOOM_RIGHT) {
        int d = shown ? 1 : -1;
        pts[0] = {c.x - 2 * d, c.y - 4};
        pts[1] = {c.x + 2 * d, c.y};
        pts[2] = {c.x - 2 * d, c.y + 4};
    } else {
        int d = shown ? 1 : -1;
        pts[0] = {c.x - 4, c.y - 2 * d};
        pts[1] = {c.x, c.y + 2 * d};
        pts[2] = {c.x + 4, c.y - 2 * d};
    }
    CPen pen;
    pen.CreatePen(PS_SOLID, 1, RGB(230, 233, 238));
    CBrush brush;
    brush.CreateSolidBrush(RGB(230, 233, 238));
    CPen* oldPen = dc.SelectObject(&pen);
    CBrush* oldBrush = dc.SelectObject(&brush);
    dc.Polygon(pts, 3);
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
}

void CZoomCtrlWnd::OnMouseMove(UINT nFlags, CPoint point) {
    if (!m_tracking) m_tracking = tzwidgets::TrackMouseLeave(*this);
    bool hot = GetButtonRect().PtInRect(point) != FALSE;
    if (hot != m_hot) {
        m_hot = hot;
        Invalidate(FALSE);
    }
    CWnd::OnMouseMove(nFlags, point);
}

void CZoomCtrlWnd::OnMouseLeave() {
    m_tracking = false;
    if (m_hot) {
        m_hot = false;
        Invalidate(FALSE);
    }
    CWnd::OnMouseLeave();
}

void CZoomCtrlWnd::OnLButtonUp(UINT nFlags, CPoint point) {
    if (GetButtonRect().PtInRect(point)) Toggle();
    CWnd::OnLButtonUp(nFlags, point);
}

LRESULT CZoomCtrlWnd::OnStepChanged(WPARAM, LPARAM) {
    Invalidate(FALSE);
    return 0;
}
