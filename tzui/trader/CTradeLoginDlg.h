// CTradeLoginDlg: the modal trade login dialog (template 2007 of tzui, 454 x 284 pixels): the
// account with the remembered names, the password, "记住账号", the login button, the status
// line and the two links. It ends with IDOK only after the trade server accepted the login
// (CTradeLoginRoad), always on the UI thread.
//
// Stand-ins until the custom controls arrive: the two edits are the platform's edit control (the
// password one in password mode), the remember box, the login button and the title bar are
// drawn by the dialog itself; the drop list of remembered names, the proxy button and the
// embedded "忘记密码" page wait for CDropListPanel, CTitleBar and the browser control.
#pragma once

#include <memory>
#include <vector>

#include <tzwin/CDialog.h>
#include <tzwin/CEdit.h>

#include "CTradeLoginRoad.h"

class CTradeLoginDlg : public CDialog, public ITradeLoginView {
public:
    static constexpr UINT IDD = 2007;
    static constexpr int kTitleHeight = 35;

    explicit CTradeLoginDlg(CWnd* parent = nullptr);
    ~CTradeLoginDlg() override;

    // ITradeLoginView
    void SetStatusText(const CString& text) override;
    void EnableInputs(bool enable) override;
    bool RememberChecked() override { return m_remember; }
    void OnLoginSucceeded() override;

    const CString& StatusText() const { return m_status; }
    const std::vector<CString>& RememberedNames() const { return m_names; }
    CEdit* AccountEdit() { return &m_account; }
    CEdit* PasswordEdit() { return &m_password; }
    CRect LoginButtonRect() const { return m_loginRect; }
    CRect RememberRect() const { return m_rememberRect; }
    // The page's own link back to the form: 1 cancels the navigation.
    LRESULT OnBeforeNavigate(WPARAM wParam, LPARAM lParam);
    // The paste filter: 0 lets a paste of digits happen.
    static LRESULT PasteAnswer();

    // The login button and Enter: the login road.
    void DoLogin();

protected:
    BOOL OnInitDialog() override;
    void OnOK() override { DoLogin(); }
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnDestroy() override;
    LRESULT OnLoginSuccess(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    void Layout();

    std::unique_ptr<CTradeLoginRoad> m_road;
    CEdit m_account, m_password;
    std::vector<CString> m_names;  // most recent first
    bool m_remember = true;
    bool m_enabled = true;
    CString m_status;
    CRect m_accountFrame, m_passwordFrame, m_banner, m_openLink, m_forgetLink, m_rememberRect,
        m_loginRect, m_statusRect;
};
