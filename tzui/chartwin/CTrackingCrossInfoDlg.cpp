/*
 * Shows the values under a chart's cross-hair in a small floating dialog that holds a K-line item
 * and a minute item in the same place, one visible at a time. Charts drive it with commands whose
 * Status opens, refreshes or closes it. The commands carry no values: bar, minute, contract and
 * period are read from shared globals, which must be set before the command is sent. The close
 * button works the other way and tells the chart to drop its cross-hair.
 */
#include "CTrackingCrossInfoDlg.h"

#include "CCmdCenter.h"
#include "CImageOpt.h"
#include "CWidgetSkin.h"
#include "CTZButton.h"
#include "CUrlParameter.h"
#include "ChartColors.h"
#include "ChartCrossInfo.h"
#include "InfoLayoutRegistry.h"
#include "TzCfg.h"
#include "TzGlobal.h"
#include "TzGlobalKey.h"
#include "WidgetMessages.h"
#include "XXXMS_MEMDC.h"

namespace {

constexpr int kCloseButtonId = 1002;

// No system border: the dialog paints its own one-pixel frame. The trade login dialog registers
// another template under the same id.
void RegisterTemplate() {
    // Runs inside the constructor's base initialiser, so the template is in place before CDialog
    // looks for it. The size given here lasts only until SizeForLayout sets the real one.
    tzwin::RegisterEmptyDialogTemplate("tzui", CTrackingCrossInfoDlg::IDD, 319, 199,
                                       WS_POPUP | WS_SYSMENU, 9);
}

std::string CurObjId() {
    return TzGlobal::GetInstance()->GetStr(GlobalKeyQuoteCurObjID());
}

std::string CurKlinePeriod() {
    return TzGlobal::GetInstance()->GetStr(GlobalKeyQuoteCurKlinePreiod());
}

}  // namespace

BEGIN_MESSAGE_MAP(CTrackingCrossInfoDlg, CDialog)
ON_MESSAGE(SSWM_SSBUTTONEX_BUTTONDOWN, &CTrackingCrossInfoDlg::OnSswmSsbuttonexButtondown)
END_MESSAGE_MAP()

// The template is taken from the module whose scope is active while the base is constructed.
CTrackingCrossInfoDlg::CTrackingCrossInfoDlg(UINT nIDTemplate, CWnd* pParent)
    : CDialog((RegisterTemplate(), tzwin::ResourceScope("tzui"), nIDTemplate), pParent) {
    TzCfg cfg;
    m_clrBorder = cfg.GetColor("L1");
    m_clrBack = GetChartColorBg8();
    // Registered for the object's whole life, so a command can come before the window exists;
    // GetMessageFromCenter turns it down then. The destructor unregisters only if this succeeded.
    m_bRegistered = CCmdCenter::getInstance()->Register(
        "tracecrossinfoDlg", [this](std::string target, std::string params) {
            return GetMessageFromCenter(std::move(target), std::move(params));
        });
}

CTrackingCrossInfoDlg::~CTrackingCrossInfoDlg() {
    if (m_bRegistered) CCmdCenter::getInstance()->UnRegister("tracecrossinfoDlg");
    // OnDestroy empties this list, so images are released here only when that did not happen.
    for (Gdiplus::Image* img : m_vecImages) CImageOpt::DelImage(img);
}

int CTrackingCrossInfoDlg::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CDialog::OnCreate(lpCreateStruct) == -1) return -1;
    SetWindowText(L"CTrackingCrossInfoDlg");
    // Both items are created without WS_VISIBLE and stay hidden until an Open command picks one.
    m_pKlineInfo = std::make_unique<CQuoteKlineInfoWnd>();
    m_pKlineInfo->Create(nullptr, L"m_pQuoteKlineInfoWnd", WS_CHILD | WS_CLIPCHILDREN, CRect(),
                         this, 1000);
    m_pMinInfo = std::make_unique<CQuoteMinInfoWnd>();
    m_pMinInfo->Create(nullptr, L"m_pQuoteMinInfoWnd", WS_CHILD | WS_CLIPCHILDREN, CRect(), this,
                       1001);
    TzCfg cfg;
    const TImgIcon icon = cfg.GetTzNewImgIcon(static_cast<EmImgIcon>(13));
    // The order is normal, light, press, disabled. A missing path still adds a null entry, so the
    // later images keep their positions.
    for (const std::string* path : {&icon.normal, &icon.light, &icon.press, &icon.disabled})
        m_vecImages.push_back(path->empty() ? nullptr
                                            : CImageOpt::AddImage(CWidgetSkin::ImagePath(*path)));
    m_pCloseBtn = std::make_unique<CTZButton>();
    m_pCloseBtn->Create(L"", WS_CHILD | WS_VISIBLE, CRect(), this, kCloseButtonId);
    m_pCloseBtn->SetImageList(m_vecImages);
    m_pCloseBtn->SetBackColor(m_clrBack);
    if (!m_vecImages[0]) m_pCloseBtn->SetButtonText(L"×");  // a skin without the icon
    m_pCloseBtn->SetIndex(kCloseButtonId);
    return 0;
}

// The button goes before the images are released, because it was handed pointers to them.
void CTrackingCrossInfoDlg::OnDestroy() {
    for (CWnd* w :
         std::initializer_list<CWnd*>{m_pKlineInfo.get(), m_pMinInfo.get(), m_pCloseBtn.get()})
        if (w && w->GetSafeHwnd()) w->DestroyWindow();
    for (Gdiplus::Image* img : m_vecImages) CImageOpt::DelImage(img);
    m_vecImages.clear();
    CDialog::OnDestroy();
}

// Returns the area inside the painted one-pixel frame: a client area of 80 by 112 gives 1, 1, 79,
// 111. Code that needs the full area, such as OnPaint, calls the CWnd version.
void CTrackingCrossInfoDlg::GetClientRect(LPRECT rect) const {
    CWnd::GetClientRect(rect);
    rect->left += 1;
    rect->top += 1;
    rect->right -= 1;
    rect->bottom -= 1;
}

void CTrackingCrossInfoDlg::OnSize(UINT nType, int cx, int cy) {
    CDialog::OnSize(nType, cx, cy);
    CRect in;
    GetClientRect(&in);
    // Both items get the same rectangle, since one of them is hidden. The 12 pixels above it hold
    // the close button at the right and leave the rest of the strip for dragging.
    CRect items(in.left, in.top + 12, in.right, in.bottom);
    if (m_pKlineInfo && m_pKlineInfo->GetSafeHwnd()) m_pKlineInfo->MoveWindow(&items, TRUE);
    if (m_pMinInfo && m_pMinInfo->GetSafeHwnd()) m_pMinInfo->MoveWindow(&items, TRUE);
    CRect close(in.right - 12, in.top, in.right, in.top + 12);
    if (m_pCloseBtn && m_pCloseBtn->GetSafeHwnd()) m_pCloseBtn->MoveWindow(&close, TRUE);
}

// Reports the background as erased, because OnPaint fills the whole client area itself; a separate
// erase would flicker.
BOOL CTrackingCrossInfoDlg::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void CTrackingCrossInfoDlg::OnPaint() {
    CPaintDC dc(this);
    CRect c;
    CWnd::GetClientRect(&c);
    XXXMS_MEMDC mem(&dc, c);
    mem.FillSolidRect(&c, m_clrBorder);
    c.DeflateRect(1, 1);
    mem.FillSolidRect(&c, m_clrBack);
}

void CTrackingCrossInfoDlg::OnLButtonDown(UINT nFlags, CPoint point) {
    // The dialog has no caption, so a press on its own area is passed on as a caption press.
    PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
    CDialog::OnLButtonDown(nFlags, point);
}

// Keeps the top left corner and the width of 80, and adds the 12-pixel button strip to the
// layout's height: 90 gives 102. An unknown layout counts as 0 and leaves only the strip. The size
// changes without activating the dialog, so the keyboard stays with the chart.
void CTrackingCrossInfoDlg::SizeForLayout(int layoutId, const std::string& condition) {
    auto layout = InfoLayoutRegistry::GetInstance().Find(layoutId);
    const int height = layout ? layout->GetByCondition(condition) : 0;
    CRect w;
    GetWindowRect(&w);
    SetWindowPos(static_cast<const CWnd*>(nullptr), w.left, w.top, 80, height + 12,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void CTrackingCrossInfoDlg::OpenWithItem(CWnd* shown, CWnd* hidden, int layoutId,
                                         const std::string& condition) {
    // A visible dialog keeps its item and height, so opening the other kind takes effect only
    // after it has been hidden. The caller still passes on the new values.
    if (IsWindowVisible()) return;
    ShowWindow(SW_SHOWNA);
    hidden->ShowWindow(SW_HIDE);
    shown->ShowWindow(SW_SHOW);
    SizeForLayout(layoutId, condition);
}

bool CTrackingCrossInfoDlg::GetMessageFromCenter(std::string target, std::string params) {
    if (target != "tracecrossinfoDlg" || !GetSafeHwnd()) return false;
    CUrlParameter p(params, true, false);
    std::string status, type;
    // Status is required. DataType may be missing: it matters only for Open, where an unknown type
    // opens nothing though the command still counts as handled.
    if (!p.GetString("Status", status)) return false;
    p.GetString("DataType", type);
    if (status == "Close") {
        m_bKlineShown = false;
        ShowWindow(SW_HIDE);
    } else if (status == "Open") {
        if (type == "KLine") {
            // The K-line item paints the variant of the current period, so the dialog takes that
            // variant's height (a minute period has a row for the time of day).
            OpenWithItem(m_pKlineInfo.get(), m_pMinInfo.get(), 1, CurKlinePeriod());
            SetKlineInfo(CurObjId());
            m_bKlineShown = true;
        } else if (type == "MinLine") {
            OpenWithItem(m_pMinInfo.get(), m_pKlineInfo.get(), 2, CurObjId());
            SetMinInfo(CurObjId());
        }
    } else if (m_bKlineShown) {
        // A status other than Open or Close refreshes the K-line item. The period may have changed
        // since the last command, so the height is worked out again before the values are set.
        SizeForLayout(1, CurKlinePeriod());
        SetKlineInfo(CurObjId());
    }
    return true;
}

void CTrackingCrossInfoDlg::SetKlineInfo(const std::string& contract) {
    KlineInfo info;
    // The null tests come first because FromBars takes the shared bar by dereference. If there is
    // no bar or it yields no info, the item keeps its previous values.
    if (m_pKlineInfo && CrossInfoBar && KlineInfo::FromBars(*CrossInfoBar, contract, &info))
        m_pKlineInfo->SetKlineInfo(info);
}

void CTrackingCrossInfoDlg::SetMinInfo(const std::string& contract) {
    MinuteInfo info;
    // Follows the same rule as SetKlineInfo, with the shared minute as the source.
    if (m_pMinInfo && CrossInfoMinute && MinuteInfo::FromMinutes(*CrossInfoMinute, contract, &info))
        m_pMinInfo->SetMinuteInfo(info);
}

LRESULT CTrackingCrossInfoDlg::OnSswmSsbuttonexButtondown(WPARAM, LPARAM) {
    // The visible item tells which chart to notify. This must come before the dialog is hidden,
    // because IsWindowVisible is false for a child of a hidden window and no command would be
    // sent.
    if (m_pKlineInfo && m_pKlineInfo->IsWindowVisible()) {
        std::string cmd = "klineWnd?Event=tracecrossHide";
        CCmdCenter::getInstance()->SendCmdToWnd(cmd);
    }
    if (m_pMinInfo && m_pMinInfo->IsWindowVisible()) {
        std::string cmd = "quoteMinWnd?Event=tracecrossHide";
        CCmdCenter::getInstance()->SendCmdToWnd(cmd);
    }
    ShowWindow(SW_HIDE);
    return 0;
}
