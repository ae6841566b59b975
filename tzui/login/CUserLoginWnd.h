// CUserLoginWnd: the modal user login window (template 2006 of tzui, 460 x 460): account and
// password with "记住密码", the login button, the guest link, the sign-up and forgot-password
// links, the WeChat and Weibo logins and the proxy settings. Every failure shows in the one-line
// tip under the login button. DoModal ends with IDOK once a login succeeded (the stored user
// record, TzCfg::GetUserInfo, then holds it, and Outcome() tells which kind), IDCANCEL when closed.
//
// Threads: every handler runs on the UI thread. The answers of the data centre (account login)
// and of the external login's worker only push what they carry into the window's mailboxes, whose
// first answer of a batch posts a message to the window; the window takes them on the UI thread.
// Once the window is destroyed the mailboxes are closed and the answers dropped, so a late answer
// never reaches a dead window.
#pragma once

#include "CThirdLoginManager.h"

#include <CCheckEx.h>
#include <CEditEx.h>
#include <CTZButton.h>

#include <TzCfg.h>

#include <tzwin/CDialog.h>

#include <functional>
#include <memory>
#include <string>

#include "CMarketAnswer.h"
#include "base.pb.h"
#include "user.pb.h"

class CDataCenter;

class CUserLoginWnd : public CDialog {
public:
    enum { IDD = 2006 };
    enum : UINT {
        kClose = 1000,
        kMinimise = 1001,
        kAccount = 1002,
        kPassword = 1003,
        kRemember = 1004,
        kLogin = 1005,
        kWeChat = 1006,
        kWeibo = 1007,
        kQq = 1008,
        kProxy = 1009,
    };
    enum : UINT { kLoginTimer = 1, kThirdTimer = 2 };
    static constexpr UINT WM_USERLOGIN_SUCCESS = WM_USER + 10014;  // 11038
    static constexpr int kLoginTimeoutMs = 15000;
    static constexpr int kThirdTimeoutMs = 90000;

    enum class Outcome { None, Account, Guest, External };

    // Every caller passes IDD and no parent.
    explicit CUserLoginWnd(UINT nIDTemplate = IDD, CWnd* pParent = nullptr);
    ~CUserLoginWnd() override;

    // How the dialog ended with IDOK (None until then).
    Outcome GetOutcome() const { return m_outcome; }
    // The token of the last account login.
    const CString& GetToken() const { return m_token; }
    // The tip line as shown.
    const CString& GetTip() const { return m_tip; }
    bool IsInputEnabled() const { return m_enabled; }
    // Whether the password of an attempt is still held (only while its answer is awaited).
    bool HoldsPassword() const { return !m_sentPassword.empty(); }

    CEditEx* GetEdit(UINT id);
    CTZButton* GetButton(UINT id);
    CCheckEx* GetRememberBox() { return m_remember.get(); }
    // Element rectangles of the drawn links and icons, for hit tests.
    CRect GuestRect() const { return m_rcGuest; }
    CRect SignUpRect() const { return m_rcSignUp; }
    CRect ForgetRect() const { return m_rcForget; }
    CRect WeChatRect() const { return m_rcWeChat; }
    CRect WeiboRect() const { return m_rcWeibo; }
    CRect QqRect() const { return m_rcQq; }
    CRect AccountPanel() const { return m_rcAccountPanel; }

    // The external-login manager (its configuration and browser opener), set before DoModal.
    void SetThirdLoginManager(std::unique_ptr<CThirdLoginManager> manager);
    // Opens an address in the user's browser (default: CUrlHandle's opener).
    void SetUrlOpener(std::function<bool(const std::wstring&)> opener);
    // Runs the sign-up page and answers the user name it reported (GBK), empty for none
    // (default: the browser popup of template 2004).
    void SetSignUpRunner(std::function<std::string(CWnd*)> runner);

    void NotifyAll();
    void RspThirdpartyLogin(TUserInfo user, bool ok, CString message);
    bool GetMessageFromCenter(std::string target, std::string params);

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    virtual void ReqLogin(const tzproto::UserLoginReq& req);
    virtual void RspLogin(int reqId, const CMarketAnswer& answer);

    bool ProcessPcLogin();
    bool ProcessWxLogin();
    bool ProcessWbLogin();
    bool ProcessQqLogin();
    bool ProcessThirdparty(const CString& kind);
    bool ProcessTouristLogin();
    bool ProcessSignUp();
    bool ProcessForgetPsw();
    bool ProcessProxySetting();
    bool CheckConStatus();
    void ShowTipInfo(bool show);
    void EnableAllChildWnd(bool enable);
    bool ReadUserInfoFromCfg(CString& account, CString& password);
    void WriteCfg(const tzproto::UserLoginRsp& rsp);
    static std::string GetCurrTimeStr();
    void CalcChildElemArea();
    void LoadElemImage();
    void DrawVrsLogoAndBk(CDC* pDC);
    void DrawEditArea(CDC* pDC);
    void DrawAllText(CDC* pDC);
    void DrawTipInfoImage(CDC* pDC);
    void DrawString(CDC* pDC, const CString& text, COLORREF colour, const CRect& rect, int height,
                    int hAlign, int vAlign);

    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnMouseHover(UINT nFlags, CPoint point) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    LRESULT OnCustomButtonUp(WPARAM wParam, LPARAM lParam);
    LRESULT OnLoginSuccess(WPARAM wParam, LPARAM lParam);
    LRESULT OnEditKillFocuse(WPARAM wParam, LPARAM lParam);
    LRESULT OnEditGetFocuse(WPARAM wParam, LPARAM lParam);
    LRESULT OnCheckBoxChange(WPARAM wParam, LPARAM lParam);
    LRESULT OnLoginReply(WPARAM wParam, LPARAM lParam);
    LRESULT OnThirdReply(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    struct Inbox;
    void SetTip(const CString& tip);
    void RepaintTip();
    std::unique_ptr<CTZButton> MakeButton(UINT id, const wchar_t* caption);

    CDataCenter* m_dataCenter = nullptr;
    std::unique_ptr<CThirdLoginManager> m_third;
    std::function<bool(const std::wstring&)> m_openUrl;
    std::function<std::string(CWnd*)> m_signUp;
    std::shared_ptr<Inbox> m_inbox;

    std::unique_ptr<CTZButton> m_close, m_minimise, m_login, m_proxy;
    std::unique_ptr<CEditEx> m_account, m_password;
    std::unique_ptr<CCheckEx> m_remember;
    Gdiplus::Image* m_imgLogo = nullptr;
    Gdiplus::Image* m_imgBack = nullptr;
    Gdiplus::Image* m_imgNotice = nullptr;
    Gdiplus::Image* m_imgUser = nullptr;
    Gdiplus::Image* m_imgLock = nullptr;
    Gdiplus::Image* m_imgWeChat = nullptr;
    Gdiplus::Image* m_imgWeibo = nullptr;

    CString m_tip;
    CString m_token;
    std::string m_sentAccount, m_sentPassword;  // of the login waiting for its answer
    bool m_rememberFlag = false;
    bool m_hoverGuest = false, m_hoverForget = false, m_hoverSignUp = false;
    bool m_enabled = true;
    bool m_focusAccount = false, m_focusPassword = false;
    bool m_mouseDown = false;
    bool m_registered = false;
    bool m_sizing = false;
    Outcome m_outcome = Outcome::None;
    Outcome m_pending = Outcome::None;  // what the next WM_USERLOGIN_SUCCESS completes

    CRect m_rcLogo, m_rcMinimise, m_rcClose, m_rcAccountPanel, m_rcUserIcon, m_rcAccount,
        m_rcSignUp, m_rcPasswordPanel, m_rcLockIcon, m_rcPassword, m_rcForget, m_rcRemember,
        m_rcRememberText, m_rcGuest, m_rcLogin, m_rcTip, m_rcTipIcon, m_rcOther, m_rcWeChat,
        m_rcWeibo, m_rcQq, m_rcProxy;
};
