#include "CTradeLoginDlg.h"

#include <mutex>

#include <tzwin/CPaintDC.h>
#include <tzwin/DialogTemplate.h>
#include <tzwin/ResourceScope.h>

#include "CUrlHandle.h"
#include "ITzBrowserHost.h"
#include "TraderMessages.h"
#include "TraderSeams.h"
#include "TraderTexts.h"
#include "TzCfg.h"

namespace {

void RegisterTemplate() {
    static std::once_flag once;
    std::call_once(once, [] {
        tzwin::DialogTemplate t;
        t.cx = 292;
        t.cy = 155;
        t.style = WS_POPUP | WS_CLIPCHILDREN;
        t.caption = L"交易端登录";
        tzwin::RegisterDialogTemplate("tzui", CTradeLoginDlg::IDD, t);
    });
}

}  // namespace

BEGIN_MESSAGE_MAP(CTradeLoginDlg, CDialog)
ON_MESSAGE(WM_TRADELOGIN_SUCCESS, &CTradeLoginDlg::OnLoginSuccess)
ON_MESSAGE(WM_BROWSERBEFORENAVIGATE, &CTradeLoginDlg::OnBeforeNavigate)
END_MESSAGE_MAP()

CTradeLoginDlg::CTradeLoginDlg(CWnd*)
    : CDialog((RegisterTemplate(), tzwin::ResourceScope("tzui"), IDD), nullptr) {}

CTradeLoginDlg::~CTradeLoginDlg() = default;

BOOL CTradeLoginDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_road = std::make_unique<CTradeLoginRoad>(this);
    SetWindowPos((const CWnd*)nullptr, 0, 0, 454, 284, SWP_NOMOVE | SWP_NOZORDER);
    Layout();
    TzCfg cfg;
    TradeUserInfo info;
    cfg.GetTradeUserInfo(info);
    m_remember = info.IsRemember;
    for (auto it = info.HistoryNameList.rbegin(); it != info.HistoryNameList.rend(); ++it)
        m_names.push_back(tztrader::Utf8ToCString(*it));
    m_account.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_NUMBER, CRect(), this, 1002);
    m_password.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_PASSWORD, CRect(), this, 1003);
    m_password.SetPasswordChar(L'*');
    m_account.MoveWindow(164, kTitleHeight + 41, 342 - 164, 26);
    m_password.MoveWindow(164, kTitleHeight + 93, 342 - 164, 24);
    if (!m_names.empty()) m_account.SetWindowText(m_names.front());
    SetWindowText(L"交易端登录");
    return TRUE;
}

void CTradeLoginDlg::Layout() {
    const int H = kTitleHeight;
    CRect rc;
    GetClientRect(&rc);
    const int R = rc.right;
    m_banner = CRect(30, H + 30, 123, H + 122);
    m_accountFrame = CRect(134, H + 31, 342, H + 71);
    m_openLink = CRect(352, H + 41, R, H + 67);
    m_passwordFrame = CRect(134, H + 83, 342, H + 121);
    m_forgetLink = CRect(352, H + 93, R, H + 117);
    m_rememberRect = CRect(134, H + 142, 254, H + 160);
    m_loginRect = CRect(134, H + 170, 284, H + 210);
    m_statusRect = CRect(134, H + 211, R, H + 231);
}

void CTradeLoginDlg::SetStatusText(const CString& text) {
    m_status = text;
    if (GetSafeHwnd()) InvalidateRect(&m_statusRect, FALSE);
}

void CTradeLoginDlg::EnableInputs(bool enable) {
    m_enabled = enable;
    if (m_account.GetSafeHwnd()) m_account.EnableWindow(enable);
    if (m_password.GetSafeHwnd()) m_password.EnableWindow(enable);
    if (GetSafeHwnd()) InvalidateRect(&m_loginRect, FALSE);
}

void CTradeLoginDlg::OnLoginSucceeded() {
    PostMessage(WM_TRADELOGIN_SUCCESS, 0, 0);
}

LRESULT CTradeLoginDlg::OnLoginSuccess(WPARAM, LPARAM) {
    EndDialog(IDOK);
    return 0;
}

void CTradeLoginDlg::DoLogin() {
    if (!m_enabled || !m_road) return;
    CString account, password;
    m_account.GetWindowText(account);
    m_password.GetWindowText(password);
    m_road->DoLogin(account, password);
    // The typed password does not outlive the request built from it.
    m_password.SetWindowText(L"");
}

LRESULT CTradeLoginDlg::OnBeforeNavigate(WPARAM wParam, LPARAM) {
    const wchar_t* address = reinterpret_cast<const wchar_t*>(wParam);
    return address && tztrader::IsDealLoginLink(address) ? 1 : 0;
}

LRESULT CTradeLoginDlg::PasteAnswer() {
    std::string text;
    if (!GetTraderSeams().ui->ClipboardText(&text)) return 1;
    return tztrader::IsNumericText(2, text) ? 0 : 1;
}

void CTradeLoginDlg::OnLButtonUp(UINT flags, CPoint point) {
    CDialog::OnLButtonUp(flags, point);
    m_status.Empty();
    InvalidateRect(&m_statusRect, FALSE);
    if (m_rememberRect.PtInRect(point)) {
        m_remember = !m_remember;
        TzCfg cfg;
        TradeUserInfo info;
        cfg.GetTradeUserInfo(info);
        info.IsRemember = m_remember;
        cfg.SetTradeUserInfo(info);
        InvalidateRect(&m_rememberRect, FALSE);
    } else if (m_loginRect.PtInRect(point)) {
        DoLogin();
    } else if (m_openLink.PtInRect(point)) {
        CUrlHandle::ShowWebWithDefaultBrowser(CUrlHandle::openCardVrsFromVelmarin, "", "");
    }
}

void CTradeLoginDlg::OnDestroy() {
    m_road.reset();
    CDialog::OnDestroy();
}

void CTradeLoginDlg::OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, RGB(0xF9, 0xF9, 0xF9));
    dc.FillSolidRect(0, 0, rc.Width(), kTitleHeight, RGB(0x2F, 0x3A, 0x4C));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(255, 255, 255));
    CRect title(12, 0, rc.right, kTitleHeight);
    dc.DrawText(CString(L"交易端登录"), &title, DT_LEFT | DT_VCENTER | DT_SINGLELINE);

    dc.FillSolidRect(&m_banner, RGB(0xE8, 0xB8, 0x4A));
    CRect mark = m_banner;
    dc.SetTextColor(RGB(255, 255, 255));
    dc.DrawText(CString(L"交易"), &mark, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    for (const CRect* frame : {&m_accountFrame, &m_passwordFrame}) {
        dc.FillSolidRect(frame, RGB(0xCC, 0xCC, 0xCC));
        CRect inner = *frame;
        inner.DeflateRect(1, 1);
        dc.FillSolidRect(&inner, RGB(255, 255, 255));
    }
    const UINT left = DT_LEFT | DT_VCENTER | DT_SINGLELINE;
    dc.SetTextColor(RGB(0x15, 0x70, 0xCA));  // 0xCA7015
    dc.DrawText(CString(L"立即开户"), &m_openLink, left);
    dc.DrawText(CString(L"忘记密码"), &m_forgetLink, left);
    dc.SetTextColor(RGB(0xE0, 0x40, 0x40));
    dc.DrawText(m_status, &m_statusRect, left);

    CRect box(m_rememberRect.left, m_rememberRect.top + 2, m_rememberRect.left + 14,
              m_rememberRect.top + 16);
    dc.FillSolidRect(&box, RGB(0x99, 0x99, 0x99));
    box.DeflateRect(1, 1);
    dc.FillSolidRect(&box, m_remember ? RGB(0xFF, 0x99, 0x33) : RGB(255, 255, 255));
    CRect label(m_rememberRect.left + 20, m_rememberRect.top, m_rememberRect.right,
                m_rememberRect.bottom);
    dc.SetTextColor(RGB(0x2F, 0x2F, 0x2F));
    dc.DrawText(CString(L"记住账号"), &label, left);

    dc.FillSolidRect(&m_loginRect, m_enabled ? RGB(0xFF, 0x99, 0x33) : RGB(0xCC, 0xCC, 0xCC));
    dc.SetTextColor(RGB(255, 255, 255));
    dc.DrawText(CString(L"登 录"), &m_loginRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}
