// CTradeLoginDlg: the modal trade login dialog (template 2007 of tzui, 454 x 284 pixels) in the
// program's popup frame: the account edit with the drop list of remembered names, the password
// edit, "记住账号", the login button, the proxy button in the title bar, the status line and the
// two links ("立即开户" in the default browser, "忘记密码" in the embedded page, which returns to
// the form through the own link "dealLogin"). It ends with IDOK only after the trade server
// accepted the login (CTradeLoginRoad), always on the UI thread.
//
// Threads: the UI thread only. Ownership: the dialog owns its controls and pictures; the images
// come from the shared cache and are given back when the dialog is destroyed.
#pragma once

#include <memory>
#include <vector>

#include "CPopupWindow.h"
#include "CTZPicture.h"

#include "CTradeLoginRoad.h"

class CCheckEx;
class CDropListPanel;
class CEditEx;
class CTZButton;
class CTzCefBrowser;

class CTradeLoginDlg : public CPopupWindow, public ITradeLoginView {
public:
    static constexpr UINT IDD = 2007;
    static constexpr int kTitleHeight = 35;
    enum : UINT {
        kAccountId = 1002,
        kPasswordId = 1003,
        kRememberId = 1004,
        kLoginId = 1005,
        kDropId = 1006,
        kProxyId = 1007,
        kBrowserId = 1011,
    };

    // The parent is not used: the dialog is always a popup of its own.
    explicit CTradeLoginDlg(CWnd* parent = nullptr);
    ~CTradeLoginDlg() override;

    // ITradeLoginView
    void SetStatusText(const CString& text) override;
    void EnableInputs(bool enable) override;
    bool RememberChecked() override;
    void OnLoginSucceeded() override;

    const CString& StatusText() const { return m_status; }
    const std::vector<CString>& RememberedNames() const { return m_names; }
    CEditEx* AccountEdit() const { return m_account.get(); }
    CEditEx* PasswordEdit() const { return m_password.get(); }
    CCheckEx* RememberBox() const { return m_remember.get(); }
    CTZButton* LoginButton() const { return m_login.get(); }
    CTZButton* ProxyButton() const { return m_proxy.get(); }
    CDropListPanel* DropList() const { return m_dropList.get(); }
    CTzCefBrowser* Browser() const { return m_browser.get(); }
    CRect LoginButtonRect() const { return m_loginRect; }
    CRect ForgetLinkRect() const { return m_forgetLink; }
    CRect OpenLinkRect() const { return m_openLink; }
    // True while the "忘记密码" page is shown in place of the form.
    bool ShowsPasswordPage() const { return m_pageShown; }
    // The page view's foot: what it says of the page, and the way back to the form.
    const CString& PageNote() const { return m_pageNote; }
    CRect BackLinkRect() const { return m_backLink; }
    CRect DropButtonRect() const { return m_dropRect; }
    CRect AccountFrameRect() const { return m_accountFrame; }
    CRect PasswordFrameRect() const { return m_passwordFrame; }
    CRect RememberRect() const { return m_rememberRect; }
    static constexpr UINT_PTR kPageTimer = 1;
    static constexpr UINT kPageWaitMs = 10000;
    static constexpr int kPageFoot = 30;
    bool InputsEnabled() const { return m_enabled; }

    // The page's own link back to the form: 1 cancels the navigation.
    LRESULT OnBeforeNavigate(WPARAM wParam, LPARAM lParam);
    // The paste filter: 0 lets a paste of digits happen.
    static LRESULT PasteAnswer();

    // The login button and Enter: the login road.
    void DoLogin();

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    BOOL OnInitDialog() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnOK() override { DoLogin(); }
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnDestroy() override;
    void OnTimer(UINT_PTR id) override;
    LRESULT OnPageTitle(WPARAM, LPARAM);
    LRESULT OnLoginSuccess(WPARAM, LPARAM);
    LRESULT OnButtonUp(WPARAM wParam, LPARAM lParam);
    LRESULT OnTitleButton(WPARAM wParam, LPARAM lParam);
    LRESULT OnRememberChange(WPARAM wParam, LPARAM lParam);
    LRESULT OnEditFocus(WPARAM wParam, LPARAM lParam);
    LRESULT OnEditKillFocus(WPARAM wParam, LPARAM lParam);
    LRESULT OnDropSelect(WPARAM wParam, LPARAM lParam);
    LRESULT OnPaste(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void Layout();
    void ShowPasswordPage(bool show);
    void OpenProxySettings();
    Gdiplus::Image* Image(const char* relative);

    std::unique_ptr<CTradeLoginRoad> m_road;
    std::unique_ptr<CEditEx> m_account, m_password;
    std::unique_ptr<CCheckEx> m_remember;
    std::unique_ptr<CTZButton> m_login, m_drop, m_proxy;
    std::unique_ptr<CDropListPanel> m_dropList;
    std::unique_ptr<CTzCefBrowser> m_browser;
    CTZPicture m_bannerPic, m_userPic, m_lockPic;
    std::vector<Gdiplus::Image*> m_images;  // cache references held while the dialog lives
    std::vector<CString> m_names;           // most recent first
    bool m_enabled = true;
    bool m_accountFocus = false, m_passwordFocus = false;
    bool m_openHover = false, m_forgetHover = false;
    bool m_pageShown = false;
    bool m_pageTitled = false;  // the page has named itself: it loaded
    CString m_pageNote;
    int m_arrowHeight = 0;
    COLORREF m_frameNormal = 0, m_frameFocus = 0;
    CString m_status;
    CRect m_banner, m_accountFrame, m_userIcon, m_accountRect, m_dropRect, m_dropListRect,
        m_openLink, m_passwordFrame, m_lockIcon, m_passwordRect, m_forgetLink, m_rememberRect,
        m_loginRect, m_statusRect, m_proxyRect, m_browserRect, m_pageNoteRect, m_backLink;
};
