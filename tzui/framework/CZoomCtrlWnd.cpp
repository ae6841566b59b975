/*
 * Runs a thin bar whose button flips one visibility flag in the current page step. The step
 * manager holds the state: a click copies the current step, flips the flag and submits the copy,
 * and the arrow is then derived again from the current step. A step changed elsewhere reaches the
 * bar as WM_STEP_CHANGED and takes the same route, so the bar keeps no fold state of its own.
 */
#include "CZoomCtrlWnd.h"

#include "CImageOpt.h"
#include "CStepManager.h"
#include "CWidgetSkin.h"
#include "CZoomButton.h"
#include "TzCfg.h"
#include "TzUiMessages.h"
#include "WidgetMessages.h"

BEGIN_MESSAGE_MAP(CZoomCtrlWnd, CWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_SIZE()
ON_MESSAGE(SSWM_SSBUTTONEX_BUTTONUP, &CZoomCtrlWnd::OnButtonUp)
ON_MESSAGE(WM_STEP_CHANGED, &CZoomCtrlWnd::OnStepChanged)
END_MESSAGE_MAP()

CZoomCtrlWnd::CZoomCtrlWnd(EmType type) : m_type(type) {}

CZoomCtrlWnd::~CZoomCtrlWnd() {
    // Destroyed here, while this class's handlers still work, so that OnDestroy can unregister the
    // window and release the images.
    if (m_hWnd) DestroyWindow();
}

// The one place that maps bar type and page to a flag. It returns a pointer into the caller's
// step, valid only as long as that step. The lower bar uses the contract details record whatever
// the page is.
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
    // PaneFlag needs a step it may change, so the const one is copied just to be read.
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
    steps->GoStep(step);
    // Must follow GoStep, since it reads the direction from the manager's current step.
    ShowDirection();
}

CRect CZoomCtrlWnd::GetButtonRect() const {
    CRect rc;
    GetClientRect(&rc);
    if (m_type == ZOOM_RIGHT) {
        // Centres the button along the bar at full thickness: a bar 600 high gives top (600 - 48)
        // / 2 = 276 and bottom 324.
        int top = rc.top + (rc.Height() - kButtonLength) / 2;
        return CRect(rc.left, top, rc.right, top + kButtonLength);
    }
    int left = rc.left + (rc.Width() - kButtonLength) / 2;
    return CRect(left, rc.top, left + kButtonLength, rc.bottom);
}

int CZoomCtrlWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
    TTzImgInfoNew img;
    TzCfg().GetTzNewImg(img);
    // The order must match CZoomButton::Direction, because ShowDirection uses the direction as the
    // index into m_images.
    const std::string* paths[4] = {&img.indentbtn_left, &img.indentbtn_right, &img.indentbtn_up,
                                   &img.indentbtn_down};
    // An empty path leaves the entry null, which makes the button draw its own arrow.
    for (int i = 0; i < 4; ++i)
        if (!paths[i]->empty())
            m_images[i] = CImageOpt::AddImage(CWidgetSkin::ImagePath(*paths[i]));
    m_button = std::make_unique<CZoomButton>();
    if (!m_button->Create(WS_CHILD | WS_VISIBLE, GetButtonRect(), this, 1)) return -1;
    m_button->SetIndex(0);
    m_button->SetBackColor(RGB(58, 64, 76));
    m_button->SetPureButton(true, RGB(58, 64, 76), RGB(26, 143, 245), RGB(26, 143, 245),
                            RGB(58, 64, 76));
    m_button->SetCornorSize(0);
    ShowDirection();
    // Registered last, when the button and images are ready; the early failure returns above leave
    // nothing registered.
    AfxGetStepManager()->AddHwnd(m_hWnd);
    return 0;
}

void CZoomCtrlWnd::OnDestroy() {
    // Unregister first, then destroy the button, and release the images last, because the button
    // holds plain pointers to them.
    AfxGetStepManager()->RemoveHwnd(m_hWnd);
    if (m_button && m_button->GetSafeHwnd()) m_button->DestroyWindow();
    m_button.reset();
    for (Gdiplus::Image*& image : m_images) {
        CImageOpt::DelImage(image);
        image = nullptr;
    }
    CWnd::OnDestroy();
}

// The arrow points where the pane goes: away when it is shown, back when folded.
void CZoomCtrlWnd::ShowDirection() {
    if (!m_button) return;
    bool shown = IsPaneShown(AfxGetStepManager()->GetCurrentStep());
    CZoomButton::Direction d = m_type == ZOOM_RIGHT
                                   ? (shown ? CZoomButton::Right : CZoomButton::Left)
                                   : (shown ? CZoomButton::Down : CZoomButton::Up);
    m_button->SetDirection(d, m_images[d]);
}

BOOL CZoomCtrlWnd::OnEraseBkgnd(CDC*) {
    // Skips the background erase, as OnPaint fills the whole client area; erasing as well would
    // only add flicker.
    return TRUE;
}

void CZoomCtrlWnd::OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, RGB(28, 31, 38));
}

void CZoomCtrlWnd::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    // Size messages can arrive before the button has been created.
    if (m_button && m_button->GetSafeHwnd()) m_button->MoveWindow(GetButtonRect(), TRUE);
}

LRESULT CZoomCtrlWnd::OnButtonUp(WPARAM, LPARAM) {
    Toggle();
    return 0;
}

LRESULT CZoomCtrlWnd::OnStepChanged(WPARAM, LPARAM) {
    ShowDirection();
    Invalidate(FALSE);
    return 0;
}
