#include "CTitleWnd.h"

#include <tzwin/UiThread.h>

#include "CCmdCenter.h"
#include "CStepManager.h"
#include "CUrlParameter.h"
#include "TzCfg.h"
#include "TzGlobal.h"
#include "TzUiMessages.h"

namespace {
const wchar_t* kTradeLogin = L"交易登录";
const wchar_t* kTrading = L"交易中";
}  // namespace

BEGIN_MESSAGE_MAP(CTitleWnd, CWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_MOUSEMOVE()
ON_WM_MOUSELEAVE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
ON_MESSAGE(WM_TITLE_CUSTOMERSERVICE, &CTitleWnd::OnCustomerService)
END_MESSAGE_MAP()

TZ_BEGIN_MSGMAP(CTitleWnd, CTzCmdTarget)
TZ_ON_NOTIFY(tzui_data::notify_proc_trade_login, 0, &CTitleWnd::OnTradeLoginChanged)
TZ_ON_NOTIFY(tzui_data::notify_proc_trade_logout, 0, &CTitleWnd::OnTradeLoginChanged)
TZ_END_MSGMAP()

CTitleWnd::CTitleWnd() {
    m_buttons.Add(BTN_BACK, L"◀");
    m_buttons.Add(BTN_TRADE, kTradeLogin);
    m_buttons.Add(BTN_SERVICE, L"客服");
    m_buttons.Add(BTN_UPDATE, L"检查更新");
    m_buttons.Add(BTN_EXITSET, L"退出设置");
    m_buttons.Add(BTN_MIN, L"—");
    m_buttons.Add(BTN_MAX, L"□");
    m_buttons.Add(BTN_CLOSE, L"×");
}

CTitleWnd::~CTitleWnd() {
    TzDetach();
    if (m_hWnd) DestroyWindow();
}

int CTitleWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
    m_font.CreatePointFont(90, L"Microsoft Yahei");
    m_titleFont.CreatePointFont(110, L"Microsoft Yahei");
    ReadUser();
    m_registered =
        CCmdCenter::getInstance()->Register("titleWnd", [this](std::string, std::string params) {
            bool done = false;
            // The command centre runs handlers on the sender's thread; the window lives on the
            // UI thread.
            tzwin::RunOnUiThreadBlocking([&] { done = OnCommand(params); });
            return done;
        });
    Layout();
    return 0;
}

void CTitleWnd::OnDestroy() {
    if (m_registered) CCmdCenter::getInstance()->UnRegister("titleWnd");
    m_registered = false;
    CWnd::OnDestroy();
}

bool CTitleWnd::OnCommand(const std::string& params) {
    if (!m_hWnd) return false;
    CUrlParameter p(params, true);
    std::string wnd, status, price, variety, login;
    p.GetString("Wnd", wnd);
    p.GetString("Status", status);
    if (wnd == "tradeLoginWnd" && status == "Open") {
        if (m_actions.tradeLogin) m_actions.tradeLogin();
        return true;
    }
    bool hasPrice = p.GetString("FollowPrice", price);
    bool hasVariety = p.GetString("FollowVariety", variety);
    if (hasPrice || hasVariety) {
        m_follow = CString(TzCfg::GBKtoUNICODE(variety));
        if (!price.empty()) m_follow += CString(L"  ") + CString(TzCfg::GBKtoUNICODE(price));
        Invalidate(FALSE);
        return true;
    }
    std::string event;
    if (p.GetString("login", login) ||
        (p.GetString("Event", event) && event == "QuoteLoginEvent")) {
        ReadUser();
        Invalidate(FALSE);
        return true;
    }
    return false;
}

void CTitleWnd::ReadUser() {
    TUserInfo user;
    TzCfg().GetUserInfo(user);
    std::string name = !user.nickName.empty() ? user.nickName : user.vrsusername;
    m_user =
        user.isTourist || name.empty() ? CString(L"游客") : CString(TzCfg::UTF8toUNICODE(name));
}

bool CTitleWnd::OnTradeLoginChanged(int id) {
    if (CTzBarButtons::Button* b = m_buttons.Find(BTN_TRADE))
        b->text = id == tzui_data::notify_proc_trade_login ? kTrading : kTradeLogin;
    if (m_hWnd) Invalidate(FALSE);
    return true;
}

LRESULT CTitleWnd::OnCustomerService(WPARAM, LPARAM) {
    if (m_actions.customerService) m_actions.customerService();
    return 0;
}

void CTitleWnd::Layout() {
    CRect rc;
    GetClientRect(&rc);
    struct Width {
        EmButton button;
        int width;
    } right[] = {{BTN_CLOSE, 40},  {BTN_MAX, 36},     {BTN_MIN, 36},  {BTN_EXITSET, 68},
                 {BTN_UPDATE, 68}, {BTN_SERVICE, 48}, {BTN_TRADE, 72}};
    int x = rc.right;
    for (const Width& w : right) {
        if (auto* b = m_buttons.Find(w.button)) b->rect = CRect(x - w.width, 0, x, rc.bottom);
        x -= w.width;
        if (w.button == BTN_MIN || w.button == BTN_SERVICE) x -= 8;  // gaps between groups
    }
    if (auto* b = m_buttons.Find(BTN_BACK)) b->rect = CRect(0, 0, 36, rc.bottom);
}

CRect CTitleWnd::GetButtonRect(EmButton button) {
    CTzBarButtons::Button* b = m_buttons.Find(button);
    return b ? b->rect : CRect();
}

CString CTitleWnd::GetButtonText(EmButton button) {
    CTzBarButtons::Button* b = m_buttons.Find(button);
    return b ? b->text : CString();
}

void CTitleWnd::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    Layout();
    Invalidate(FALSE);
}

BOOL CTitleWnd::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void CTitleWnd::OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, m_colors.back);
    m_buttons.Paint(dc, &m_font, m_colors);
    dc.SetBkMode(TRANSPARENT);

    CRect title(44, 0, 260, rc.bottom);
    CFont* old = dc.SelectObject(&m_titleFont);
    dc.SetTextColor(RGB(245, 166, 35));
    dc.DrawText(CString(L"Varesto 贵金属"), &title, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    dc.SelectObject(&m_font);

    CRect trade = GetButtonRect(BTN_TRADE);
    CRect user(trade.left - 180, 0, trade.left - 8, rc.bottom);
    dc.SetTextColor(m_colors.text);
    dc.DrawText(m_user, &user, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    if (!m_follow.IsEmpty()) {
        CRect follow(title.right, 0, user.left - 8, rc.bottom);
        dc.SetTextColor(RGB(230, 60, 60));
        dc.DrawText(m_follow, &follow, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    }
    dc.SelectObject(old);
}

void CTitleWnd::OnMouseMove(UINT nFlags, CPoint point) {
    if (!m_tracking) {
        TRACKMOUSEEVENT tme{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
        m_tracking = ::TrackMouseEvent(&tme) != FALSE;
    }
    if (m_buttons.OnMove(point)) Invalidate(FALSE);
    CWnd::OnMouseMove(nFlags, point);
}

void CTitleWnd::OnMouseLeave() {
    m_tracking = false;
    if (m_buttons.OnLeave()) Invalidate(FALSE);
    CWnd::OnMouseLeave();
}

void CTitleWnd::OnLButtonDown(UINT nFlags, CPoint point) {
    if (m_buttons.OnDown(point)) {
        Invalidate(FALSE);
    } else if (CWnd* main = MainWindow()) {
        // The bar is the main window's caption: a drag moves the window.
        main->SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, 0);
    }
    CWnd::OnLButtonDown(nFlags, point);
}

void CTitleWnd::OnLButtonUp(UINT nFlags, CPoint point) {
    int index = m_buttons.OnUp(point);
    Invalidate(FALSE);
    if (index >= 0) Press((EmButton)index);
    CWnd::OnLButtonUp(nFlags, point);
}

void CTitleWnd::OnLButtonDblClk(UINT nFlags, CPoint point) {
    if (m_buttons.HitTest(point) < 0) Press(BTN_MAX);
    CWnd::OnLButtonDblClk(nFlags, point);
}

CWnd* CTitleWnd::MainWindow() {
    CWnd* main = AfxGetMainWnd();
    return main ? main : GetTopLevelParent();
}

void CTitleWnd::Press(EmButton button) {
    switch (button) {
        case BTN_BACK: {
            CWnd* parent = GetParent();
            LRESULT handled = parent ? parent->SendMessage(WM_TITLE_GOBACK, 0, 0) : 0;
            if (handled == 0) AfxGetStepManager()->GoBack();
            break;
        }
        case BTN_TRADE:
            if (m_actions.tradeLogin) m_actions.tradeLogin();
            break;
        case BTN_SERVICE:
            SendMessage(WM_TITLE_CUSTOMERSERVICE, 0, 0);
            break;
        case BTN_UPDATE:
            if (m_actions.checkVersion) m_actions.checkVersion();
            break;
        case BTN_EXITSET:
            if (m_actions.exitSettings) m_actions.exitSettings();
            break;
        case BTN_MIN:
            if (CWnd* main = MainWindow()) main->ShowWindow(SW_MINIMIZE);
            break;
        case BTN_MAX:
            if (CWnd* main = MainWindow())
                main->ShowWindow(main->IsZoomed() ? SW_RESTORE : SW_MAXIMIZE);
            break;
        case BTN_CLOSE:
            Close();
            break;
    }
}

void CTitleWnd::Close() {
    bool noAlert = false;
    TzGlobal::GetInstance()->GetBool("bExitNoAlert", noAlert);
    if (!noAlert && m_actions.exitSettings && m_actions.exitSettings() == IDCANCEL) return;
    bool toMin = false;
    TzGlobal::GetInstance()->GetBool("bExitToMin", toMin);
    CWnd* main = MainWindow();
    if (!main) return;
    if (toMin) {
        main->ShowWindow(SW_MINIMIZE);
    } else {
        main->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    }
}
