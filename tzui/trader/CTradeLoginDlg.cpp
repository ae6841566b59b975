/*
 * Runs the login form from its creation to its closing. OnCreate builds the controls and loads the
 * remembered names, Layout computes the rectangles, OnSize moves the child windows to them, and
 * OnPaint draws what is not a window: frames, icons, links and the status line. The button and
 * Enter both lead to DoLogin, which hands the texts to the login road; the road answers through
 * the view methods, and success comes back as a posted message that ends the dialog.
 * ShowPasswordPage swaps the form for the embedded page, and m_pageShown tells painting and mouse
 * handling which of the two is active.
 */
#include "CTradeLoginDlg.h"

#include <algorithm>

#include <tzwin/CPaintDC.h>
#include <tzwin/DialogTemplate.h>
#include <tzwin/ResourceScope.h>

#include "CCheckEx.h"
#include "CDropListPanel.h"
#include "CEditEx.h"
#include "CImageOpt.h"
#include "CProxySettingWnd.h"
#include "CTZButton.h"
#include "CTzCefBrowser.h"
#include "CUrlHandle.h"
#include "CWidgetSkin.h"
#include "GdiPlusText.h"
#include "TradeSkin.h"
#include "WidgetMessages.h"
#include "XXXMS_MEMDC.h"

#include "TraderMessages.h"
#include "TraderSeams.h"
#include "TraderTexts.h"
#include "TzCfg.h"

namespace {

constexpr COLORREF kBack = RGB(0xF9, 0xF9, 0xF9);
constexpr COLORREF kText = RGB(0x2F, 0x2F, 0x2F);
constexpr COLORREF kLink = RGB(0x15, 0x70, 0xCA);  // 0xCA7015
const wchar_t* const kPageFailed = L"找回密码页面未能打开，请检查网络后再试";

// The cross-hair dialog registers another template under the same id.
void RegisterTemplate() {
    // Called in the constructor's initializer ahead of the base class, so this id stands for this
    // template again each time a dialog is constructed. The size here is in dialog units; OnCreate
    // sets the final size in pixels.
    tzwin::RegisterEmptyDialogTemplate("tzui", CTradeLoginDlg::IDD, 292, 155,
                                       WS_POPUP | WS_CLIPCHILDREN);
}

COLORREF SkinColour(const char* key) {
    return TradeSkin::Color("TradeSystem", key);
}

LOGFONTW SkinFont(const char* key) {
    return TradeSkin::Font("TradeSystem", key);
}

void DrawLink(CDC* dc, const CString& text, const CRect& rc, const LOGFONTW& font, COLORREF c) {
    // Only the height and the face name of the font reach the drawing, so other fields of the
    // LOGFONT have no effect here. The status line and the page note are drawn through this
    // function too.
    DrawTextGdiPlus(text.GetString(), rc, font.lfHeight, font.lfFaceName, 0, 1, 400, dc, c);
}

}  // namespace

BEGIN_MESSAGE_MAP(CTradeLoginDlg, CPopupWindow)
ON_MESSAGE(WM_TRADELOGIN_SUCCESS, &CTradeLoginDlg::OnLoginSuccess)
ON_MESSAGE(WM_BROWSERBEFORENAVIGATE, &CTradeLoginDlg::OnBeforeNavigate)
ON_MESSAGE(SSWM_SSBUTTONEX_BUTTONUP, &CTradeLoginDlg::OnButtonUp)
ON_MESSAGE(SSWM_TITLEBAR_BUTTONUP, &CTradeLoginDlg::OnTitleButton)
ON_MESSAGE(SSWM_CHECKEX_CHANGE, &CTradeLoginDlg::OnRememberChange)
ON_MESSAGE(SSWM_EDITEX_SETFOCUS, &CTradeLoginDlg::OnEditFocus)
ON_MESSAGE(SSWM_EDITEX_KILLFOCUS, &CTradeLoginDlg::OnEditKillFocus)
ON_MESSAGE(SSWM_DROPLIST_SELCHANGE, &CTradeLoginDlg::OnDropSelect)
ON_MESSAGE(SSWM_EDITEX_PASTE, &CTradeLoginDlg::OnPaste)
ON_MESSAGE(WM_BROWSERTITLECHANGE, &CTradeLoginDlg::OnPageTitle)
ON_WM_TIMER()
END_MESSAGE_MAP()

CTradeLoginDlg::CTradeLoginDlg(CWnd*)
    : CPopupWindow((RegisterTemplate(), tzwin::ResourceScope("tzui"), IDD), nullptr) {}

CTradeLoginDlg::~CTradeLoginDlg() {
    // A login answer after the dialog is gone calls nothing (the road drops its callback).
    m_road.reset();
    // The list has one entry for each successful AddImage, so each reference is given back once,
    // even if the same picture was asked for twice.
    for (Gdiplus::Image* image : m_images) CImageOpt::DelImage(image);
}

// An image of the skin, held until the dialog is destroyed; null when the skin lacks it.
Gdiplus::Image* CTradeLoginDlg::Image(const char* relative) {
    std::string path = CWidgetSkin::ImagePath(relative);
    Gdiplus::Image* image = path.empty() ? nullptr : CImageOpt::AddImage(path);
    if (image) m_images.push_back(image);
    return image;
}

// Builds everything in a fixed order: colours and road, pictures, names, controls, then the size
// and the list items. A control whose window could not be created does not fail the dialog; later
// code tests pointers and window handles before using it.
int CTradeLoginDlg::OnCreate(LPCREATESTRUCT cs) {
    if (CPopupWindow::OnCreate(cs) == -1) return -1;
    LoadTradeSkinConfig();
    m_clrBack = kBack;
    TzCfg cfg;
    m_frameNormal = cfg.GetColor("clrBorderEditNor1");
    m_frameFocus = cfg.GetColor("clrBorderEditHot1");
    m_road = std::make_unique<CTradeLoginRoad>(this);

    m_bannerPic.Load(Image("img0\\pic.png"));
    m_userPic.Load(Image("img0\\user.png"));
    m_lockPic.Load(Image("img0\\lock.png"));
    Gdiplus::Image* arrow = Image("img0\\Down_arrow_TradeLogin.png");
    // The height is kept because Layout sizes the drop button by it. Without the image 20 is used,
    // which leaves room for the text arrow.
    m_arrowHeight = arrow ? (int)arrow->GetHeight() : 20;

    TradeUserInfo info;
    cfg.GetTradeUserInfo(info);
    // The stored list is walked backwards, so its last entry comes first: A, B, C becomes C, B, A,
    // and index 0 is C.
    for (auto it = info.HistoryNameList.rbegin(); it != info.HistoryNameList.rend(); ++it)
        m_names.push_back(tztrader::Utf8ToCString(*it));

    LOGFONTW hintFont = CWidgetSkin::FontStyle(2);
    hintFont.lfWeight = 400;
    m_dropList = std::make_unique<CDropListPanel>();
    if (m_dropList->Create(this)) {
        m_dropList->SetBorderClr(SkinColour("DropDownListBorder"));
        m_dropList->SetItemClr(SkinColour("DropDownListNormal"), SkinColour("DropDownListSel"));
        m_dropList->SetTextClr(SkinColour("DropDownListTxtNormal"),
                               SkinColour("DropDownListTxtSel"));
        m_dropList->SetItemHight(TradeSkin::Int("TradeSystem", "DropDownListItemHight"));
        m_dropList->SetFont(SkinFont("NormalFont"));
    }

    m_browser = std::make_unique<CTzCefBrowser>();
    m_browser->SetMainURL(CUrlHandle::callHtmlTypeDeal);
    // Created without WS_VISIBLE and with an empty rectangle, so the page stays hidden until
    // ShowPasswordPage. On failure the pointer is cleared, and that function then shows the
    // failure note instead of waiting for a page.
    if (!m_browser->Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 0, 0), this, kBrowserId))
        m_browser.reset();

    // Returns null when the window cannot be created, so a non-null edit had a window when it was
    // built. The index equals the child id, which lets the handlers compare a notification's
    // number with the same constants.
    auto makeEdit = [&](UINT id, WORD type, const wchar_t* hint) {
        auto edit = std::make_unique<CEditEx>();
        edit->SetExType(type);
        edit->SetFatherBackColor(RGB(255, 255, 255));
        edit->SetBkGndColor(RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255));
        if (!edit->Create(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP, CRect(), this, id))
            return std::unique_ptr<CEditEx>();
        edit->m_clrText = kText;
        // The edit draws no border because OnPaint draws a wider frame that also encloses the
        // icon.
        edit->SetDrawBorder(false);
        edit->SetFont(SkinFont("NormalFont"));
        edit->SetDefaultTextFont(hintFont, RGB(0xAA, 0xAA, 0xAA));
        edit->SetDefaultString(hint);
        edit->SetIndex((int)id);
        return edit;
    };
    m_account = makeEdit(kAccountId, EDITEX_TYPE_DIGIT, L"请输入交易账户");
    m_password = makeEdit(kPasswordId, EDITEX_TYPE_PASSWORD, L"请输入交易密码");
    if (m_password) m_password->SetPswReplacedChar(L'*');

    m_remember = std::make_unique<CCheckEx>();
    if (m_remember->Create(this, kRememberId)) {
        m_remember->SetIndex(kRememberId);
        m_remember->SetBkColorEx(kBack);
        m_remember->SetImageEx(Image("img0\\checkbox\\Checkbox_nor.png"),
                               Image("img0\\checkbox\\Checkbox_down.png"));
        m_remember->SetString(L"记住账号");
        // The links' face and size, not their underline: a check box is no link.
        LOGFONTW label = SkinFont("ForgetTxtFont");
        label.lfUnderline = 0;
        m_remember->SetFont(label);
        m_remember->m_clrText = kText;
        m_remember->SetValue(info.IsRemember ? 1 : 0);
        m_remember->ShowWindow(SW_SHOW);
    }

    m_login = std::make_unique<CTZButton>();
    if (m_login->Create(WS_CHILD | WS_VISIBLE, CRect(), this, kLoginId)) {
        m_login->SetIndex(kLoginId);
        m_login->SetPureButton(true, SkinColour("LoginBtnBkNomal"), SkinColour("LoginBtnBkHover"),
                               SkinColour("LoginBtnBkPress"), RGB(0xCC, 0xCC, 0xCC));
        m_login->SetBackColor(kBack);
        m_login->SetPureTextColor(SkinColour("LoginBtnTxt"));
        m_login->SetButtonText(L"登 录");
        m_login->SetFont(SkinFont("LoginFont"));
    }

    // The proxy button sits in the title bar; the proxy and the drop button show a text where
    // the skin lacks their images.
    m_proxy = std::make_unique<CTZButton>();
    // The button is a child of the title bar, so it is placed with SetBtnRc instead of MoveWindow,
    // and its press is handled in OnTitleButton rather than OnButtonUp.
    GetTitleBar()->AddBtn(kProxyId, m_proxy.get());
    if (m_proxy->Create(WS_CHILD | WS_VISIBLE, CRect(), GetTitleBar(), kProxyId)) {
        Gdiplus::Image* normal = Image("img0\\TradeProxySetting\\proxysettingNor.png");
        m_proxy->SetImageList(normal, Image("img0\\TradeProxySetting\\proxysettingHover.png"),
                              Image("img0\\TradeProxySetting\\proxysettingClick.png"),
                              Image("img0\\TradeProxySetting\\proxysettingDisable.png"));
        m_proxy->SetBackColor(CWidgetSkin::kPopupTitle);
        m_proxy->SetPureTextColor(kText, kText, kText, RGB(0xAA, 0xAA, 0xAA));
        m_proxy->SetButtonText(normal ? CString() : CString(L"代理设置"));
        m_proxy->SetFont(SkinFont("NormalFont"));
        m_proxy->SetIndex(kProxyId);
    }

    m_drop = std::make_unique<CTZButton>();
    if (m_drop->Create(WS_CHILD | WS_VISIBLE, CRect(), this, kDropId)) {
        m_drop->SetIndex(kDropId);
        // One picture serves all four states and counts as a single cache reference, because it
        // was loaded once above.
        m_drop->SetImageList(arrow, arrow, arrow, arrow);
        m_drop->SetBackColor(RGB(0xFF, 0xFF, 0xFF));
        m_drop->SetPureTextColor(kText);
        m_drop->SetButtonText(arrow ? CString() : CString(L"▼"));
    }

    // Done after the controls are created, because the WM_SIZE this causes is what moves them into
    // place. Resizing earlier would find null pointers and leave them at their empty rectangles.
    SetWindowPos((const CWnd*)nullptr, 0, 0, 454, 284, SWP_NOMOVE | SWP_NOZORDER);
    Layout();
    SetTitleText(L"交易端登录");
    SetWindowText(L"交易端登录");
    if (m_dropList && m_dropList->GetSafeHwnd()) {
        // Items are added in the order of m_names, so a selected row can be used directly as an
        // index in OnDropSelect. Keep the two lists in step.
        for (const CString& name : m_names) m_dropList->AddItem(name);
        if (!m_names.empty()) m_dropList->SetCurSel(0);
    }
    return 0;
}

BOOL CTradeLoginDlg::OnInitDialog() {
    CPopupWindow::OnInitDialog();
    // With a remembered account filled in, the password is what is left to type.
    if (m_names.empty() || !m_password || !m_password->GetSafeHwnd()) return TRUE;
    m_password->SetFocus();
    // FALSE tells the dialog manager that the focus has been set here; TRUE would let it move the
    // focus to its own default control.
    return FALSE;
}

void CTradeLoginDlg::Layout() {
    const int H = GetTitleHeight();
    CRect rc;
    GetClientRect(&rc);
    const int R = rc.right, B = rc.bottom, a = m_arrowHeight;
    m_banner = CRect(30, H + 30, 123, H + 122);
    m_accountFrame = CRect(134, H + 31, 342, H + 71);
    m_userIcon = CRect(134, H + 36, 164, H + 66);
    // The drop button stands inside the account frame, clear of its border and rounded
    // corners (the arrow image is scaled down to fit when it is larger).
    const int drop = std::min(a > 0 ? a : 34, 34);
    m_dropRect = CRect(342 - 3 - drop, H + 34, 342 - 3, H + 34 + drop);
    // The edit ends where the button begins, so a larger arrow narrows the edit and the two never
    // overlap.
    m_accountRect = CRect(164, H + 41, m_dropRect.left, H + 67);
    m_dropListRect = CRect(134, H + 67, 343, H + 162);
    m_openLink = CRect(352, H + 41, R, H + 67);
    m_passwordFrame = CRect(134, H + 83, 342, H + 121);
    m_lockIcon = CRect(134, H + 88, 164, H + 118);
    m_passwordRect = CRect(164, H + 93, 339, H + 117);  // clear of the frame's right edge
    m_forgetLink = CRect(352, H + 93, R, H + 117);
    m_rememberRect = CRect(134, H + 142, 254, H + 160);
    m_loginRect = CRect(134, H + 170, 284, H + 210);
    m_statusRect = CRect(134, H + 211, R, H + 231);
    m_proxyRect = CRect(R - 120, (H - 24) / 2, R - 50, (H - 24) / 2 + 24);
    // The page leaves a line at the foot for its state and the way back to the form.
    m_browserRect = CRect(0, H, R, B - kPageFoot);
    m_pageNoteRect = CRect(16, B - kPageFoot, R - 100, B);
    m_backLink = CRect(R - 90, B - kPageFoot, R - 16, B);
}

void CTradeLoginDlg::OnSize(UINT type, int cx, int cy) {
    CPopupWindow::OnSize(type, cx, cy);
    Layout();
    const struct {
        CWnd* wnd;
        const CRect* rc;
    } places[] = {{m_account.get(), &m_accountRect},   {m_password.get(), &m_passwordRect},
                  {m_remember.get(), &m_rememberRect}, {m_login.get(), &m_loginRect},
                  {m_drop.get(), &m_dropRect},         {m_browser.get(), &m_browserRect}};
    // WM_SIZE can arrive while OnCreate is still running, so entries without a window are skipped.
    // The browser is moved even while hidden, and so has its place when it is shown.
    for (const auto& p : places)
        if (p.wnd && p.wnd->GetSafeHwnd()) p.wnd->MoveWindow(p.rc, TRUE);
    if (m_proxy && m_proxy->GetSafeHwnd()) GetTitleBar()->SetBtnRc(kProxyId, m_proxyRect);
}

void CTradeLoginDlg::SetStatusText(const CString& text) {
    // Stored even without a window; the next paint then shows it.
    m_status = text;
    if (GetSafeHwnd()) InvalidateRect(&m_statusRect, FALSE);
}

void CTradeLoginDlg::EnableInputs(bool enable) {
    // The flag is needed besides the disabled controls: Enter reaches DoLogin through OnOK without
    // the button, and the links are painted areas whose hover state reads it. The check box and
    // the drop button are not switched here.
    m_enabled = enable;
    for (CWnd* w : {static_cast<CWnd*>(m_account.get()), static_cast<CWnd*>(m_password.get())})
        if (w && w->GetSafeHwnd()) w->EnableWindow(enable);
    for (CTZButton* b : {m_login.get(), m_proxy.get()})
        if (b && b->GetSafeHwnd()) b->EnableButton(enable);
}

bool CTradeLoginDlg::RememberChecked() {
    return m_remember && m_remember->GetValue() == 1;
}

void CTradeLoginDlg::OnLoginSucceeded() {
    // Posted rather than ending the dialog directly, so the road's call returns before the dialog
    // begins to close.
    PostMessage(WM_TRADELOGIN_SUCCESS, 0, 0);
}

LRESULT CTradeLoginDlg::OnLoginSuccess(WPARAM, LPARAM) {
    EndDialog(IDOK);
    return 0;
}

void CTradeLoginDlg::DoLogin() {
    // Enter can arrive while the inputs are disabled or after the road is gone; both cases end
    // here without a login.
    if (!m_enabled || !m_road || !m_account || !m_password) return;
    CString account = m_account->GetText();
    CString password = m_password->GetOriginalPsw();
    // The road overwrites its copy; once the login is sent the edit forgets the password too. A
    // login refused before anything was sent leaves it for the user to correct the account.
    if (m_road->DoLogin(account, password)) m_password->SetInputString(CString());
}

LRESULT CTradeLoginDlg::OnButtonUp(WPARAM, LPARAM lParam) {
    if (lParam == kLoginId) {
        DoLogin();
    } else if (lParam == kDropId && m_dropList && m_dropList->GetSafeHwnd() &&
               !m_dropList->IsListVisible()) {
        m_dropList->ShowListWnd(m_dropListRect);
    }
    return 0;
}

LRESULT CTradeLoginDlg::OnTitleButton(WPARAM, LPARAM lParam) {
    if (lParam == kProxyId) OpenProxySettings();
    return 0;
}

void CTradeLoginDlg::OpenProxySettings() {
    // The scope lasts until the function returns, so it covers DoModal, where the dialog's
    // template is looked up. DoModal blocks, and its result is not used.
    tzwin::ResourceScope scope("tzui");
    CProxySettingWnd proxy(CProxySettingWnd::IDD, this);
    proxy.SetTitleText(L"代理设置");
    proxy.DoModal();
}

LRESULT CTradeLoginDlg::OnRememberChange(WPARAM, LPARAM lParam) {
    if (lParam != kRememberId) return 0;
    TzCfg cfg;
    TradeUserInfo info;
    // Reads the whole record first and changes one field, so writing it back keeps the remembered
    // names. The choice is saved at once, not at the next login.
    cfg.GetTradeUserInfo(info);
    info.IsRemember = RememberChecked();
    cfg.SetTradeUserInfo(info);
    return 0;
}

LRESULT CTradeLoginDlg::OnEditFocus(WPARAM, LPARAM lParam) {
    if (lParam == kAccountId) m_accountFocus = true;
    if (lParam == kPasswordId) m_passwordFocus = true;
    Invalidate(FALSE);
    return 0;
}

LRESULT CTradeLoginDlg::OnEditKillFocus(WPARAM wParam, LPARAM) {
    // Here the edit is told by its window handle in wParam, whereas OnEditFocus goes by the number
    // in lParam. The flags choose the frame colour in OnPaint.
    HWND from = (HWND)wParam;
    if (m_account && from == m_account->GetSafeHwnd()) m_accountFocus = false;
    if (m_password && from == m_password->GetSafeHwnd()) m_passwordFocus = false;
    Invalidate(FALSE);
    return 0;
}

LRESULT CTradeLoginDlg::OnDropSelect(WPARAM wParam, LPARAM) {
    // WPARAM is unsigned, so this one test also refuses a -1, which arrives as a huge number. With
    // three names only 0, 1 and 2 pass.
    if (wParam < m_names.size() && m_account) {
        m_account->SetInputString(m_names[wParam]);
        InvalidateRect(&m_accountFrame, FALSE);
    }
    return 0;
}

LRESULT CTradeLoginDlg::OnPaste(WPARAM, LPARAM) {
    return PasteAnswer();
}

LRESULT CTradeLoginDlg::PasteAnswer() {
    std::string text;
    // A clipboard that cannot be read as text counts as refused, the same answer as for text that
    // fails the check below.
    if (!GetTraderSeams().ui->ClipboardText(&text)) return 1;
    return tztrader::IsNumericText(2, text) ? 0 : 1;
}

void CTradeLoginDlg::ShowPasswordPage(bool show) {
    // Tested once for both uses: the window to show, and the choice between the waiting note and
    // the failure note.
    const bool browser = m_browser && m_browser->GetSafeHwnd();
    for (CWnd* w : {static_cast<CWnd*>(m_account.get()), static_cast<CWnd*>(m_password.get()),
                    static_cast<CWnd*>(m_remember.get()), static_cast<CWnd*>(m_login.get()),
                    static_cast<CWnd*>(m_drop.get())})
        if (w && w->GetSafeHwnd()) w->ShowWindow(show ? SW_HIDE : SW_SHOW);
    if (browser) m_browser->ShowWindow(show ? SW_SHOW : SW_HIDE);
    m_pageShown = show;
    // Stopped on each switch, so a wait begun by an earlier visit cannot put its failure note on a
    // later one. Opening the page again before it has named itself starts a new full wait of 10
    // seconds.
    KillTimer(kPageTimer);
    // Until the page names itself it has not loaded; after a while without it the user is told
    // so (and "返回登录" is always there). Without a browser the page cannot load at all.
    if (show && !m_pageTitled) {
        m_pageNote = browser ? L"正在打开找回密码页面…" : kPageFailed;
        if (browser) SetTimer(kPageTimer, kPageWaitMs);
    }
    Invalidate(FALSE);
}

LRESULT CTradeLoginDlg::OnPageTitle(WPARAM, LPARAM) {
    // Stays true for the life of the dialog, so later visits show neither note nor timer. A title
    // that arrives after the wait has run out still clears the failure note.
    m_pageTitled = true;
    KillTimer(kPageTimer);
    m_pageNote.Empty();
    if (m_pageShown) InvalidateRect(&m_pageNoteRect, FALSE);
    return 0;
}

void CTradeLoginDlg::OnTimer(UINT_PTR id) {
    if (id != kPageTimer) return CPopupWindow::OnTimer(id);
    // A window timer repeats until it is killed; this one must fire once.
    KillTimer(kPageTimer);
    m_pageNote = kPageFailed;
    InvalidateRect(&m_pageNoteRect, FALSE);
}

LRESULT CTradeLoginDlg::OnBeforeNavigate(WPARAM wParam, LPARAM) {
    const wchar_t* address = reinterpret_cast<const wchar_t*>(wParam);
    // 0 lets the navigation go on, which is also the answer for a null address. Only the form's
    // own link switches the view back and is cancelled with 1.
    if (!address || !tztrader::IsDealLoginLink(address)) return 0;
    ShowPasswordPage(false);
    return 1;
}

void CTradeLoginDlg::OnLButtonUp(UINT flags, CPoint point) {
    CPopupWindow::OnLButtonUp(flags, point);
    // A click in the dialog clears the last status text, whether or not it hits a link.
    m_status.Empty();
    InvalidateRect(&m_statusRect, FALSE);
    // The form's link rectangles stay set while the page is shown, so the view must be checked
    // first; otherwise a click there could trigger a link that is not drawn.
    if (m_pageShown) {
        if (m_backLink.PtInRect(point)) ShowPasswordPage(false);
    } else if (m_forgetLink.PtInRect(point))
        ShowPasswordPage(true);
    else if (m_openLink.PtInRect(point))
        CUrlHandle::ShowWebWithDefaultBrowser(CUrlHandle::openCardVrsFromVelmarin, "", "");
}

void CTradeLoginDlg::OnMouseMove(UINT flags, CPoint point) {
    bool open = m_enabled && !m_pageShown && m_openLink.PtInRect(point);
    bool forget = m_enabled && !m_pageShown && !open && m_forgetLink.PtInRect(point);
    // The new state is compared with the stored one before it is saved, so a link is repainted
    // only when the pointer enters or leaves it. Saving first would hide the change.
    if (open != m_openHover) InvalidateRect(&m_openLink, FALSE);
    if (forget != m_forgetHover) InvalidateRect(&m_forgetLink, FALSE);
    m_openHover = open;
    m_forgetHover = forget;
    // Moving onto a link closes an open name list.
    if ((open || forget) && m_dropList && m_dropList->IsListVisible()) m_dropList->HideListWnd();
    CPopupWindow::OnMouseMove(flags, point);
}

void CTradeLoginDlg::OnDestroy() {
    // The road goes first, so that a late answer cannot reach controls whose windows are being
    // destroyed below. The control objects themselves live on until the destructor.
    m_road.reset();
    CPopupWindow::OnDestroy();
    for (CWnd* w : {static_cast<CWnd*>(m_account.get()), static_cast<CWnd*>(m_password.get()),
                    static_cast<CWnd*>(m_remember.get()), static_cast<CWnd*>(m_login.get()),
                    static_cast<CWnd*>(m_drop.get()), static_cast<CWnd*>(m_proxy.get()),
                    static_cast<CWnd*>(m_browser.get()), static_cast<CWnd*>(m_dropList.get())})
        if (w && w->GetSafeHwnd()) w->DestroyWindow();
}

void CTradeLoginDlg::OnPaint() {
    CPaintDC paint(this);
    CRect rc;
    GetClientRect(&rc);
    XXXMS_MEMDC dc(&paint, &rc);
    // OnEraseBkgnd paints nothing, so this fill has to cover the whole client area.
    dc.FillSolidRect(&rc, kBack);
    if (m_pageShown) {
        const LOGFONTW font = SkinFont("ForgetTxtFont");
        DrawLink(&dc, m_pageNote, m_pageNoteRect, SkinFont("LoginToolTipTxtFont"),
                 SkinColour("LoginToolTipTxt"));
        DrawLink(&dc, L"返回登录", m_backLink, font, kLink);
        // Nothing of the form is drawn in the page view, where its controls are hidden as well.
        return;
    }
    m_bannerPic.Render(&dc, m_banner, FALSE);
    {
        // The block ends the Graphics object before the links and icons are drawn, so it no longer
        // holds the device context they use.
        Gdiplus::Graphics g(dc.GetSafeHdc());
        g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        const struct {
            const CRect* frame;
            bool focus;
        } frames[] = {{&m_accountFrame, m_accountFocus}, {&m_passwordFrame, m_passwordFocus}};
        for (const auto& f : frames) {
            COLORREF c = f.focus ? m_frameFocus : m_frameNormal;
            // A GDI+ outline includes its end coordinate, hence the 1 taken off: the account frame
            // is 208 wide from x 134, and a width of 207 puts its right line at 341, the last
            // pixel inside. The white fill starts one pixel further in and leaves that line
            // visible.
            CImageOpt::DrawRoundRectange(g, CWidgetSkin::ToGdi(c), f.frame->left, f.frame->top,
                                         f.frame->Width() - 1, f.frame->Height() - 1, 3, 3);
            CImageOpt::FillRoundRectangle(g, CWidgetSkin::ToGdi(RGB(255, 255, 255)),
                                          f.frame->left + 1, f.frame->top + 1, f.frame->Width() - 2,
                                          f.frame->Height() - 2, 3, 3);
        }
    }
    const LOGFONTW linkFont = SkinFont("ForgetTxtFont");
    const COLORREF hot = SkinColour("ForgetTxtClrHot");
    DrawLink(&dc, L"立即开户", m_openLink, linkFont, m_openHover ? hot : kLink);
    DrawLink(&dc, L"忘记密码", m_forgetLink, linkFont, m_forgetHover ? hot : kLink);
    DrawLink(&dc, m_status, m_statusRect, SkinFont("LoginToolTipTxtFont"),
             SkinColour("LoginToolTipTxt"));
    // Drawn after the frames, whose white fill would otherwise cover the icons lying inside them.
    m_userPic.Render(&dc, m_userIcon, TRUE);
    m_lockPic.Render(&dc, m_lockIcon, TRUE);
}
