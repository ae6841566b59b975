/*
 * Runs a fixed-size modal login dialog that ends with one of three outcomes: account, guest or
 * external login. Child controls report through custom messages, while the links and
 * external-login marks are painted and hit-tested by rectangle. Account and external attempts give
 * their callback a weak reference to a shared mailbox; the callback pushes its result there and a
 * posted message lets the window handle it on its own thread. A success is written to the
 * configuration first, then a second posted message fixes the outcome, notifies other windows and
 * ends the dialog. Guest login finishes within the click, and a timer bounds each of the two
 * waiting states.
 */
#include "CUserLoginWnd.h"

#include "SecureWipe.h"

#include "CProxySettingWnd.h"
#include <ReadableColour.h>
#include "UserLoginRecord.h"

#include <CCefPopupWnd.h>
#include <CDataCenter.h>
#include <CDataStorage.h>
#include <CImageOpt.h>
#include <CWidgetSkin.h>
#include <WidgetMessages.h>
#include <XXXMS_MEMDC.h>

#include <CCmdCenter.h>
#include <CLog.h>
#include <CUrlHandle.h>
#include <CUrlParameter.h>

#include <base.pb.h>
#include <msgid.pb.h>

#include <tzbase/CodePage.h>
#include <tzwin/CPaintDC.h>
#include <tzwin/CRgn.h>
#include <tzwin/DialogTemplate.h>
#include <tzwin/CMailbox.h>
#include <tzwin/ResourceScope.h>

#include <ctime>

// The last two entries repeat the values of kLoginReplyMsg and kThirdReplyMsg, declared further
// down. The mailboxes are opened with those constants, so changing a number in one place alone
// would leave replies unhandled.
BEGIN_MESSAGE_MAP(CUserLoginWnd, CDialog)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_MOUSEHOVER()
ON_WM_TIMER()
ON_MESSAGE(SSWM_SSBUTTONEX_BUTTONUP, &CUserLoginWnd::OnCustomButtonUp)
ON_MESSAGE(CUserLoginWnd::WM_USERLOGIN_SUCCESS, &CUserLoginWnd::OnLoginSuccess)
ON_MESSAGE(SSWM_EDITEX_KILLFOCUS, &CUserLoginWnd::OnEditKillFocuse)
ON_MESSAGE(SSWM_EDITEX_SETFOCUS, &CUserLoginWnd::OnEditGetFocuse)
ON_MESSAGE(SSWM_CHECKEX_CHANGE, &CUserLoginWnd::OnCheckBoxChange)
ON_MESSAGE(WM_USER + 10015, &CUserLoginWnd::OnLoginReply)
ON_MESSAGE(WM_USER + 10016, &CUserLoginWnd::OnThirdReply)
END_MESSAGE_MAP()

namespace {

constexpr const char* kModule = "tzui";
constexpr UINT kLoginReplyMsg = WM_USER + 10015;
constexpr UINT kThirdReplyMsg = WM_USER + 10016;
// Client width and height in pixels. The rectangles in CalcChildElemArea are literal positions
// within this square, so a new value here needs new rectangles there.
constexpr int kSize = 460;
constexpr COLORREF kBack = RGB(21, 50, 88);
constexpr COLORREF kButtonFace = RGB(23, 58, 102);
constexpr COLORREF kDisabled = RGB(204, 204, 204);
constexpr COLORREF kHintText = RGB(168, 174, 187);
constexpr COLORREF kLinkHover = RGB(255, 230, 0);
constexpr COLORREF kTipText = RGB(255, 212, 0);
// Doubles as a marker: DrawAllText centres a tip containing this text and gives it no notice icon,
// so a new progress tip has to contain it.
const wchar_t* const kProgress = L"登录中";

// The skin's colour keys, with the colours the shipped skin gives them.
COLORREF Skin(const char* key) {
    struct Fallback {
        const char* key;
        COLORREF colour;
    };
    static const Fallback fallbacks[] = {{"L7", RGB(58, 132, 222)},
                                         {"T6", RGB(255, 255, 255)},
                                         {"T9", RGB(58, 162, 255)},
                                         {"T10", RGB(168, 174, 187)},
                                         {"B5", RGB(245, 180, 35)}};
    // A key that is not in the table goes on with white as its fallback.
    COLORREF colour = RGB(255, 255, 255);
    for (const Fallback& f : fallbacks)
        if (std::string(f.key) == key) colour = f.colour;
    return CWidgetSkin::SkinColor(key, colour);
}

// The sign-up link in the skin's link colour, unless that colour cannot be read on the window's
// blue (the dark skin's "T9" is a grey meant for black panels): then a light link blue.
COLORREF SignUpColour() {
    return ReadableOn(Skin("T9"), kBack, RGB(96, 170, 255));
}

// Returns its argument so that the registration can run inside the base initialiser, before
// CDialog receives the id. The template size is in dialog units: with base units of 6 by 13, 307 *
// 6 / 4 and 283 * 13 / 8 both come to about 460 pixels.
UINT RegisteredTemplate(UINT id) {
    // About 460 x 460 pixels; the window sets its client size itself.
    tzwin::RegisterEmptyDialogTemplate(kModule, CUserLoginWnd::IDD, 307, 283, WS_POPUP);
    return id;
}

// Wipes a secret when the scope ends, whichever way it ends.
class WipeAtEnd {
public:
    explicit WipeAtEnd(std::string& secret) : m_secret(secret) {}
    ~WipeAtEnd() { SecureWipe(m_secret); }
    WipeAtEnd(const WipeAtEnd&) = delete;
    WipeAtEnd& operator=(const WipeAtEnd&) = delete;

private:
    // A reference, not a copy: the guard wipes the caller's own string, which must therefore
    // outlive it.
    std::string& m_secret;
};

std::string Utf8(const CString& text) {
    return tzbase::WideToUtf8(text.GetString());
}

void LogTzui(const char* what) {
    // The text goes in as an argument, not as the format, so a percent sign in it is printed as it
    // stands.
    tz_log::CLog::GetInstance().OutputA(6, "tzui", "%s", what);
}

}  // namespace

// What the data centre's and the external login's threads hand over: open while the window
// exists, each waking it with its own message.
struct CUserLoginWnd::Inbox {
    // One external login's result. The message is shown as the tip when ok is false; the user
    // record is used only when it is true.
    struct Third {
        TUserInfo user;
        bool ok = false;
        CString message;
    };
    // The int is the request id handed to the callback; RspLogin receives it but does not use it.
    tzwin::CMailbox<std::pair<int, MarketAnswerPtr>> replies;
    tzwin::CMailbox<Third> third;

    // Runs from OnDestroy and again from the destructor, so it must stay harmless when called
    // twice.
    void Close() {
        replies.Close();
        third.Close();
    }
};

// The template is looked up in the module whose scope is active while the base is constructed.
CUserLoginWnd::CUserLoginWnd(UINT nIDTemplate, CWnd* pParent)
    : CDialog((tzwin::ResourceScope(kModule), RegisteredTemplate(nIDTemplate)), pParent),
      m_inbox(std::make_shared<Inbox>()) {
    m_third = std::make_unique<CThirdLoginManager>();
    m_dataCenter = CDataCenter::getInstance();
    // A second login window keeps working; only its registration is refused.
    m_registered = CCmdCenter::getInstance()->Register(
        "userLoginWnd", [this](std::string target, std::string params) {
            // The handler captures this, so the registration must not outlive the window; the
            // destructor removes it.
            return GetMessageFromCenter(std::move(target), std::move(params));
        });
    m_openUrl = [](const std::wstring& url) { return CUrlHandle::ShowWebWithDefaultBrowser(url); };
    // The default runner shows the registration page modally and returns the user name the popup
    // holds afterwards, which ProcessSignUp puts into the account edit. The resource scope has to
    // be active before the popup is constructed.
    m_signUp = [](CWnd* parent) {
        std::string url;
        CUrlHandle::GetUrlByType(url, CUrlHandle::registeredHq);
        tzwin::ResourceScope scope(kModule);
        CCefPopupWnd popup(2004, url, parent);
        popup.DoModal();
        return popup.GetUser();
    };
}

CUserLoginWnd::~CUserLoginWnd() {
    // The mailboxes close first, so a result that arrives while the external login is being
    // stopped no longer wakes the window.
    m_inbox->Close();
    if (m_third) m_third->Stop();
    // Only the window that got the name gives it back; otherwise closing a second login window
    // would remove the first one's registration.
    if (m_registered) CCmdCenter::getInstance()->UnRegister("userLoginWnd");
    // Done here and not left to the base destructor, because OnDestroy needs this class's members
    // and message map still in place.
    if (m_hWnd) DestroyWindow();
    // Covers a window that goes away while an attempt is still waiting for its answer.
    SecureWipe(m_sentPassword);
}

// Takes ownership and stops the previous manager before letting it go. Null is accepted:
// ProcessThirdparty then returns false without starting its timer.
void CUserLoginWnd::SetThirdLoginManager(std::unique_ptr<CThirdLoginManager> manager) {
    if (m_third) m_third->Stop();
    m_third = std::move(manager);
}

// An empty function is allowed and disables the page: ProcessForgetPsw then returns false.
void CUserLoginWnd::SetUrlOpener(std::function<bool(const std::wstring&)> opener) {
    m_openUrl = std::move(opener);
}

// The runner gets this window as parent and returns the new user name in GBK, or an empty string
// for none. With an empty function ProcessSignUp returns false and leaves the account edit alone.
void CUserLoginWnd::SetSignUpRunner(std::function<std::string(CWnd*)> runner) {
    m_signUp = std::move(runner);
}

// The window is registered under a name but acts on no command: the answer is false whatever
// arrives.
bool CUserLoginWnd::GetMessageFromCenter(std::string, std::string) {
    return false;
}

// Null for any other id, and also before OnCreate and after OnDestroy, when the edits do not
// exist.
CEditEx* CUserLoginWnd::GetEdit(UINT id) {
    return id == kAccount ? m_account.get() : id == kPassword ? m_password.get() : nullptr;
}

// The external logins have ids too, but they are painted marks without a button, so they give null
// like any unknown id.
CTZButton* CUserLoginWnd::GetButton(UINT id) {
    switch (id) {
        case kClose:
            return m_close.get();
        case kMinimise:
            return m_minimise.get();
        case kLogin:
            return m_login.get();
        case kProxy:
            return m_proxy.get();
        default:
            return nullptr;
    }
}

// ---- creation and layout ------------------------------------------------------------------

std::unique_ptr<CTZButton> CUserLoginWnd::MakeButton(UINT id, const wchar_t* caption) {
    auto button = std::make_unique<CTZButton>();
    // The rectangle is empty because OnSize places the children; OnCustomButtonUp later tells the
    // buttons apart by these same ids.
    button->Create(caption, WS_CHILD | WS_VISIBLE, CRect(), this, id);
    button->SetIndex(static_cast<int>(id));
    return button;
}

int CUserLoginWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CDialog::OnCreate(lpCreateStruct) == -1) return -1;
    // The mailboxes need the window handle, so this is the earliest point to open them, and it
    // precedes any login the user can start.
    m_inbox->replies.Open(m_hWnd, kLoginReplyMsg);
    m_inbox->third.Open(m_hWnd, kThirdReplyMsg);
    CDataStorage::GetInstance();
    SetWindowText(CString(TzCfg::GBKtoUNICODE("Varesto").c_str()));
    CalcChildElemArea();
    LoadElemImage();

    // OnSize takes a non-null m_close as the sign that all children exist. Until m_proxy is
    // created below, nothing may resize this window, or OnSize would use null pointers.
    m_close = MakeButton(kClose, L"");
    m_close->SetPureButton(true, kButtonFace, RGB(232, 17, 35), RGB(241, 112, 122), kDisabled);
    m_close->SetBackColor(kButtonFace);
    m_close->SetPureTextColor(Skin("T6"));
    m_close->SetButtonText(L"×");
    m_minimise = MakeButton(kMinimise, L"");
    m_minimise->SetPureButton(true, kButtonFace, Skin("T10"), RGB(130, 200, 255), kDisabled);
    m_minimise->SetBackColor(kButtonFace);
    m_minimise->SetPureTextColor(Skin("T6"));
    m_minimise->SetButtonText(L"–");
    // The picture is optional: when the skin has none, the button still has the text character set
    // above.
    if (auto* img = CWidgetSkin::SkinImage("img0/UserLogin/closewindow_nor.png"))
        m_close->SetIconImg(img, 0, 0, 0);
    if (auto* img = CWidgetSkin::SkinImage("img0/UserLogin/Miniwindow_nor.png"))
        m_minimise->SetIconImg(img, 0, 0, 0);

    LOGFONTW editFont = CWidgetSkin::FontStyle(2);
    editFont.lfHeight = 20;
    editFont.lfWeight = 400;  // the face of style 2, not its weight
    // Both edits share this set-up. Every background is kBack, so an edit blends into the panel
    // painted around it.
    auto makeEdit = [&](UINT id, const wchar_t* hint) {
        auto edit = std::make_unique<CEditEx>();
        edit->Create(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP, CRect(), this, id);
        edit->SetIndex(static_cast<int>(id));
        edit->m_clrText = Skin("T6");
        edit->SetBkGndColor(kBack, kBack, kBack);
        edit->SetFatherBackColor(kBack);
        // The edit has no border of its own because DrawEditArea paints the frame around it and
        // shows the focus there.
        edit->SetDrawBorder(false);
        edit->SetFont(editFont);
        edit->SetDefaultTextFont(editFont, kHintText);
        edit->SetDefaultString(hint);
        return edit;
    };
    m_account = makeEdit(kAccount, L"请输入手机/邮箱");
    m_password = makeEdit(kPassword, L"请输入密码");
    m_password->SetExType(EDITEX_TYPE_PASSWORD);
    m_password->SetPswReplacedChar(L'*');

    CString account, password;
    // Must come before the check box is set up, because this call also loads m_rememberFlag. The
    // result decides only whether the edits are filled; the check box follows the stored flag
    // either way.
    const bool prefill = ReadUserInfoFromCfg(account, password);
    m_remember = std::make_unique<CCheckEx>();
    m_remember->Create(this, kRemember);
    m_remember->SetIndex(kRemember);
    m_remember->SetBkColorEx(kBack);
    m_remember->SetImageEx(CWidgetSkin::SkinImage("img0/checkbox/Checkbox_nor.png"),
                           CWidgetSkin::SkinImage("img0/UserLogin/checkbox_selected.png"));
    m_remember->SetValue(m_rememberFlag ? 1 : 0);
    m_remember->ShowWindow(SW_SHOW);
    if (prefill) {
        m_account->SetInputString(account);
        m_password->SetInputString(password);
    }
    // Outside the condition above, because the password is read from the configuration even when
    // prefill is false.
    SecureWipe(password);

    m_login = MakeButton(kLogin, L"登 录");
    m_login->SetPureButton(true, Skin("B5"), RGB(255, 201, 76), RGB(214, 155, 17), kDisabled);
    m_login->SetBackColor(kBack);
    m_login->SetPureTextColor(CWidgetSkin::kBlack, (COLORREF)-1, (COLORREF)-1, CWidgetSkin::kBlack);
    LOGFONTW buttonFont = CWidgetSkin::FontStyle(2);
    buttonFont.lfHeight = 18;
    m_login->SetFont(buttonFont);

    m_proxy = MakeButton(kProxy, L"代理设置");
    m_proxy->SetImageList(CWidgetSkin::SkinImage("img/btn_style_01_n.png"),
                          CWidgetSkin::SkinImage("img/btn_style_01_h.png"),
                          CWidgetSkin::SkinImage("img/btn_style_01_p.png"),
                          CWidgetSkin::SkinImage("img/btn_style_01_d.png"));
    m_proxy->SetBackColor(kBack);
    m_proxy->SetPureTextColor(Skin("T6"), (COLORREF)-1, (COLORREF)-1, RGB(47, 47, 47));
    return 0;
}

BOOL CUserLoginWnd::OnInitDialog() {
    CDialog::OnInitDialog();
    // The window lays itself out at its own size, centred on the screen.
    CRect wr;
    GetWindowRect(&wr);
    // On a 1920 x 1080 screen the corner lands at (1920 - 460) / 2 = 730 and (1080 - 460) / 2 =
    // 310. The resulting WM_SIZE makes OnSize place the children.
    MoveWindow((GetSystemMetrics(SM_CXSCREEN) - kSize) / 2,
               (GetSystemMetrics(SM_CYSCREEN) - kSize) / 2, kSize, kSize);
    if (m_account) m_account->SetFocus();
    // FALSE keeps the focus set above; with TRUE the dialog manager would give it to the control
    // of its own choice.
    return FALSE;
}

// Literal client coordinates for the 460-pixel square, independent of the current window size.
// Some rectangles place child windows; others exist only for painting and hit-testing, so moving
// one of those moves both the picture and its clickable area.
void CUserLoginWnd::CalcChildElemArea() {
    m_rcLogo = CRect(0, 0, 460, 170);
    m_rcMinimise = CRect(390, 0, 425, 30);
    m_rcClose = CRect(425, 0, 460, 30);
    // In each input row the icon and the edit lie inside the panel and must not overlap: the
    // account panel spans 81 to 382, its icon 81 to 111, and the edit starts at 111 and stops at
    // 378, short of the frame.
    m_rcAccountPanel = CRect(81, 171, 382, 217);
    m_rcUserIcon = CRect(81, 179, 111, 209);
    m_rcAccount = CRect(111, 184, 378, 212);
    m_rcSignUp = CRect(388, 184, 460, 212);
    m_rcPasswordPanel = CRect(81, 229, 382, 273);
    m_rcLockIcon = CRect(81, 237, 111, 267);
    m_rcPassword = CRect(111, 241, 378, 269);
    m_rcForget = CRect(388, 241, 460, 269);
    m_rcRemember = CRect(80, 300, 94, 314);
    m_rcRememberText = CRect(99, 300, 199, 314);
    m_rcGuest = CRect(308, 300, 383, 314);
    m_rcLogin = CRect(80, 322, 383, 362);
    m_rcTip = CRect(80, 378, 383, 398);
    m_rcOther = CRect(10, 417, 90, 445);
    m_rcWeChat = CRect(105, 417, 133, 445);
    m_rcWeibo = CRect(148, 417, 176, 445);
    m_rcQq = CRect(191, 417, 219, 445);
    m_rcProxy = CRect(380, 421, 440, 441);
}

// Any of these can be null, and the drawing methods test each one before use: the logo, the notice
// mark and the external logins have a drawn substitute, the others are left out. The window does
// not free the pictures.
void CUserLoginWnd::LoadElemImage() {
    m_imgLogo = CWidgetSkin::SkinImage("img0/UserLogin/logo.png");
    m_imgBack = CWidgetSkin::SkinImage("img0/UserLogin/login_bg.png");
    m_imgWeChat = CWidgetSkin::SkinImage("img0/UserLogin/weixin.png");
    m_imgWeibo = CWidgetSkin::SkinImage("img0/UserLogin/weibo.png");
    m_imgUser = CWidgetSkin::SkinImage("img0/UserLogin/user.png");
    m_imgLock = CWidgetSkin::SkinImage("img0/UserLogin/lock.png");
    m_imgNotice = CWidgetSkin::SkinImage("img0/UserLogin/notice.png");
}

void CUserLoginWnd::OnSize(UINT nType, int cx, int cy) {
    CDialog::OnSize(nType, cx, cy);
    // The correcting MoveWindow at the end sends WM_SIZE straight back into this method, and
    // m_sizing drops that nested call. The null test covers sizes that arrive before OnCreate has
    // made the children or after OnDestroy has released them.
    if (m_sizing || !m_close) return;
    m_sizing = true;
    CalcChildElemArea();
    m_close->MoveWindow(&m_rcClose);
    m_minimise->MoveWindow(&m_rcMinimise);
    m_account->MoveWindow(&m_rcAccount);
    m_password->MoveWindow(&m_rcPassword);
    m_remember->MoveWindow(&m_rcRemember);
    m_login->MoveWindow(&m_rcLogin);
    m_proxy->MoveWindow(&m_rcProxy);
    SetWindowPos(HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow();
    CRgn region;
    region.CreateRoundRectRgn(0, 0, cx, cy, 3, 3);
    SetWindowRgn(&region, TRUE);
    CRect client;
    GetClientRect(&client);
    // Grows the window by whatever the client area lacks. If a 460 x 460 window had a client area
    // of 454 x 431, it would become 466 x 489, leaving exactly 460 x 460 inside.
    if (client.Width() != kSize || client.Height() != kSize) {
        CRect wr;
        GetWindowRect(&wr);
        MoveWindow(wr.left, wr.top, wr.Width() + kSize - client.Width(),
                   wr.Height() + kSize - client.Height());
    }
    m_sizing = false;
}

void CUserLoginWnd::OnDestroy() {
    // Closed before anything else goes, so that other threads stop waking a window that is being
    // torn down.
    m_inbox->Close();
    KillTimer(kLoginTimer);
    KillTimer(kThirdTimer);
    for (auto* button : {&m_close, &m_minimise, &m_login, &m_proxy}) {
        // The child's window is destroyed before its object is released, while the parent handle
        // still exists. Afterwards the pointers are null, which is what the handlers test for.
        if (*button && (*button)->m_hWnd) (*button)->DestroyWindow();
        button->reset();
    }
    for (auto* edit : {&m_account, &m_password}) {
        if (*edit && (*edit)->m_hWnd) (*edit)->DestroyWindow();
        edit->reset();
    }
    if (m_remember && m_remember->m_hWnd) m_remember->DestroyWindow();
    m_remember.reset();
    CDialog::OnDestroy();
}

// ---- painting ------------------------------------------------------------------------------

void CUserLoginWnd::OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    XXXMS_MEMDC mem(&dc, &rc);
    // The order matters twice: later layers paint over earlier ones, and DrawAllText computes
    // m_rcTipIcon, which DrawTipInfoImage then reads.
    DrawVrsLogoAndBk(&mem);
    DrawEditArea(&mem);
    DrawAllText(&mem);
    DrawTipInfoImage(&mem);
}

void CUserLoginWnd::DrawVrsLogoAndBk(CDC* pDC) {
    CRect rc;
    GetClientRect(&rc);
    // Filled first so that a missing or partly transparent background picture still leaves a
    // defined colour beneath.
    pDC->FillSolidRect(&rc, kBack);
    Gdiplus::Graphics g(pDC->GetSafeHdc());
    if (m_imgBack) g.DrawImage(m_imgBack, rc.left, rc.top, rc.Width(), rc.Height());
    if (m_imgLogo) {
        const int w = static_cast<int>(m_imgLogo->GetWidth());
        const int h = static_cast<int>(m_imgLogo->GetHeight());
        // Drawn at its natural size and centred, not stretched: a 200 x 80 logo in the 460 x 170
        // area starts at x = 130, y = 45.
        g.DrawImage(m_imgLogo, m_rcLogo.left + (m_rcLogo.Width() - w) / 2,
                    m_rcLogo.top + (m_rcLogo.Height() - h) / 2, w, h);
    } else {
        // Without the logo picture the product name stands in its place.
        DrawString(pDC, L"Varesto", Skin("T6"), m_rcLogo, 40, Gdiplus::StringAlignmentCenter,
                   Gdiplus::StringAlignmentCenter);
    }
}

void CUserLoginWnd::DrawEditArea(CDC* pDC) {
    Gdiplus::Graphics g(pDC->GetSafeHdc());
    g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    auto panel = [&](const CRect& r, bool focus) {
        CImageOpt::FillRoundRectangle(g, CWidgetSkin::ToGdi(kBack), r.left, r.top, r.Width(),
                                      r.Height(), 3, 3);
        // The outline is one pixel smaller than the fill, because a line drawn at the full width
        // would fall just outside the panel. For the account panel, 301 wide from 81, the right
        // edge is at 381. Without focus the frame takes the fill colour and disappears.
        CImageOpt::DrawRoundRectange(g, CWidgetSkin::ToGdi(focus ? Skin("L7") : kBack), r.left,
                                     r.top, r.Width() - 1, r.Height() - 1, 3, 3);
    };
    panel(m_rcAccountPanel, m_focusAccount);
    panel(m_rcPasswordPanel, m_focusPassword);
}

// Draws in the face of style 2 at normal weight, whatever weight the style has. A height of 0 or
// less keeps the style's own. The two alignments are Gdiplus::StringAlignment values passed as
// int.
void CUserLoginWnd::DrawString(CDC* pDC, const CString& text, COLORREF colour, const CRect& rect,
                               int height, int hAlign, int vAlign) {
    LOGFONTW lf = CWidgetSkin::FontStyle(2);
    // The height is the characters' own (a negative LOGFONT height), as the style gives it: a
    // positive one would be a cell height and draw the glyphs a third smaller.
    if (height > 0) lf.lfHeight = -height;
    lf.lfWeight = 400;
    Gdiplus::Graphics g(pDC->GetSafeHdc());
    g.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
    Gdiplus::Font font(pDC->GetSafeHdc(), &lf);
    Gdiplus::SolidBrush brush(CWidgetSkin::ToGdi(colour));
    Gdiplus::StringFormat format;
    format.SetAlignment(static_cast<Gdiplus::StringAlignment>(hAlign));
    format.SetLineAlignment(static_cast<Gdiplus::StringAlignment>(vAlign));
    Gdiplus::RectF box(static_cast<Gdiplus::REAL>(rect.left), static_cast<Gdiplus::REAL>(rect.top),
                       static_cast<Gdiplus::REAL>(rect.Width()),
                       static_cast<Gdiplus::REAL>(rect.Height()));
    g.DrawString(text.GetString(), -1, &font, box, &format, &brush);
}

void CUserLoginWnd::DrawAllText(CDC* pDC) {
    const int near = Gdiplus::StringAlignmentNear, centre = Gdiplus::StringAlignmentCenter,
              far = Gdiplus::StringAlignmentFar;
    const LOGFONTW style = CWidgetSkin::FontStyle(2);
    // The style's height may carry either sign; DrawString wants the plain size, so -14 and 14
    // both become 14.
    const int h = static_cast<int>(style.lfHeight < 0 ? -style.lfHeight : style.lfHeight);
    DrawString(pDC, L"注册账号", m_hoverSignUp ? kLinkHover : SignUpColour(), m_rcSignUp, h, near,
               centre);
    DrawString(pDC, L"忘记密码", m_hoverForget ? kLinkHover : Skin("T10"), m_rcForget, h, near,
               centre);
    DrawString(pDC, L"游客登录", m_hoverGuest ? kLinkHover : Skin("T10"), m_rcGuest, h, far,
               centre);
    DrawString(pDC, L"记住密码", Skin("T6"), m_rcRememberText, h, near, centre);
    DrawString(pDC, L"其他账号登录", Skin("T6"), m_rcOther, h, near, centre);

    // Cleared on every paint, because the early returns below must leave no icon position from a
    // former tip; DrawTipInfoImage takes an empty rectangle to mean no icon.
    m_rcTipIcon.SetRectEmpty();
    if (m_tip.IsEmpty()) return;
    if (m_tip.Find(kProgress) >= 0) {
        DrawString(pDC, m_tip, kTipText, m_rcTip, h, centre, centre);
        return;
    }
    LOGFONTW lf = style;
    lf.lfWeight = 400;
    Gdiplus::Graphics g(pDC->GetSafeHdc());
    Gdiplus::Font font(pDC->GetSafeHdc(), &lf);
    Gdiplus::RectF measured;
    g.MeasureString(m_tip.GetString(), -1, &font, Gdiplus::PointF(0, 0), &measured);
    const int w = static_cast<int>(measured.Width);
    // Centres icon and text as one block, where 21 is the 16-pixel icon plus a gap of 5. For text
    // 100 wide in the 303-pixel row, left is 80 + (303 - 121) / 2 = 171, so the icon ends at 187
    // and the text starts at 192.
    const int left = m_rcTip.left + (m_rcTip.Width() - w - 21) / 2;
    m_rcTipIcon = CRect(left, m_rcTip.top + 1, left + 16, m_rcTip.top + 17);
    // The text box runs to the row's right edge and not just over the measured width, which was
    // cut to whole pixels and could otherwise be too narrow for the last character.
    CRect text(m_rcTipIcon.right + 5, m_rcTip.top, m_rcTip.right, m_rcTip.bottom);
    DrawString(pDC, m_tip, kTipText, text, h, near, centre);
}

void CUserLoginWnd::DrawTipInfoImage(CDC* pDC) {
    Gdiplus::Graphics g(pDC->GetSafeHdc());
    g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    // True only for a tip that is not a progress message, since DrawAllText leaves the icon
    // rectangle empty for those.
    if (!m_tip.IsEmpty() && !m_rcTipIcon.IsRectEmpty()) {
        if (m_imgNotice) {
            g.DrawImage(m_imgNotice, m_rcTipIcon.left, m_rcTipIcon.top, m_rcTipIcon.Width(),
                        m_rcTipIcon.Height());
        } else {
            // A flat notice mark: a disc in the tip's colour with "!".
            Gdiplus::SolidBrush brush(CWidgetSkin::ToGdi(kTipText));
            g.FillEllipse(&brush, m_rcTipIcon.left, m_rcTipIcon.top, m_rcTipIcon.Width() - 1,
                          m_rcTipIcon.Height() - 1);
            DrawString(pDC, L"!", kBack, m_rcTipIcon, 12, Gdiplus::StringAlignmentCenter,
                       Gdiplus::StringAlignmentCenter);
        }
    }
    // A missing picture is simply skipped.
    auto picture = [&](Gdiplus::Image* img, const CRect& r) {
        if (img) g.DrawImage(img, r.left, r.top, r.Width(), r.Height());
    };
    picture(m_imgUser, m_rcUserIcon);
    picture(m_imgLock, m_rcLockIcon);
    // The external logins' marks: their pictures, or flat discs in the services' colours.
    auto mark = [&](Gdiplus::Image* img, const CRect& r, COLORREF colour, const wchar_t* text) {
        if (img) {
            picture(img, r);
            return;
        }
        Gdiplus::SolidBrush brush(CWidgetSkin::ToGdi(colour));
        g.FillEllipse(&brush, r.left, r.top, r.Width() - 1, r.Height() - 1);
        DrawString(pDC, text, CWidgetSkin::kWhite, r, 12, Gdiplus::StringAlignmentCenter,
                   Gdiplus::StringAlignmentCenter);
    };
    mark(m_imgWeChat, m_rcWeChat, RGB(26, 173, 25), L"微");
    mark(m_imgWeibo, m_rcWeibo, RGB(230, 22, 45), L"博");
}

// ---- state shown --------------------------------------------------------------------------

void CUserLoginWnd::SetTip(const CString& tip) {
    m_tip = tip;
    RepaintTip();
}

void CUserLoginWnd::RepaintTip() {
    // Does nothing without a window, so a tip may be set at any time. FALSE omits the erase, as
    // OnPaint fills the background itself.
    if (m_hWnd) InvalidateRect(&m_rcTip, FALSE);
}

// Passing false discards the text, not just its display, so a later true cannot bring it back;
// true only repaints the current tip.
void CUserLoginWnd::ShowTipInfo(bool show) {
    if (!show) m_tip.Empty();
    RepaintTip();
}

void CUserLoginWnd::EnableAllChildWnd(bool enable) {
    // Before creation and after OnDestroy the call has no effect, and m_enabled keeps its value.
    if (!m_close || !m_account || !m_password || !m_login || !m_proxy) return;
    m_account->EnableWindow(enable ? TRUE : FALSE);
    m_password->EnableWindow(enable ? TRUE : FALSE);
    m_login->EnableButton(enable ? 1 : 0);
    m_proxy->EnableButton(enable ? 1 : 0);
    // This flag extends the lock to what has no child window: the painted links and marks, and a
    // login started with Enter. Close, minimise and the check box stay usable during an attempt.
    m_enabled = enable;
}

bool CUserLoginWnd::CheckConStatus() {
    // Removes the previous tip before testing, and a failure sets its own, so callers need only
    // return on false.
    ShowTipInfo(false);
    // A missing data centre counts as not connected. ReqLogin uses the pointer untested and relies
    // on this check having passed.
    if (m_dataCenter && m_dataCenter->GetConStatus() == 0) return true;
    SetTip(L"行情连接失败！");
    return false;
}

// The caller wipes password once the edit holds it.
bool CUserLoginWnd::ReadUserInfoFromCfg(CString& account, CString& password) {
    // Fills both strings and m_rememberFlag whatever it returns; the result says only whether the
    // edits should show them.
    TUserInfo user;
    TzCfg().GetUserInfo(user);
    account = CString(tzbase::Utf8ToWide(user.vrsusername).c_str());
    password = CString(tzbase::Utf8ToWide(user.vrspasswad).c_str());
    m_token.Empty();
    m_rememberFlag = user.remember;
    return ShouldPrefill(user);
}

std::string CUserLoginWnd::GetCurrTimeStr() {
    std::time_t now = std::time(nullptr);
    // Local time, not UTC, through the variant that fills the caller's structure instead of a
    // shared static one. The text has 19 characters, well within the buffer.
    std::tm local{};
    localtime_r(&now, &local);
    char text[64] = {};
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

// ---- account login -------------------------------------------------------------------------

void CUserLoginWnd::OnOK() {
    // Pressing Enter in a dialog ends up here. The base is not called, because it would close the
    // dialog before any answer has arrived.
    ProcessPcLogin();
}

bool CUserLoginWnd::ProcessPcLogin() {
    // Starting an account login gives up an external one that is still running, even if a check
    // below then ends this attempt.
    if (m_third) m_third->Stop();
    // m_enabled is false while an answer is awaited. Enter does not go through the disabled
    // button, so this test is what prevents a second request.
    if (!m_account || !m_password || !m_enabled) return false;
    const CString account = m_account->GetText();
    // The edit displays only replacement characters, so the real text is fetched separately. From
    // here on, every exit that holds a non-empty password has to wipe this copy.
    CString password = m_password->GetOriginalPsw();
    if (account.IsEmpty()) {
        SetTip(L"请输入用户名！");
        SecureWipe(password);
        return false;
    }
    if (password.IsEmpty()) {
        SetTip(L"请输入密码！");
        return false;
    }
    if (!CheckConStatus()) {
        SecureWipe(password);
        return false;
    }
    SetTip(L"登录中......");
    // Paints the tip at once, before the request is made, instead of waiting for the message loop.
    UpdateWindow();
    // The answer arrives later, so WriteCfg stores the account that was actually sent and not what
    // the edit holds by then.
    m_sentAccount = Utf8(account);
    // The password is kept only while its attempt waits for the answer.
    SecureWipe(m_sentPassword);
    m_sentPassword = Utf8(password);
    SecureWipe(password);
    tzproto::UserLoginReq req = MakeUserLoginReq(m_sentAccount, m_sentPassword);
    ReqLogin(req);
    // The request message carries its own copy of the password, which wiping the strings above
    // does not reach.
    SecureWipe(*req.mutable_password());
    // True means that the attempt reached ReqLogin, even if nothing could be sent there; the tip
    // tells the user which it was.
    return true;
}

void CUserLoginWnd::ReqLogin(const tzproto::UserLoginReq& req) {
    // The callback may outlive the window, so it holds neither this nor a strong reference: once
    // the inbox is gone, lock gives null and the answer is dropped.
    std::weak_ptr<Inbox> weak = m_inbox;
    const int id =
        m_dataCenter->ReqUserLogin(req, [weak](int reqId, const MarketAnswerPtr& answer) {
            auto inbox = weak.lock();
            // A null answer is dropped, so OnLoginReply can dereference what it takes; the attempt
            // then ends through the timer.
            if (inbox && answer) inbox->replies.Push({reqId, answer});
        });
    if (id == -1) {
        SetTip(L"连接服务器失败！");
        SecureWipe(m_sentPassword);  // nothing was sent: the attempt has ended
        return;
    }
    // Locked only after a successful send, so a failed one can be retried at once. Even a very
    // fast answer is handled in a later message, so RspLogin's unlocking cannot come before this.
    EnableAllChildWnd(false);
    SetTimer(kLoginTimer, kLoginTimeoutMs);
}

LRESULT CUserLoginWnd::OnLoginReply(WPARAM, LPARAM) {
    // Takes everything queued, so one wake-up can serve several answers, and a later one may find
    // the mailbox empty and do nothing.
    for (const auto& r : m_inbox->replies.TakeAll()) RspLogin(r.first, *r.second);
    return 0;
}

void CUserLoginWnd::RspLogin(int, const CMarketAnswer& answer) {
    // Unlocked before the answer is examined, so that every failure path below leaves the user
    // able to try again.
    EnableAllChildWnd(true);
    KillTimer(kLoginTimer);
    // The attempt ends with its answer, whatever it says: its password goes.
    WipeAtEnd forget(m_sentPassword);
    // Without the edits there is nothing left to log in to; the guard above still wipes the
    // password on this return.
    if (!m_account || !m_password) return;
    const tzproto::UserLoginRsp* whole = answer.Whole<tzproto::UserLoginRsp>();
    if (!whole) {
        SetTip(L"登录失败！");
        return;
    }
    const tzproto::UserLoginRsp& rsp = *whole;
    if (rsp.code() != 0) {
        // A non-zero code is a refusal, and the server's own text becomes the tip.
        SetTip(CString(tzbase::Utf8ToWide(rsp.msg()).c_str()));
        return;
    }
    // Must come before success is posted: the configuration has to hold the new login by the time
    // other windows are notified.
    WriteCfg(rsp);
    LogTzui("账号登录");
    m_pending = Outcome::Account;
    // Posted and not called, so that the dialog ends only after this handler and the loop over the
    // mailbox have returned.
    PostMessage(WM_USERLOGIN_SUCCESS, 0, 0);
}

void CUserLoginWnd::WriteCfg(const tzproto::UserLoginRsp& rsp) {
    m_token = CString(tzbase::Utf8ToWide(rsp.result().token()).c_str());
    TzCfg cfg;
    TUserInfo user;
    // The stored record is read first, so fields that ApplyAccountLogin leaves alone survive the
    // write.
    cfg.GetUserInfo(user);
    // The check box counts as it stands when the answer arrives, not when the request was sent;
    // without a check box nothing is remembered.
    const bool remember = m_remember && m_remember->GetValue() == 1;
    // Needs the password of the attempt, so it has to run before either wipe: the one below or
    // RspLogin's guard.
    ApplyAccountLogin(rsp, m_sentAccount, m_sentPassword, remember, GetCurrTimeStr(), user);
    cfg.SetUserInfo(user);
    SecureWipe(m_sentPassword);
}

LRESULT CUserLoginWnd::OnLoginSuccess(WPARAM, LPARAM) {
    // Makes the success message count once: if two answers each posted it, the second finds None
    // and does not notify or end the dialog again.
    if (m_pending == Outcome::None) return 0;
    m_outcome = m_pending;
    m_pending = Outcome::None;
    // The other windows are told while the dialog is still open; EndDialog comes last.
    NotifyAll();
    EndDialog(IDOK);
    return 0;
}

void CUserLoginWnd::NotifyAll() {
    CDataStorage::GetInstance()->ReqStatic();
    CUrlParameter param;
    param.SetString("Event", "QuoteLoginEvent");
    for (const char* target : {"tztermDlg", "navigationWnd", "titleWnd"}) {
        // The part before the question mark names the receiving window, so the first command
        // begins with "tztermDlg?" and the event parameter follows.
        std::string cmd = std::string(target) + "?" + param.GetUrlParameter();
        CCmdCenter::getInstance()->SendCmdToWnd(cmd);
    }
}

// ---- guest and external logins --------------------------------------------------------------

bool CUserLoginWnd::ProcessTouristLogin() {
    if (!CheckConStatus()) return false;
    TzCfg cfg;
    TUserInfo user;
    cfg.GetUserInfo(user);
    // No login request is sent: a guest login only changes the stored record, though it still
    // requires a connection.
    ApplyGuestLogin(GetCurrTimeStr(), user);
    cfg.SetUserInfo(user);
    // Set directly, without m_pending or a posted message, because this path has no mailbox loop
    // that must finish first.
    m_outcome = Outcome::Guest;
    NotifyAll();
    LogTzui("游客登录");
    EndDialog(IDOK);
    return true;
}

bool CUserLoginWnd::ProcessThirdparty(const CString& kind) {
    if (!m_third) return false;
    // Setting a timer that is already running restarts it, so choosing another external login gets
    // the full time again. The controls stay enabled meanwhile, unlike during an account attempt.
    SetTimer(kThirdTimer, kThirdTimeoutMs);
    std::weak_ptr<Inbox> weak = m_inbox;
    // As with the account request, the callback reaches only the mailbox, and only while the inbox
    // still exists.
    m_third->Start(kind, [weak](TUserInfo user, bool ok, CString message) {
        if (auto inbox = weak.lock()) inbox->third.Push({std::move(user), ok, std::move(message)});
    });
    return true;
}

bool CUserLoginWnd::ProcessWxLogin() {
    if (!CheckConStatus()) return false;
    ProcessThirdparty(L"Wx");
    SetTip(L"微信第三方登录中......");
    return true;
}

bool CUserLoginWnd::ProcessWbLogin() {
    if (!CheckConStatus()) return false;
    ProcessThirdparty(L"Wb");
    SetTip(L"微博第三方登录中......");
    return true;
}

bool CUserLoginWnd::ProcessQqLogin() {
    if (!CheckConStatus()) return false;
    SetTip(L"QQ第三方登录中......");
    ProcessThirdparty(L"qq");
    return true;
}

LRESULT CUserLoginWnd::OnThirdReply(WPARAM, LPARAM) {
    // Each result is moved out of the drained batch, so the user record must not be read from it
    // again after the call.
    for (auto& r : m_inbox->third.TakeAll()) RspThirdpartyLogin(std::move(r.user), r.ok, r.message);
    return 0;
}

void CUserLoginWnd::RspThirdpartyLogin(TUserInfo user, bool ok, CString message) {
    // The wait ends with the result, good or bad; otherwise the timer would later replace its tip
    // with a timeout.
    KillTimer(kThirdTimer);
    if (!ok) {
        SetTip(message);
        return;
    }
    // Unlike an account login, this does not start from the stored record: the record that was
    // delivered, adjusted here for the check box, is what gets saved.
    ApplyThirdLogin(m_remember && m_remember->GetValue() == 1, user);
    TzCfg().SetUserInfo(user);
    LogTzui("第三方登录");
    m_pending = Outcome::External;
    // Takes the same route as an account login, so OnLoginSuccess does the notifying and closing
    // for both.
    PostMessage(WM_USERLOGIN_SUCCESS, 0, 0);
}

// ---- pages and settings ---------------------------------------------------------------------

bool CUserLoginWnd::ProcessSignUp() {
    if (!m_signUp) return false;
    const std::string user = m_signUp(this);
    // Tested only after the runner returns, because its modal page processes messages and this
    // window may have been destroyed meanwhile. An empty name clears the edit.
    if (m_account)
        m_account->SetInputString(user.empty() ? CString()
                                               : CString(TzCfg::GBKtoUNICODE(user).c_str()));
    return true;
}

bool CUserLoginWnd::ProcessForgetPsw() {
    std::string url;
    CUrlHandle::GetUrlByType(url, CUrlHandle::forgetPassword);
    return m_openUrl && m_openUrl(tzbase::Utf8ToWide(url));
}

bool CUserLoginWnd::ProcessProxySetting() {
    if (!CheckConStatus()) return false;
    // Has to precede the dialog's construction, since that is when its template is looked up.
    tzwin::ResourceScope scope(kModule);
    CProxySettingWnd dlg(CProxySettingWnd::IDD, this);
    dlg.SetTitleText(L"代理设置");
    dlg.DoModal();
    return true;
}

// ---- input ---------------------------------------------------------------------------------

LRESULT CUserLoginWnd::OnCustomButtonUp(WPARAM, LPARAM lParam) {
    switch (static_cast<UINT>(lParam)) {
        case kClose:
            // Goes through the system command, so the custom button takes the same path as a
            // standard title bar button.
            SendMessage(WM_SYSCOMMAND, SC_CLOSE);
            break;
        case kMinimise:
            SendMessage(WM_SYSCOMMAND, SC_MINIMIZE);
            break;
        case kLogin:
            ProcessPcLogin();
            break;
        case kWeChat:
            ProcessWxLogin();
            break;
        case kWeibo:
            ProcessWbLogin();
            break;
        case kQq:
            ProcessQqLogin();
            break;
        case kProxy:
            ProcessProxySetting();
            break;
        default:
            break;
    }
    return 0;
}

LRESULT CUserLoginWnd::OnEditGetFocuse(WPARAM, LPARAM lParam) {
    // Gaining focus is recognised by control id, and the flag makes DrawEditArea colour that
    // panel's frame.
    if (lParam == kAccount) m_focusAccount = true;
    if (lParam == kPassword) m_focusPassword = true;
    Invalidate(FALSE);
    return 0;
}

LRESULT CUserLoginWnd::OnEditKillFocuse(WPARAM wParam, LPARAM) {
    // Losing focus is recognised by the window handle in wParam, not by an id as when gaining it.
    const HWND from = reinterpret_cast<HWND>(wParam);
    if (m_account && from == m_account->m_hWnd) m_focusAccount = false;
    if (m_password && from == m_password->m_hWnd) m_focusPassword = false;
    Invalidate(FALSE);
    return 0;
}

LRESULT CUserLoginWnd::OnCheckBoxChange(WPARAM, LPARAM lParam) {
    if (lParam != kRemember || !m_remember) return 0;
    m_rememberFlag = m_remember->GetValue() == 1;
    TzCfg cfg;
    TUserInfo user;
    // Reads, changes one field and writes back, so the choice is saved at once, even if no login
    // follows, and the rest of the record stays as it was.
    cfg.GetUserInfo(user);
    user.remember = m_rememberFlag;
    cfg.SetUserInfo(user);
    m_remember->Invalidate();
    return 0;
}

void CUserLoginWnd::OnMouseMove(UINT nFlags, CPoint point) {
    // The two arrays run in parallel: entry i of one must describe the same link as entry i of the
    // other.
    bool* hovers[] = {&m_hoverGuest, &m_hoverForget, &m_hoverSignUp};
    const CRect* rects[] = {&m_rcGuest, &m_rcForget, &m_rcSignUp};
    for (int i = 0; i < 3; ++i) {
        if (!*hovers[i]) continue;
        *hovers[i] = false;
        InvalidateRect(rects[i], FALSE);
        // At most one link is highlighted at a time, so the search can stop. If the pointer is
        // still over that link, the hover message requested below lights it again.
        break;
    }
    TRACKMOUSEEVENT track{};
    track.cbSize = sizeof track;
    track.dwFlags = TME_HOVER | TME_LEAVE;
    track.hwndTrack = m_hWnd;
    // One millisecond makes the hover message follow almost at once. A request is used up when it
    // fires, so every move has to ask again.
    track.dwHoverTime = 1;
    TrackMouseEvent(&track);
    CDialog::OnMouseMove(nFlags, point);
}

void CUserLoginWnd::OnMouseHover(UINT, CPoint point) {
    // Links do not light up while an account attempt holds the window locked, matching
    // OnLButtonDown, which ignores them then.
    if (!m_enabled) return;
    if (m_rcGuest.PtInRect(point)) {
        m_hoverGuest = true;
        InvalidateRect(&m_rcGuest, FALSE);
    } else if (m_rcSignUp.PtInRect(point)) {
        m_hoverSignUp = true;
        InvalidateRect(&m_rcSignUp, FALSE);
    } else if (m_rcForget.PtInRect(point)) {
        m_hoverForget = true;
        InvalidateRect(&m_rcForget, FALSE);
    }
}

void CUserLoginWnd::OnLButtonDown(UINT nFlags, CPoint point) {
    // While an external login is running, its progress tip must survive a click elsewhere in the
    // window, so the tip is cleared only when none is.
    if (m_enabled && (!m_third || m_third->IsStopped())) {
        m_mouseDown = true;
        ShowTipInfo(false);
    }
    if (m_enabled) {
        if (m_rcGuest.PtInRect(point)) {
            ProcessTouristLogin();
            return;
        }
        if (m_rcSignUp.PtInRect(point)) {
            ProcessSignUp();
            return;
        }
        if (m_rcForget.PtInRect(point)) {
            ProcessForgetPsw();
            return;
        }
        if (m_rcWeChat.PtInRect(point)) {
            ProcessWxLogin();
            return;
        }
        if (m_rcWeibo.PtInRect(point)) {
            ProcessWbLogin();
            return;
        }
        if (m_rcQq.PtInRect(point)) return;
    }
    (void)nFlags;
    // A click that hit no link is passed on as a press on the title bar, which lets the user drag
    // this captionless window by its surface. While the window is locked, the link areas drag it
    // too.
    ReleaseCapture();
    PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
}

void CUserLoginWnd::OnLButtonUp(UINT nFlags, CPoint point) {
    m_mouseDown = false;
    CDialog::OnLButtonUp(nFlags, point);
}

void CUserLoginWnd::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == kLoginTimer) {
        EnableAllChildWnd(true);
        SetTip(L"连接服务器超时！");
        // Windows timers repeat until killed, so without this the timeout would be reported again
        // and again.
        KillTimer(kLoginTimer);
    } else if (nIDEvent == kThirdTimer) {
        // Gives up the external attempt itself, not just the wait. No controls need unlocking
        // here, because this kind of login never locked them.
        if (m_third) m_third->Stop();
        SetTip(L"第三方登录超时！");
        KillTimer(kThirdTimer);
    } else {
        CDialog::OnTimer(nIDEvent);
    }
}
