/*
 * Runs the trading window: a navigation tree on the left, one page at a time beside it, and a
 * title bar that shows the account's figures. Init joins the window to its model and stop orders
 * through hooks, and OnCreate builds the controls and the first page. Tree messages reach SetView,
 * which makes a page on first use and afterwards only shows it again. A one-second timer drives
 * the model's delayed money query and keeps the window placed against the main window. Closing
 * runs from OnCancel through OnDestroy, which takes the windows down, to PostNcDestroy, which
 * deletes the object and with it ends the trading login.
 */
#include "CTradeSysWnd.h"

#include <algorithm>

#include <CTZButton.h>
#include <CTZPicture.h>
#include <CWidgetSkin.h>
#include <WidgetMessages.h>
#include <XXXMS_MEMDC.h>

#include <tzbase/CodePage.h>
#include <tzwin/CPaintDC.h>
#include <tzwin/DialogTemplate.h>
#include <tzwin/ResourceScope.h>

#include "CAnnouncementQuery.h"
#include "CAutoTradeSellWnd.h"
#include "CCmdCenter.h"
#include "CDataStorage.h"
#include "CDetailFundView.h"
#include "CDetailPositionView.h"
#include "CDetailTransactionView.h"
#include "CEntrustedOrderView.h"
#include "CExchModifyPwdWnd.h"
#include "CFundModifyPwdWnd.h"
#include "CHistoryInOutMoneyWnd.h"
#include "CHistoryMoneyChangeWnd.h"
#include "CHistoryOrderQueryWnd.h"
#include "CHistoryTradeQueryWnd.h"
#include "CInOutGold.h"
#include "CMsgDipatch.h"
#include "CTabTreeBar.h"
#include "CTabVeneerBar.h"
#include "CTrade.h"
#include "CTradeHostLink.h"
#include "CTradeSettingsWnd.h"
#include "CTrader.h"
#include "TradeCommand.h"
#include "TradeDraw.h"
#include "TradeImages.h"
#include "TradeSkin.h"
#include "TradeTexts.h"
#include "TradeViewIds.h"
#include "TraderMessages.h"
#include "TraderSeams.h"
#include "TzCfg.h"
#include "TzGlobal.h"
#include "TzGlobalKey.h"
#include "TzNotifyIds.h"
#include "trade/CTradeCfgApi.h"
#include "trade/CTradeCfgApiSource.h"

IMPLEMENT_DYNAMIC(CTradeSysWnd, CPopupWindow)

BEGIN_MESSAGE_MAP(CTradeSysWnd, CPopupWindow)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_DESTROY()
ON_MESSAGE(WM_TRADE_SHOW_VIEW, &CTradeSysWnd::OnTreeMessage)
ON_MESSAGE(WM_TRADE_SELECT_MENU, &CTradeSysWnd::OnChangeButtonStatus)
ON_MESSAGE(SSWM_TITLEBAR_BUTTONUP, &CTradeSysWnd::OnRefresh)
ON_MESSAGE(WM_TRADE_SETTINGS_CHANGED, &CTradeSysWnd::OnUpdate)
ON_MESSAGE(WM_TRADE_NOTIFY_ERROR, &CTradeSysWnd::OnNotifyTradeSystemWnd)
ON_MESSAGE(WM_TRADE_REFRESH_MONEY, &CTradeSysWnd::OnRefreshMoney)
ON_MESSAGE(WM_TRADE_AUTO_STOPS_SAVED, &CTradeSysWnd::OnReqQueryAutoStopOrder)
ON_MESSAGE(WM_TRADE_STOP_ORDERS_CHANGED, &CTradeSysWnd::OnReqQueryStopOrder)
ON_MESSAGE(WM_TRADE_POSITION_CLOSED, &CTradeSysWnd::OnCloseOrderClearStopOrder)
ON_WM_TIMER()
ON_WM_PAINT()
END_MESSAGE_MAP()

namespace {

constexpr const char* kModule = "tzui";
constexpr int kRefreshBtn = 1002, kHelpBtn = 1003;
constexpr UINT kMainStatusBarId = 1003;  // the main dialog's status bar
// Set in OnCreate and cleared in OnDestroy, so Instance() gives null when no trading window
// exists.
CTradeSysWnd* g_window = nullptr;

UINT RegisteredTemplate(UINT id) {
    // 850 x 318 pixels; the window sizes itself to 1280 x 360
    tzwin::RegisterEmptyDialogTemplate(
        kModule, CTradeSysWnd::IDD, 567, 196,
        WS_POPUP | WS_VISIBLE | WS_BORDER | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
    return id;
}

std::wstring LayoutText(const char* item) {
    TLayOutTradeTitle entry;
    TzCfg::GetTradeTitleLayOut(item, entry);
    return tzbase::Utf8ToWide(entry.text);
}

// The account of the trade login and the token of the user login: the brackets and the key
// requests of this trading window are sent with them. A session set beforehand stays.
void TakeLoginSession(CTrader& trader) {
    if (TradeSession::IsLoggedIn()) return;
    TUserInfo user;
    TzCfg().GetUserInfo(user);
    TradeSession::SetLogin(trader.SessionAccount(), user.token);
}

}  // namespace

CTradeSysWnd::CTradeSysWnd() : CTradeSysWnd(IDD, nullptr) {}

// The comma expression matters: the resource scope is entered first, then the template is
// registered, and the scope lasts until the base constructor has returned.
CTradeSysWnd::CTradeSysWnd(UINT nIDTemplate, CWnd* pParent)
    : CPopupWindow((tzwin::ResourceScope(kModule), RegisteredTemplate(nIDTemplate)), pParent),
      m_ctx(TradeWndContext::Installed()) {
    Init();
}

CTradeSysWnd::CTradeSysWnd(const TradeWndContext& context)
    : CPopupWindow((tzwin::ResourceScope(kModule), RegisteredTemplate(IDD)), nullptr),
      m_ctx(context) {
    // A window or stop-order list in the caller's context would belong to someone else.
    // ViewContext fills in this window's own when a page is made.
    m_ctx.window = nullptr;
    m_ctx.stops = nullptr;
    Init();
}

// Shared by both constructors. The login session is taken first, then the hooks are built, because
// the model receives them by its constructor. The hooks that capture this rely on the window
// owning the model.
void CTradeSysWnd::Init() {
    TakeLoginSession(*m_ctx.trader);
    const TradeWndContext& s = m_ctx;
    CTradeSysModel::Hooks hooks;
    hooks.fundsChanged = [this](double canUse) {
        // The global value is written before the board is told, so a board that reads it sees the
        // new funds. View() gives null while the trade page has not been made, and the cast then
        // yields null as well.
        m_ctx.globals->Set("CurrCanUse", canUse, false);
        // The board's maximum lots follow the funds at once, not only the next quote.
        if (auto* panel = dynamic_cast<CTrade*>(View(kViewTrade)); panel && panel->Board())
            panel->Board()->OnFundsChanged();
    };
    hooks.titleChanged = [this] {
        if (GetTitleBar()->GetSafeHwnd()) GetTitleBar()->Invalidate(FALSE);
    };
    hooks.reLogin = [] {
        if (CWnd* main = AfxGetMainWnd(); main && main->GetSafeHwnd())
            main->PostMessage(WM_TRADE_RELOGIN, 0, 0);
    };
    // Posted, not sent: the hook is called from inside the model's OnNotice, and handling IDCANCEL
    // at once would delete the window, and the model with it, while that method is still running.
    hooks.close = [this] {
        if (GetSafeHwnd()) PostMessage(WM_COMMAND, IDCANCEL, 0);
    };
    ITradeSource* api = s.trade;
    hooks.setKey = [api](const std::string& key, const std::string& iv) {
        api->SetKeyAndIvparameter(key, iv);
    };
    ITradePrompt* prompt = s.prompt;
    hooks.notice = [prompt](const std::wstring& text) { prompt->Ask(text, L"提示", 0); };
    m_model = std::make_unique<CTradeSysModel>(*s.trade, *s.prompt, s.post, s.fetcher, hooks);
    m_stops = std::make_unique<CStopOrders>(*s.cfg, s.post);
    // The command centre holds this lambda with a bare pointer to the window, hence the UnRegister
    // at the top of the destructor.
    m_ctx.commands->Register("TradeSysWnd", [this](std::string t, std::string p) {
        return GetMessageFromCenter(std::move(t), std::move(p));
    });
}

// The order counts. Commands are cut off first, so that none reaches a half-destroyed window. The
// pages go before m_stops because their contexts hold a plain pointer to it, and the model goes
// before DeleteTradeApi because its destructor still withdraws callbacks from the trade source.
CTradeSysWnd::~CTradeSysWnd() {
    m_ctx.commands->UnRegister("TradeSysWnd");
    m_views.clear();
    delete m_tree;
    delete m_refresh;
    delete m_help;
    delete m_logo;
    m_stops.reset();
    m_model.reset();
    // The trading login ends with the window.
    m_ctx.trade->DeleteTradeApi();
    // The shared configuration instance is ended only when this window worked through it, that is
    // with no source set or with the standard one; another kind of source leaves it alone.
    if (!m_ctx.cfg || dynamic_cast<CTradeCfgApiSource*>(m_ctx.cfg)) CTradeCfgApi::DestoryInstance();
    m_ctx.trader->UnInit();
    TradeSession::Clear();
    // Sent last, so that whoever listens for the logout finds the session already cleared.
    CMsgDipatch::GetInstance()->Dispatch(tzui_data::notify_proc_trade_logout);
}

CTradeSysWnd* CTradeSysWnd::Instance() {
    return g_window;
}

// Passes a command on only when it is addressed to this window and ForwardedTradeCommand yields
// one. The result is false in both cases, so it does not tell whether anything was forwarded.
bool CTradeSysWnd::GetMessageFromCenter(std::string target, std::string parameters) {
    if (target != "TradeSysWnd") return false;
    if (auto cmd = ForwardedTradeCommand(parameters)) m_ctx.commands->SendCmdToWnd(*cmd);
    return false;
}

CTraderPage* CTradeSysWnd::View(int id) const {
    auto it = m_views.find(id);
    return it == m_views.end() ? nullptr : it->second.get();
}

int CTradeSysWnd::OnCreate(LPCREATESTRUCT cs) {
    if (CPopupWindow::OnCreate(cs) == -1) return -1;
    CDataStorage* store = m_ctx.store;
    // The serial of the active-contract request is kept here and in the store; OnRefresh replaces
    // both in the same way.
    m_activeSerial = m_ctx.cfg->TradeReqActiveContractCodeGet(store->CreateCfgTradeCallBack());
    store->m_ullActiveContractSerial = m_activeSerial;
    GetTitleBar()->ModifyStyle(0, WS_CLIPCHILDREN);
    g_window = this;
    CTradeHostLink::SetTradeWindow(m_hWnd);

    m_tree = new CTabTreeBar;
    m_tree->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_TABSTOP, CRect(),
                   this, 1000);
    SetView(kViewTrade);

    SetTitleHeight(40);
    m_logo = new CTZPicture;
    if (!m_logo->Load(TradeImage("img0/Trade_logo.png"), CRect(0, 0, 28, 28))) {
        delete m_logo;
        // DrawTitle takes a null logo as "draw none", so a missing picture does not stop the
        // window from opening.
        m_logo = nullptr;
    }
    SetTimer(1, 1000, nullptr);

    // The title bar's own colour: the skin's "bg5" is that of the dark windows.
    const COLORREF titleBack = CWidgetSkin::kPopupTitle;
    m_refresh = new CTZButton;
    m_refresh->Create(WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(), GetTitleBar(), kRefreshBtn);
    m_refresh->SetIndex(kRefreshBtn);
    m_refresh->SetImageList({TradeImage("img0/TradeRefresh/Refresh_nor.png"),
                             TradeImage("img0/TradeRefresh/Refresh_hover.png"),
                             TradeImage("img0/TradeRefresh/Refresh_click.png"),
                             TradeImage("img0/TradeRefresh/Refresh_disable.png")});
    m_refresh->SetBackColor(titleBack);
    GetTitleBar()->AddBtn(kRefreshBtn, m_refresh);
    m_help = new CTZButton;
    // Control id and index are those of the refresh button, which lets the click pass the test in
    // OnRefresh. The title bar still knows the button as kHelpBtn, and under that id it is placed,
    // shown and hidden.
    m_help->Create(WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(), GetTitleBar(), kRefreshBtn);
    m_help->SetIndex(kRefreshBtn);  // a click refreshes like the refresh button
    Gdiplus::Image* help = TradeImage("img0/Trade_help.png");
    // One picture serves all four button states.
    m_help->SetImageList({help, help, help, help});
    m_help->SetBackColor(titleBack);
    if (help) m_helpWidth = (int)help->GetWidth(), m_helpHeight = (int)help->GetHeight();
    GetTitleBar()->AddBtn(kHelpBtn, m_help);
    GetTitleBar()->SetBtnToolTip(kHelpBtn, CString(LayoutText("drawItemTOOLTIP").c_str()));
    return 0;
}

// Places the window below the main window if there is room, else over its lower part. With a work
// area of 1920 x 1040 and a main window at (200, 100, 1400, 700), the bottom would be 700 + 360 =
// 1060, which is too low. A status bar starting at 670 then makes 670 the bottom, and the result
// is (200, 310, 1400, 670). Without a main window it is 1280 wide in the lower left corner of the
// work area.
CRect CTradeSysWnd::FirstPlacement(const CRect& work, const CRect* mainClient,
                                   const CRect* statusBar) {
    constexpr int kWidth = 1280, kHeight = 360, kMainTitle = 40;
    // The window keeps its height; on a work area smaller than that it starts at the area's
    // top-left corner. Over a main window narrower than it, it takes that window's width (its
    // columns share what there is).
    int w = kWidth;
    const int h = kHeight;
    int left = work.left, bottom = work.bottom, lowestTop = work.top;
    CRect main;
    // Only the part of the main window inside the work area counts. One that lies wholly outside
    // is treated as if there were none.
    if (mainClient && main.IntersectRect(mainClient, &work)) {
        w = std::min(w, main.Width());
        left = main.left;
        if (main.bottom + h <= work.bottom) {
            bottom = main.bottom + h;  // below the main window, covering none of it
        } else {
            bottom = main.bottom;
            // The main window's status bar (connection, clock, search) stays in view.
            CRect bar;
            if (statusBar && bar.IntersectRect(statusBar, &main)) bottom = bar.top;
            lowestTop = main.top + kMainTitle;  // the main window's title bar stays in view
        }
    }
    // The inner max keeps the upper limit from falling below the lower one when the window is
    // wider than the work area; std::clamp is undefined for crossed limits.
    left = std::clamp(left, work.left, std::max(work.left, work.right - w));
    int top = std::max(bottom - h, lowestTop);
    // The work area outranks the main window's title bar. For a main window from 800 to 1040 in an
    // area 1040 high, lowestTop is 840, but the top is pulled back to 680 so that all 360 pixels
    // fit.
    top = std::clamp(top, work.top, std::max(work.top, work.bottom - h));
    return CRect(left, top, left + w, top + h);
}

// Gives the screen rectangles that FirstPlacement needs. The work area is filled in even when the
// result is false; main and bar hold something only with a true result and a true haveBar
// respectively. A hidden or minimised main window counts as none, since its rectangle says nothing
// useful about where to go.
bool CTradeSysWnd::MainWindowArea(CRect& work, CRect& main, CRect& bar, bool& haveBar) {
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    haveBar = false;
    CWnd* mainWnd = AfxGetMainWnd();
    if (!mainWnd || mainWnd == this || !mainWnd->GetSafeHwnd() || !mainWnd->IsWindowVisible() ||
        mainWnd->IsIconic())
        return false;
    mainWnd->GetClientRect(&main);
    mainWnd->ClientToScreen(&main);
    // The main dialog's status bar is its fourth child (control id 1003).
    CWnd* status = mainWnd->GetDlgItem(kMainStatusBarId);
    haveBar = status && status->GetSafeHwnd() && status->IsWindowVisible();
    if (haveBar) status->GetWindowRect(&bar);
    return true;
}

BOOL CTradeSysWnd::OnInitDialog() {
    CPopupWindow::OnInitDialog();
    // Gives this popup a taskbar button of its own.
    ModifyStyleEx(0, WS_EX_APPWINDOW);
    CRect work, main, bar;
    bool haveBar = false;
    const bool haveMain = MainWindowArea(work, main, bar, haveBar);
    const CRect first = FirstPlacement(work, haveMain ? &main : nullptr, haveBar ? &bar : nullptr);
    MoveWindow(&first);
    m_keepsToMain = haveMain;
    // Read back instead of copied from first, because the system may adjust a requested size.
    // FollowMainWindow compares with this rectangle, and any difference would look like a move by
    // the trader.
    GetWindowRect(&m_placed);
    m_placedFor = main;
    m_ctx.globals->Set(GlobalKeyTradeIsLogin(), true, false);
    ReqQueryAccount();
    return TRUE;
}

// Called on each timer tick; moves the window again after the main window has moved or changed
// size. Following ends for good once the window is found somewhere other than where it was last
// put.
void CTradeSysWnd::FollowMainWindow() {
    // A minimised window has a meaningless rectangle, so the check waits until it is restored and
    // does not take this for a move by the trader.
    if (!m_keepsToMain || !GetSafeHwnd() || IsIconic()) return;
    CRect now;
    GetWindowRect(&now);
    if (now != m_placed || IsZoomed()) {
        m_keepsToMain = false;  // placed by the trader: it stays where it is put
        return;
    }
    CRect work, main, bar;
    bool haveBar = false;
    // With the main window unchanged since the last placement there is nothing to do, which is the
    // usual case on a tick.
    if (!MainWindowArea(work, main, bar, haveBar) || main == m_placedFor) return;
    const CRect placed = FirstPlacement(work, &main, haveBar ? &bar : nullptr);
    if (placed != now) MoveWindow(&placed);
    GetWindowRect(&m_placed);
    m_placedFor = main;
}

void CTradeSysWnd::ReqQueryAccount() {
    m_model->ReqQueryAccount();
}

// Copies the window's context and adds what only this window can supply. The pages get plain
// pointers and must not outlive the window or its stop orders.
TradeWndContext CTradeSysWnd::ViewContext() {
    TradeWndContext c = m_ctx;
    c.window = this;
    c.stops = m_stops.get();
    return c;
}

// Some ids share a page class, yet SetView stores pages by id, so each such id gets an instance of
// its own.
std::unique_ptr<CTraderPage> CTradeSysWnd::MakeView(int id) {
    switch (id) {
        case kViewTrade:
            return std::make_unique<CTrade>(ViewContext());
        case kViewTransfer:
            return std::make_unique<CInOutGold>();
        case kViewDayOrders:
        case kViewDayOrderDetails:
            return std::make_unique<CEntrustedOrderView>();
        case kViewHistory:
        case kViewHistoryDeals:
            return std::make_unique<CHistoryTradeQueryWnd>();
        case kViewSettings:
        case kViewTradeSettings:
            return std::make_unique<CTradeSettingsWnd>(ViewContext());
        case kViewAutoBrackets:
            return std::make_unique<CAutoTradeSellWnd>(ViewContext());
        case kViewPasswords:
        case kViewTradePassword:
            return std::make_unique<CExchModifyPwdWnd>();
        case kViewFundPassword:
            return std::make_unique<CFundModifyPwdWnd>();
        case kViewHistoryOrders:
            return std::make_unique<CHistoryOrderQueryWnd>();
        case kViewHistoryTransfers:
            return std::make_unique<CHistoryInOutMoneyWnd>();
        case kViewDayDeals:
            return std::make_unique<CDetailTransactionView>();
        case kViewDayPositions:
            return std::make_unique<CDetailPositionView>();
        case kViewDayTransfers:
            return std::make_unique<CDetailFundView>();
        case kViewNotices:
            return std::make_unique<CAnnouncementQuery>();
        case kViewFundChanges:
            return std::make_unique<CHistoryMoneyChangeWnd>();
        default:
            return nullptr;
    }
}

// Shows the page for an id and makes it on first use. The result is true only for a page made by
// this call; false covers both a page that already existed and an id without one.
bool CTradeSysWnd::SetView(int id) {
    auto it = m_views.find(id);
    bool made = false;
    if (it == m_views.end()) {
        std::unique_ptr<CTraderPage> view = MakeView(id);
        if (!view) return false;  // no view for the id: the current one stays
        for (auto& [other, v] : m_views) v->ShowWindow(SW_HIDE);
        if (!view->CreatePage(this, 1001)) return false;
        it = m_views.emplace(id, std::move(view)).first;
        made = true;
    } else {
        for (auto& [other, v] : m_views) v->ShowWindow(SW_HIDE);
    }
    m_view = it->second.get();
    m_view->ShowWindow(SW_SHOW);
    return made;
}

void CTradeSysWnd::OnTabTreeChange(int id) {
    if (id == m_currentId) return;
    // The page being left is told that it loses the focus while it is still the current one and
    // still visible.
    if (m_view && m_view->GetSafeHwnd()) m_view->SendMessage(WM_KILLFOCUS, 0, 0);
    m_currentId = id;
    // A view just made has sent its queries while it was created: it is not asked again.
    const bool made = SetView(id);
    // A page just made has no place yet, and one shown again may have missed a resize, since
    // Resize moves only the current page.
    Resize();
    if (m_view && !made) m_view->RefreshView();
}

LRESULT CTradeSysWnd::OnTreeMessage(WPARAM wParam, LPARAM) {
    OnTabTreeChange((int)wParam);
    return 0;
}

LRESULT CTradeSysWnd::OnChangeButtonStatus(WPARAM wParam, LPARAM) {
    if (m_tree) m_tree->SelectItem((int)wParam);
    return 0;
}

LRESULT CTradeSysWnd::OnRefresh(WPARAM, LPARAM lParam) {
    // Other title bar buttons send the same message; only the refresh id, which the help button
    // shares, goes on.
    if (lParam != kRefreshBtn) return 0;
    ReqQueryAccount();
    CDataStorage* store = m_ctx.store;
    m_activeSerial = m_ctx.cfg->TradeReqActiveContractCodeGet(store->CreateCfgTradeCallBack());
    store->m_ullActiveContractSerial = m_activeSerial;
    if (m_view) m_view->RefreshView();
    return 0;
}

// Applies the stored deal settings to the window. The help button is hidden together with the
// funds, because its position is worked out from the end of their text.
LRESULT CTradeSysWnd::OnUpdate(WPARAM, LPARAM) {
    TDealInfo deal;
    TzCfg().GetDealInfo(deal);
    if (m_tree) m_tree->EnableStopLossItem(deal.StopLoss);
    GetTitleBar()->ShowBtn(kHelpBtn, deal.ShowMonInfo);
    GetTitleBar()->Invalidate(TRUE);
    return 0;
}

LRESULT CTradeSysWnd::OnNotifyTradeSystemWnd(WPARAM wParam, LPARAM lParam) {
    // The sender gave up ownership of the text with the message; the unique_ptr frees it on
    // return. No payload becomes an empty text.
    std::unique_ptr<CString> text = TakePayload<CString>(lParam);
    // The code travels in the low 32 bits of wParam. Going through int32_t restores the sign:
    // 0xFFFFFFFF becomes -1 and not 4294967295.
    m_model->OnNotice((int64_t)(int32_t)(uint32_t)wParam,
                      text ? std::wstring(text->GetString()) : std::wstring());
    return 0;
}

LRESULT CTradeSysWnd::OnRefreshMoney(WPARAM, LPARAM) {
    // Must be the same clock as in OnTimer, since the model subtracts the two values.
    m_model->OnRefreshMoney(GetTickCount());
    return 0;
}

LRESULT CTradeSysWnd::OnReqQueryAutoStopOrder(WPARAM, LPARAM) {
    return 0;
}

LRESULT CTradeSysWnd::OnReqQueryStopOrder(WPARAM, LPARAM) {
    m_stops->ReqAllInstrumentStop();
    return 0;
}

LRESULT CTradeSysWnd::OnCloseOrderClearStopOrder(WPARAM, LPARAM lParam) {
    // Takes ownership of the posted order as well. Product code and side choose the stop orders to
    // update after the close.
    std::unique_ptr<OrderTemplate> t = TakePayload<OrderTemplate>(lParam);
    if (t) m_stops->UpdateStopOrderList(t->ProdCode, t->Bs);
    return 0;
}

void CTradeSysWnd::OnTimer(UINT_PTR id) {
    if (id == 1) {
        m_model->OnTimer(GetTickCount());
        FollowMainWindow();
    }
    CPopupWindow::OnTimer(id);
}

void CTradeSysWnd::OnPaint() {
    CPaintDC dc(this);
    CRect c;
    GetClientRect(&c);
    XXXMS_MEMDC mem(&dc, &c);
    // A COLORREF holds blue, green, red from high to low, so this is red D8, green DC, blue E6.
    mem.FillSolidRect(&c, 0xE6DCD8);
}

void CTradeSysWnd::OnSize(UINT type, int cx, int cy) {
    CPopupWindow::OnSize(type, cx, cy);
    Resize();
}

// Lays out the tree, the current page and the two title buttons. It can run before these exist, as
// the first WM_SIZE may come early, hence a window check before each move. With a title 40 high
// the content starts at 41, one pixel below it.
void CTradeSysWnd::Resize() {
    if (!GetSafeHwnd()) return;
    CRect c;
    GetClientRect(&c);
    const int top = GetTitleHeight() + c.top + 1;
    const int w = TradeSkin::Int("TradeSystem", "AppBarWidth");
    if (m_tree && m_tree->GetSafeHwnd()) m_tree->MoveWindow(c.left, top, w, c.bottom - top);
    if (m_view && m_view->GetSafeHwnd()) m_view->MoveWindow(w, top, c.right - w, c.bottom - top);
    if (GetTitleBar()->GetSafeHwnd()) {
        TLayOutTradeTitle b;
        TzCfg::GetTradeTitleLayOut("drawItemBrushBtn", b);
        GetTitleBar()->SetBtnRc(kRefreshBtn, CRect(b.left, b.top, b.left + 15, b.top + 15));
        // Centres the help picture on the 15-pixel refresh button: a picture 21 high starts 3
        // pixels above it.
        const int t = b.top + (15 - m_helpHeight) / 2;
        GetTitleBar()->SetBtnRc(kHelpBtn,
                                CRect(m_helpLeft, t, m_helpLeft + m_helpWidth, t + m_helpHeight));
    }
}

// Draws the logo, then the captions with their values from left to right, each placed after the
// measured width of the one before. With the funds switched off in the settings it stops after the
// logo.
void CTradeSysWnd::DrawTitle(CTitleBar* pBar, CDC* pDC) {
    CRect r;
    pBar->GetClientRect(&r);
    if (m_logo) {
        TLayOutTradeTitle logo;
        TzCfg::GetTradeTitleLayOut("drawItemLogo", logo);
        const int top = r.top + (r.bottom - 28 - r.top) / 2;
        m_logo->Render(pDC, CRect(logo.left, top, logo.left + 28, top + 28), FALSE);
    }
    TDealInfo deal;
    TzCfg().GetDealInfo(deal);
    if (!deal.ShowMonInfo) return;
    TzCfg cfg;
    const LOGFONTW font = cfg.GetFontStyle((EmFontStyle)2);
    // The band is the light one of the popups; the skin's "T1" is the light text of the dark
    // windows and could not be read on it.
    const COLORREF t1 = CWidgetSkin::kPopupTitleText;
    const double floating = m_model->ShownFloating();
    const std::wstring& stale = m_model->FundsStale();
    constexpr COLORREF kStaleFigures = 0x999999;
    // x and w are the start and width of the last text drawn. The starting values put the first
    // caption at 140 + 20 + 20 = 180.
    int x = 140, w = 20;
    m_titleValues.clear();
    for (const std::wstring& caption : {LayoutText("drawItemKT"), std::wstring(L"动态权益"),
                                        std::wstring(L"浮动盈亏"), std::wstring(L"风险度")}) {
        COLORREF colour = t1;
        // A loss is drawn green and a gain or zero red, as is usual on Chinese markets. The other
        // captions keep the title colour.
        if (caption == L"浮动盈亏") colour = floating < 0 ? 0x009933 : 0x1724E6;
        const int left = x + w + 20;
        const int c = DrawTextGdiPlus(caption + L" :", CRect(left, r.top, r.right, r.bottom),
                                      font.lfHeight, font.lfFaceName, 0, 1, 400, pDC, colour);
        const std::wstring value = m_model->CaptionValue(caption);
        m_titleValues[caption] = value;
        const int valueLeft = left + c + 1;
        // Figures of an earlier answer, when the last fund query failed, are greyed.
        const int v = DrawTextGdiPlus(L" " + value, CRect(valueLeft, r.top, r.right, r.bottom),
                                      font.lfHeight, font.lfFaceName, 0, 1, 400, pDC,
                                      stale.empty() ? colour : kStaleFigures);
        x = valueLeft, w = v;
    }
    if (!stale.empty()) {
        const int left = x + w + 20;
        x = left;
        w = DrawTextGdiPlus(L"资金未能刷新（" + stale + L"）",
                            CRect(left, r.top, r.right, r.bottom), font.lfHeight, font.lfFaceName,
                            0, 1, 400, pDC, 0x1724E6);
    }
    const int helpLeft = x + 10 + w;
    TLayOutTradeTitle sep;
    TzCfg::GetTradeTitleLayOut("drawItemSeparator", sep);
    DrawLineGdiPlus(pDC->GetSafeHdc(), 0xCCC7C4, {sep.left, sep.top},
                    {sep.left, r.bottom - r.top - sep.top});
    // Where the figures end is known only after drawing, so the help button is moved from here.
    // Comparing first keeps an ordinary repaint from laying out the whole window again.
    if (helpLeft != m_helpLeft) {
        m_helpLeft = helpLeft;
        Resize();
    }
}

// Swallows Enter and Escape, which a dialog would otherwise turn into IDOK and IDCANCEL; Escape in
// an input field would close the trading window.
BOOL CTradeSysWnd::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE))
        return TRUE;
    return CPopupWindow::PreTranslateMessage(msg);
}

// Replaces the base behaviour, which ends a modal dialog. This window is modeless and has to be
// destroyed; PostNcDestroy then frees the object.
void CTradeSysWnd::OnCancel() {
    DestroyWindow();
}

// Takes down what depends on live windows: the timer, the tree and the page windows. The page
// objects themselves stay in m_views until the destructor.
void CTradeSysWnd::OnDestroy() {
    m_stops->Clear();
    KillTimer(1);
    if (m_tree && m_tree->GetSafeHwnd()) m_tree->DestroyWindow();
    for (auto& [id, view] : m_views)
        if (view->GetSafeHwnd()) view->DestroyWindow();
    // Keeps later size or refresh messages from reaching a page whose window is gone.
    m_view = nullptr;
    m_ctx.globals->Set(GlobalKeyTradeIsLogin(), false, false);
    // Cleared only if it still points here, so that a newer trading window keeps its entry.
    if (g_window == this) g_window = nullptr;
    CTradeHostLink::SetTradeWindow(nullptr);
    CPopupWindow::OnDestroy();
}

// The last call for the window, so the object may delete itself here. It must therefore have been
// made with new, and nobody else may delete it.
void CTradeSysWnd::PostNcDestroy() {
    delete this;
}
