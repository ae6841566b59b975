#include "CWarnRemindWnd.h"

#include "CWarner.h"

#include <CWidgetSkin.h>
#include <WidgetMessages.h>
#include <XXXMS_MEMDC.h>

#include <tzwin/CPaintDC.h>
#include <tzwin/DialogTemplate.h>
#include <tzwin/Gdiplus.h>
#include <tzwin/ResourceScope.h>

#include <map>

IMPLEMENT_DYNAMIC(CWarnRemindWnd, CPopupWindow)

BEGIN_MESSAGE_MAP(CWarnRemindWnd, CPopupWindow)
ON_WM_PAINT()
ON_WM_TIMER()
ON_MESSAGE(SSWM_SSBUTTONEX_BUTTONDOWN, &CWarnRemindWnd::OnButtonDown)
END_MESSAGE_MAP()

namespace {

constexpr const char* kModule = "tzui";

UINT RegisteredTemplate(UINT id) {
    // 300 x 260 pixels.
    tzwin::RegisterEmptyDialogTemplate(kModule, CWarnRemindWnd::IDD, 200, 160,
                                       WS_POPUP | WS_VISIBLE);
    return id;
}

// The open reminders by id (UI thread only).
std::map<int, CWarnRemindWnd*>& OpenReminders() {
    static std::map<int, CWarnRemindWnd*> open;
    return open;
}

int NextId() {
    static int next = 0;
    return ++next;
}

}  // namespace

CWarnRemindWnd::CWarnRemindWnd() : CWarnRemindWnd(IDD, nullptr) {}

// The template is looked up in the module whose scope is active while the base is constructed.
CWarnRemindWnd::CWarnRemindWnd(UINT nIDTemplate, CWnd* pParent)
    : CPopupWindow((tzwin::ResourceScope(kModule), RegisteredTemplate(nIDTemplate)), pParent),
      m_id(NextId()) {}

CWarnRemindWnd::~CWarnRemindWnd() = default;

int CWarnRemindWnd::Open(const CString& line, CWnd* pParent) {
    auto* wnd = new CWarnRemindWnd();
    wnd->SetTipLine(line);
    const int id = wnd->GetId();
    OpenReminders()[id] = wnd;
    if (!wnd->Create(IDD, pParent)) {
        OpenReminders().erase(id);
        delete wnd;
        return 0;
    }
    wnd->ModifyStyleEx(0, WS_EX_TOPMOST | WS_EX_APPWINDOW);
    // Opened while a modal window disables the main one, the reminder takes input all the same:
    // the widget toolkit hands the owner's disabled state down to it.
    if (!wnd->IsWindowEnabled()) wnd->EnableWindow(TRUE);
    return id;
}

CWarnRemindWnd* CWarnRemindWnd::Find(int id) {
    auto it = OpenReminders().find(id);
    return it == OpenReminders().end() ? nullptr : it->second;
}

void CWarnRemindWnd::SetWarningRstInfo(const std::string& json) {
    m_strTip = CWarner::WarnTipLine(json);
}

int CWarnRemindWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CPopupWindow::OnCreate(lpCreateStruct) == -1) return -1;
    SetTitleText(L"金价提醒");
    m_pBtnView = std::make_unique<CTZButton>();
    m_pBtnView->Create(L"查看预警结果", WS_CHILD | WS_VISIBLE, CRect(), this, kViewId);
    m_pBtnView->SetIndex(kViewId);
    m_pBtnView->SetBackColor(0xF58F1A);
    m_pBtnView->SetPureButton(true, 0xF58F1A, 0xF58F1A, 0xF58F1A, 0xCCCCCC);
    m_pBtnView->SetPureTextColor(CWidgetSkin::kWhite, (COLORREF)-1, (COLORREF)-1,
                                 CWidgetSkin::kWhite);
    SetTimer(kCloseTimer, kCloseAfterMs);
    return 0;
}

BOOL CWarnRemindWnd::OnInitDialog() {
    CPopupWindow::OnInitDialog();
    ResetPos();
    return TRUE;
}

void CWarnRemindWnd::ResetPos() {
    if (m_placing) return;  // the move below sizes the window again
    m_placing = true;
    CRect client, work;
    GetClientRect(&client);
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    CRect wr;
    GetWindowRect(&wr);
    MoveWindow(work.right - client.Width(), work.bottom - client.Height(), wr.Width(), wr.Height());
    ShowWindow(SW_SHOW);
    Resize();
    m_placing = false;
}

void CWarnRemindWnd::Resize() {
    CRect rc;
    GetClientRect(&rc);
    m_ptText = CPoint(rc.left + 20, rc.top + GetTitleHeight() + 15);
    m_rcButton = CRect(rc.right - 100, rc.bottom - 35, rc.right - 10, rc.bottom - 10);
    if (m_pBtnView && m_pBtnView->m_hWnd) m_pBtnView->MoveWindow(&m_rcButton);
}

void CWarnRemindWnd::OnSize(UINT nType, int cx, int cy) {
    CPopupWindow::OnSize(nType, cx, cy);
    ResetPos();
}

void CWarnRemindWnd::OnPaint() {
    // A modal window that disables the main one repaints the windows it owns, and the toolkit
    // disables them with it, though they still read as enabled: the reminder takes input all the
    // same, as it did when it opened (enabling a window that is not disabled of its own costs
    // nothing and sends nothing).
    if (!(GetStyle() & WS_DISABLED)) EnableWindow(TRUE);
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    XXXMS_MEMDC mem(&dc, &rc);
    mem.FillSolidRect(&rc, 0xFFFFFF);
    CRect band(rc.left, rc.bottom - 46, rc.right, rc.bottom);
    mem.FillSolidRect(&band, 0xFAF3F0);
    DrawTipText(&mem);
}

void CWarnRemindWnd::DrawTipText(CDC* pDC) {
    if (m_strTip.IsEmpty()) return;
    const LOGFONTW lf = CWidgetSkin::FontStyle(0);
    Gdiplus::Graphics g(pDC->GetSafeHdc());
    Gdiplus::Font font(pDC->GetSafeHdc(), &lf);
    Gdiplus::SolidBrush brush(Gdiplus::Color(0xFF000000));
    g.DrawString(m_strTip.GetString(), -1, &font,
                 Gdiplus::PointF(static_cast<Gdiplus::REAL>(m_ptText.x),
                                 static_cast<Gdiplus::REAL>(m_ptText.y)),
                 &brush);
}

void CWarnRemindWnd::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == kCloseTimer) SendMessage(WM_COMMAND, IDCANCEL);
}

LRESULT CWarnRemindWnd::OnButtonDown(WPARAM, LPARAM lParam) {
    if (lParam != kViewId) return 0;
    SendMessage(WM_COMMAND, IDCANCEL);
    CWarner::AfxGetWarnManager().ShowWarningListWnd(false);
    return 1;
}

void CWarnRemindWnd::OnCancel() {
    DestroyWindow();
}

void CWarnRemindWnd::OnDestroy() {
    CPopupWindow::OnDestroy();
    KillTimer(kCloseTimer);
    if (m_pBtnView && m_pBtnView->m_hWnd) m_pBtnView->DestroyWindow();
    m_pBtnView.reset();
}

void CWarnRemindWnd::PostNcDestroy() {
    CPopupWindow::PostNcDestroy();
    OpenReminders().erase(m_id);
    CWarner::AfxGetWarnManager().SetCloseTipWnd(m_id);
    delete this;
}
