/*
 * Lets the user choose between ending the program and hiding it, and whether to be asked again.
 * OnCreate builds the boxes and buttons and then fills them from the stored choice; until OK is
 * pressed, the boxes themselves hold the edited state. OnCheckButtonDown keeps the two radios from
 * being on together, and OnTZButtonUp either saves and closes or just closes. Resize forces the
 * window to one fixed size, whatever size it is given.
 */
#include "CExitTypeSet.h"

#include "ExitTypeCfg.h"

#include <CImageOpt.h>
#include <CWidgetSkin.h>
#include <WidgetMessages.h>
#include <XXXMS_MEMDC.h>

#include <TzCfg.h>

#include <tzwin/CPaintDC.h>
#include <tzwin/DialogTemplate.h>
#include <tzwin/ResourceScope.h>

IMPLEMENT_DYNAMIC(CExitTypeSet, CPopupWindow)

BEGIN_MESSAGE_MAP(CExitTypeSet, CPopupWindow)
ON_WM_PAINT()
ON_MESSAGE(SSWM_CHECKEX_CHANGE, &CExitTypeSet::OnCheckButtonDown)
ON_MESSAGE(SSWM_SSBUTTONEX_BUTTONUP, &CExitTypeSet::OnTZButtonUp)
END_MESSAGE_MAP()

namespace {

constexpr const char* kModule = "tzui";
constexpr int kWidth = 330;
constexpr int kBodyHeight = 206;

// The empty template is registered under IDD whatever id is passed, and the id goes back unchanged
// to the base constructor.
UINT RegisteredTemplate(UINT id) {
    // 330 x 266 pixels; Resize fits the height to the title bar.
    tzwin::RegisterEmptyDialogTemplate(kModule, CExitTypeSet::IDD, 220, 164,
                                       WS_POPUP | WS_BORDER | WS_SYSMENU);
    return id;
}

}  // namespace

// Delegates, so that the template is registered in one place for both constructors.
CExitTypeSet::CExitTypeSet() : CExitTypeSet(IDD, nullptr) {}

// The template is looked up in the module whose scope is active while the base is constructed.
CExitTypeSet::CExitTypeSet(UINT nIDTemplate, CWnd* pParent)
    : CPopupWindow((tzwin::ResourceScope(kModule), RegisteredTemplate(nIDTemplate)), pParent) {}

CExitTypeSet::~CExitTypeSet() = default;

CString CExitTypeSet::GetModeFilePath() {
    return CString(TzCfg::BaseDirectory().c_str());
}

void CExitTypeSet::PreSubclassWindow() {
    // The popup has a fixed size, so the maximize box is taken away before the base class sees the
    // window's style.
    ModifyStyle(WS_MAXIMIZEBOX, 0);
    CPopupWindow::PreSubclassWindow();
}

// The pointers stay owned by the popup and are null before OnCreate and after OnDestroy, so
// callers should test them and not keep them.
CCheckEx* CExitTypeSet::GetCheck(UINT id) {
    switch (id) {
        case kExit:
            return m_exit.get();
        case kTray:
            return m_tray.get();
        case kNoAlert:
            return m_noAlert.get();
        default:
            return nullptr;
    }
}

CTZButton* CExitTypeSet::GetButton(UINT id) {
    return id == kOk ? m_ok.get() : id == kCancel ? m_cancel.get() : nullptr;
}

int CExitTypeSet::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CPopupWindow::OnCreate(lpCreateStruct) == -1) return -1;
    SetTitleText(L"退出方式设置");
    const LOGFONTW font = CWidgetSkin::FontStyle(3);
    // Both radios share the first two images and the check box uses the other two. They are kept
    // as members because they must outlive the boxes; OnDestroy deletes them.
    m_radioOn = CWidgetSkin::SkinImage("img0/radio/Radio_down.png");
    m_radioOff = CWidgetSkin::SkinImage("img0/radio/Radio_nor.png");
    m_checkOn = CWidgetSkin::SkinImage("img0/checkbox/Checkbox_down.png");
    m_checkOff = CWidgetSkin::SkinImage("img0/checkbox/Checkbox_nor.png");

    auto makeCheck = [&](std::unique_ptr<CCheckEx>& box, UINT id, const wchar_t* label,
                         bool radio) {
        box = std::make_unique<CCheckEx>();
        box->Create(this, id);
        // The index equals the control id, the value that OnCheckButtonDown compares with lParam.
        box->SetIndex(static_cast<int>(id));
        box->SetBkColorEx(kBack);
        box->SetImageEx(radio ? m_radioOff : m_checkOff, radio ? m_radioOn : m_checkOn);
        box->SetFont(font);
        box->SetString(label);
        box->ShowWindow(SW_SHOW);
    };
    makeCheck(m_exit, kExit, L"退出程序", true);
    makeCheck(m_tray, kTray, L"隐藏到任务栏通知区域,不退出程序", true);
    makeCheck(m_noAlert, kNoAlert, L"退出时不再提示", false);

    m_cancel = std::make_unique<CTZButton>();
    // Created with an empty rectangle, like the OK button below; Resize gives both their places.
    m_cancel->Create(L"取消", WS_CHILD | WS_VISIBLE, CRect(), this, kCancel);
    m_cancel->SetIndex(kCancel);
    m_cancel->SetPureButton(true, CWidgetSkin::kWhite, kAccent, kAccent, kGrey);
    m_cancel->SetBackColor(kAccent);
    m_cancel->SetPureTextColor(kAccent, CWidgetSkin::kWhite, (COLORREF)-1, kAccent);
    m_cancel->SetBorder(1, kAccent);

    m_ok = std::make_unique<CTZButton>();
    m_ok->Create(L"确定", WS_CHILD | WS_VISIBLE, CRect(), this, kOk);
    m_ok->SetIndex(kOk);
    m_ok->SetPureButton(true, kAccent, RGB(46, 163, 255), RGB(6, 123, 255), kGrey);
    m_ok->SetBackColor(kBack);
    m_ok->SetPureTextColor(CWidgetSkin::kWhite, (COLORREF)-1, (COLORREF)-1, CWidgetSkin::kWhite);

    // Comes last because SetCtrlValueByCfg skips controls that do not exist yet; called earlier,
    // it would leave boxes without their stored state.
    SetCtrlValueByCfg();
    return 0;
}

// Overwrites whatever is ticked with the stored choice, so calling it on an open popup drops
// unsaved clicks.
void CExitTypeSet::SetCtrlValueByCfg() {
    const ExitTypeChoice c = ReadExitTypeCfg();
    if (m_exit) m_exit->SetValue(c.exitProgram ? 1 : 0);
    if (m_tray) m_tray->SetValue(c.hideToTray ? 1 : 0);
    if (m_noAlert) m_noAlert->SetValue(c.noAlert ? 1 : 0);
}

// Takes the choice from the boxes and writes all three values together. A box that does not exist
// counts as off, so a call without a window would store three times false.
void CExitTypeSet::SavaCfg() {
    ExitTypeChoice c;
    c.exitProgram = m_exit && m_exit->GetValue() == 1;
    c.hideToTray = m_tray && m_tray->GetValue() == 1;
    c.noAlert = m_noAlert && m_noAlert->GetValue() == 1;
    SaveExitTypeCfg(c);  // a failed write keeps the values in the running key store
}

void CExitTypeSet::OnSize(UINT nType, int cx, int cy) {
    CPopupWindow::OnSize(nType, cx, cy);
    Resize();
}

// Fits the window to the title bar's height plus the body, then places the controls. With a title
// of 30 the height is 236, and on a 1920 x 1080 screen the window goes to (795, 422).
void CExitTypeSet::Resize() {
    if (m_resizing) return;  // the move below sizes the window again
    m_resizing = true;
    const int h = GetTitleHeight() + kBodyHeight;
    CRect wr;
    GetWindowRect(&wr);
    // Moves only when the size is wrong. Without this test each size message would centre the
    // window again, even after the user had dragged it.
    if (wr.Width() != kWidth || wr.Height() != h)
        MoveWindow((GetSystemMetrics(SM_CXSCREEN) - kWidth) / 2,
                   (GetSystemMetrics(SM_CYSCREEN) - h) / 2, kWidth, h);
    // Read after the move, since the controls need the final client width.
    CRect rc;
    GetClientRect(&rc);
    const int w = rc.Width();
    // The boxes reach to the right edge to leave room for their labels. The vertical positions are
    // fixed and do not follow the title height.
    if (m_exit) m_exit->MoveWindow(CRect(40, 82, w, 98));
    if (m_tray) m_tray->MoveWindow(CRect(40, 111, w, 127));
    if (m_noAlert) m_noAlert->MoveWindow(CRect(28, 156, w, 172));
    if (m_ok) m_ok->MoveWindow(CRect(170, 192, 234, 223));
    if (m_cancel) m_cancel->MoveWindow(CRect(247, 192, 311, 223));
    m_resizing = false;
}

void CExitTypeSet::OnDestroy() {
    CPopupWindow::OnDestroy();
    // The boxes are destroyed before the images further down, because they were given pointers to
    // them.
    for (auto* box : {&m_tray, &m_exit, &m_noAlert}) {
        if (*box && (*box)->m_hWnd) (*box)->DestroyWindow();
        box->reset();
    }
    for (auto* button : {&m_cancel, &m_ok}) {
        if (*button && (*button)->m_hWnd) (*button)->DestroyWindow();
        button->reset();
    }
    for (Gdiplus::Image** image : {&m_radioOn, &m_radioOff, &m_checkOn, &m_checkOff}) {
        if (*image) CImageOpt::DelImage(*image);
        *image = nullptr;
    }
}

void CExitTypeSet::OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    XXXMS_MEMDC mem(&dc, &rc);
    mem.FillSolidRect(&rc, kBack);
    LOGFONTW font = CWidgetSkin::FontStyle(3);
    // Sets normal weight for the heading, whatever weight the skin's font style brings.
    font.lfWeight = 400;
    // The heading stands in from the window's edge like the check box under it; the choices
    // are indented below it.
    CWidgetSkin::DrawLabel(&mem, L"点击关闭按钮:", font, CWidgetSkin::kBlack,
                           CRect(28, 52, rc.right, 73), DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

LRESULT CExitTypeSet::OnCheckButtonDown(WPARAM, LPARAM lParam) {
    // The click toggled the box itself; only the other radio is cleared, whatever the new state.
    if (lParam == kTray && m_exit) m_exit->SetValue(0);
    // A click on the "no alert" box matches neither test, so it leaves the radios alone.
    if (lParam == kExit && m_tray) m_tray->SetValue(0);
    return 1;
}

LRESULT CExitTypeSet::OnTZButtonUp(WPARAM, LPARAM lParam) {
    if (lParam == kCancel) {
        OnCancel();
    } else if (lParam == kOk) {
        // Saved before OnOK, as the values are read from the boxes and these are gone once the
        // window is destroyed. Cancel takes the other branch and writes nothing.
        SavaCfg();
        OnOK();
    }
    return 1;
}
