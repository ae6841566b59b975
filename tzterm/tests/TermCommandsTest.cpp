// The main dialog as the program's hub: the command table of "tztermDlg" through the command
// centre, the navigation buttons, the own links of its browser panels and the notifications of
// trade and quote logins, over recorders registered in place of the other windows' targets.
#include "CCefPopupWnd.h"
#include "CCefPopupWndManager.h"
#include "CCmdCenter.h"
#include "CMsgDipatch.h"
#include "CExchange.h"
#include "CGridCtrlEx.h"
#include "CQuotListWnd.h"
#include "CStepManager.h"
#include "CUrlParameter.h"
#include "CWarner.h"
#include "FakeMarketSource.h"
#include "TermMessages.h"
#include "TermTestSupport.h"
#include "TzCfg.h"
#include "TzGlobal.h"
#include "TzGlobalKey.h"
#include "TzUiMessages.h"

#include <tzbase/Process.h>
#include <tztesting/Input.h>
#include <tztesting/MessagePump.h>

#include <set>

using namespace tzterm;

namespace {

// A command target that records the parameter texts it receives.
class TargetRecorder {
public:
    // take: the target is another window's; its handler is set aside while the recorder lives.
    explicit TargetRecorder(std::string name, bool take = false) : m_name(std::move(name)) {
        if (take) CCmdCenter::getInstance()->UnRegister(m_name);
        EXPECT_TRUE(CCmdCenter::getInstance()->Register(m_name, [this](std::string, std::string p) {
            params.push_back(p);
            return true;
        })) << m_name;
    }
    ~TargetRecorder() { CCmdCenter::getInstance()->UnRegister(m_name); }
    std::string Last(const std::string& key) const {
        std::string value;
        if (!params.empty()) CUrlParameter(params.back(), true, false).GetString(key, value);
        return value;
    }
    std::vector<std::string> params;

private:
    std::string m_name;
};

class FakeWarnStore : public IWarnDataStore {
public:
    bool IsLogin(bool) override { return true; }
    void ReqWarningListDatas() override {}
    void ReqWarningResultDatas() override {}
    void WarningAdd(const TWarningInfo&) override {}
    void WarningModify(const TWarningInfo&) override {}
    void WarningDisable(const std::string&, bool) override {}
    void WarningDelete(const std::string&) override {}
    void WarningDeleteAll() override {}
    int WarningOf(const std::string&) override { return -1; }
    std::string GetCurrWarningTipJson() override { return "{}"; }
    MsgCallback CreateCfgTradeCallBack() override { return nullptr; }
};

class FakeWarnWindows : public IWarnWindows {
public:
    void RunListWindow(bool listPage) override { calls.push_back(listPage ? "list" : "results"); }
    void ShowListWindow() override { calls.push_back("front"); }
    void RunSettingWindow(const std::string& code, bool) override {
        calls.push_back("setting:" + code);
    }
    int OpenTipWindow(const CString&) override {
        calls.push_back("tip");
        return 1;
    }
    std::vector<std::string> calls;
};

std::string Command(const std::string& target,
                    const std::vector<std::pair<std::string, std::string>>& params) {
    CUrlParameter p(std::string(), false, false);
    for (const auto& [k, v] : params) p.SetString(k, v);
    return target + "?" + p.GetUrlParameter();
}

bool Send(std::string cmd) {
    return CCmdCenter::getInstance()->SendCmdToWnd(cmd);
}

class TermCommandsTest : public termtest::TermDlgFixture {
protected:
    void SetUp() override {
        TermDlgFixture::SetUp();
        sources.market = market;
        CWarner::AfxGetWarnManager().SetSeams(&warnStore, nullptr, &warnWindows);
        CWarner::AfxGetWarnManager().SetGuestCheck([] { return false; });
        ASSERT_TRUE(CMsgDipatch::GetInstance()->Init());
    }
    void TearDown() override {
        CMsgDipatch::GetInstance()->UnInit();
        CWarner::AfxGetWarnManager().SetSeams(nullptr, nullptr, nullptr);
        CWarner::AfxGetWarnManager().SetGuestCheck(nullptr);
        tzbase::SetUrlOpener(nullptr);
        TermDlgFixture::TearDown();
    }
    static std::set<int> Shown(CTzTermDlg* dlg) {
        std::set<int> shown;
        for (int i = 0; i < kChildCount; ++i)
            if (dlg->GetChild(i)->IsWindowVisible()) shown.insert(i);
        return shown;
    }
    static LRESULT Link(CTzTermDlg* dlg, const wchar_t* url) {
        return dlg->SendMessage(WM_BROWSERBEFORENAVIGATE, reinterpret_cast<WPARAM>(url));
    }
    static void SaveUser(bool guest, const std::string& cookie) {
        TzCfg cfg;
        TUserInfo user;
        cfg.GetUserInfo(user);
        user.isTourist = guest;
        user.cascookie = cookie;
        cfg.SetUserInfo(user);
    }
    std::shared_ptr<FakeMarketSource> market = std::make_shared<FakeMarketSource>();
    TermDataSources sources;
    FakeWarnStore warnStore;
    FakeWarnWindows warnWindows;
};

TEST_F(TermCommandsTest, TheCommandTableActsAndAnswers) {
    Run(
        [&](CTzTermDlg* dlg) {
            TargetRecorder kline("klineMainWnd", true), trade("TradeSysWnd");
            GoPage(1);

            // The chart page's windows, the parameters forwarded unchanged, the trading window
            // told the contract.
            const std::string open = Command(
                "tztermDlg", {{"Wnd", "klineMainWnd"}, {"Status", "Open"}, {"Obj", "Ag(T+D).SGE"}});
            EXPECT_TRUE(Send(open));
            EXPECT_EQ(dlg->GetCurContract(), "Ag(T+D).SGE");
            EXPECT_EQ(Shown(dlg), (std::set<int>{0, 1, 3, 4, 9, 10}));
            ASSERT_EQ(kline.params.size(), 1u);
            EXPECT_EQ(kline.params[0], open.substr(open.find('?') + 1));
            // The cross-hair dialog goes 80 px right of the chart's left edge, 55 below its top.
            CRect chartRect, cross;
            dlg->GetChild(kChildKLineMain)->GetWindowRect(&chartRect);
            dlg->GetCrossInfoDlg()->GetWindowRect(&cross);
            EXPECT_EQ(cross.TopLeft(), CPoint(chartRect.left + 80, chartRect.top + 55));
            ASSERT_EQ(trade.params.size(), 1u);
            EXPECT_EQ(trade.Last("Obj"), "Ag(T+D).SGE");
            EXPECT_EQ(trade.Last("Event"), "tradeUpdtaeQutoItem");
            EXPECT_EQ(trade.Last("Wnd"), "trade");

            // Close: only the contract changes, and the answer is still true.
            EXPECT_TRUE(Send(
                Command("tztermDlg",
                        {{"Wnd", "klineMainWnd"}, {"Status", "Close"}, {"Obj", "Au(T+D).SGE"}})));
            EXPECT_EQ(dlg->GetCurContract(), "Au(T+D).SGE");
            EXPECT_EQ(kline.params.size(), 1u);

            // The warning windows open after the command has returned.
            EXPECT_FALSE(Send(Command("tztermDlg", {{"Event", "warninglistopen"}})));
            EXPECT_FALSE(Send(Command("tztermDlg", {{"Event", "warningsetopen"}})));
            EXPECT_TRUE(warnWindows.calls.empty());
            tztesting::PumpUntilIdle();
            EXPECT_EQ(warnWindows.calls, (std::vector<std::string>{"list", "setting:"}));

            // Refresh reloads the first browser shown: the live page.
            GoPage(4);
            EXPECT_TRUE(Send(Command("tztermDlg", {{"MenuItemCall", "menuitem_refresh"}})));
            EXPECT_EQ(Browser(11).reloads, 1);
            EXPECT_EQ(Browser(12).reloads + Browser(10).reloads, 0);

            // The F10 menu item loads the page every time, also for the same contract.
            const size_t f10Loads = Browser(13).loads.size();
            for (int i = 0; i < 2; ++i)
                EXPECT_TRUE(Send(Command("tztermDlg", {{"MenuItemCall", "menuitem_analyze_F10"}})));
            EXPECT_EQ(Browser(13).loads.size(), f10Loads + 2);
            EXPECT_EQ(Shown(dlg), (std::set<int>{0, 1, 3, 13}));

            // Unknown targets, windows, items and events answer false.
            EXPECT_FALSE(dlg->OnCmdCenter("TztermDlg", "Wnd=klineMainWnd&Status=Open"));
            EXPECT_FALSE(Send("TztermDlg?Wnd=klineMainWnd&Status=Open"));
            for (const char* params : {"Wnd=nothing&Status=Open", "MenuItemCall=nothing",
                                       "Event=nothing", "KlineMainRightBtn=other", "Obj=x"})
                EXPECT_FALSE(Send(std::string("tztermDlg?") + params)) << params;
            EXPECT_EQ(kline.params.size(), 1u);

            // The navigation bar's buttons push their pages; 特色F10 and 客服 push none.
            const int pages[] = {2, 1, 4, 5, -1, 8, -1, -1};
            for (int button = 0; button < 8; ++button) {
                GoPage(9);
                const size_t steps = AfxGetStepManager()->GetCurrentIndex();
                dlg->SendMessage(WM_NAV_BUTTON, 0, button);
                tztesting::PumpUntilIdle();
                const STEP_CONF now = AfxGetStepManager()->GetCurrentStep();
                if (pages[button] < 0) {
                    EXPECT_EQ(AfxGetStepManager()->GetCurrentIndex(), steps) << button;
                    EXPECT_EQ(now.m_PageType, 9) << button;
                } else {
                    EXPECT_EQ(now.m_PageType, pages[button]) << button;
                }
            }

            // The title bar's back button goes back in the live page when it can.
            GoPage(4);
            FakeOf(11)->SetCanGoBack(true);
            EXPECT_EQ(dlg->SendMessage(WM_TITLE_GOBACK), 1);
            tztesting::PumpUntilIdle();
            EXPECT_EQ(Browser(11).backs, 1);
            GoPage(5);
            EXPECT_EQ(dlg->SendMessage(WM_TITLE_GOBACK), 0);

            // A page a command opened over a step (the deal list from a minute chart's menu)
            // goes back to that step's page first; then the history is stepped back.
            TargetRecorder tick("tickmainWnd", true);
            GoPage(10);
            GoPage(3);
            const std::set<int> chartPage = Shown(dlg);
            const size_t index = AfxGetStepManager()->GetCurrentIndex();
            for (const char* wnd : {"tickmainWnd", "quotelistWnd"}) {
                EXPECT_TRUE(Send(Command("tztermDlg", {{"Wnd", wnd}, {"Status", "Open"}})));
                EXPECT_NE(Shown(dlg), chartPage) << wnd;
                EXPECT_EQ(dlg->SendMessage(WM_TITLE_GOBACK), 1) << wnd;
                EXPECT_EQ(Shown(dlg), chartPage) << wnd;
                EXPECT_EQ(AfxGetStepManager()->GetCurrentIndex(), index) << wnd;
            }
            EXPECT_EQ(dlg->SendMessage(WM_TITLE_GOBACK), 0);
        },
        sources);
}

TEST_F(TermCommandsTest, NavigationFromTheStartReachesTheGoldExchangeAndEnterOpensARow) {
    Run(
        [&](CTzTermDlg* dlg) {
            // The terminal starts on the watch list.
            STEP_CONF start;
            start.m_PageType = 2;
            AfxGetStepManager()->GoStep(start);
            tztesting::PumpUntilIdle();
            EXPECT_EQ(TzGlobal::GetInstance()->GetStr(GlobalKeyQuoteCurExchangeID()), "ZXPZ");

            // 行情: the list of the gold exchange.
            dlg->SendMessage(WM_NAV_BUTTON, 0, 1);
            tztesting::PumpUntilIdle();
            const STEP_CONF now = AfxGetStepManager()->GetCurrentStep();
            EXPECT_EQ(now.m_PageType, 1);
            EXPECT_EQ(std::wstring(now.m_ContractListSC.strExchageId.GetString()), L"SGE");
            EXPECT_EQ(TzGlobal::GetInstance()->GetStr(GlobalKeyQuoteCurExchangeID()), "SGE");
            EXPECT_TRUE(Shown(dlg).count(kChildQuoteList));

            // Enter on a row of the list opens that contract's chart (the dialog around the
            // list must not take it first).
            dlg->SendMessage(WM_NAV_BUTTON, 0, 0);
            tztesting::PumpUntilIdle();
            auto* list = dynamic_cast<CQuotListWnd*>(dlg->GetChild(kChildQuoteList));
            ASSERT_TRUE(list);
            ASSERT_GE(list->GetGrid()->GetRowCount(), 3);
            const std::string second = list->GetModel()->GetObj(1);
            list->GetGrid()->SetFocusCell(2, 2);
            list->GetGrid()->SetFocus();
            tztesting::PressKey(VK_RETURN);
            tztesting::PumpUntilIdle();
            EXPECT_EQ(AfxGetStepManager()->GetCurrentStep().m_PageType, 3);
            EXPECT_EQ(TzCfg::UNICODEtoUTF8(
                          AfxGetStepManager()->GetCurrentStep().m_strContract.GetString()),
                      second);
            EXPECT_TRUE(Shown(dlg).count(kChildKLineMain));
        },
        sources);
}

TEST_F(TermCommandsTest, OwnLinksAreCancelledAndCarriedOutOnlyAsTheySafelyCan) {
    std::vector<std::string> opened;
    tzbase::SetUrlOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    std::vector<std::string> popups;
    otherDialogs = [&](CDialog* d) {
        if (auto* popup = dynamic_cast<CCefPopupWnd*>(d)) popups.push_back(popup->GetUrl());
        d->EndDialog(IDCANCEL);
    };
    Run(
        [&](CTzTermDlg* dlg) {
            TargetRecorder title("titleWnd", true);
            GoPage(3);

            // Web addresses load; own links in any case are cancelled and acted on.
            EXPECT_EQ(Link(dlg, L"https://x"), 0);
            EXPECT_EQ(Link(dlg, L"gw://fold?status=close;"), 1);
            EXPECT_FALSE(dlg->IsDetailDownUnfold());
            EXPECT_EQ(Link(dlg, L"GW://fold?status=open;"), 1);
            EXPECT_TRUE(dlg->IsDetailDownUnfold());
            EXPECT_EQ(Link(dlg, L"gm://follow?price=568.50;variety=Au(T+D);"), 1);
            EXPECT_EQ(title.Last("FollowPrice"), "568.50");
            EXPECT_EQ(title.Last("FollowVariety"), "Au(T+D)");
            EXPECT_EQ(Link(dlg, L"gw://login"), 1);
            EXPECT_EQ(title.Last("login"), "login");

            // The desktop's browser opens web addresses only.
            EXPECT_EQ(Link(dlg, L"gw://openBrowser?url=file:///etc/passwd"), 1);
            EXPECT_EQ(Link(dlg, L"gw://openBrowser?url=javascript:alert(1)"), 1);
            EXPECT_TRUE(opened.empty());
            EXPECT_EQ(Link(dlg, L"gw://openBrowser?url=https://www.example.com/a?b=1"), 1);
            EXPECT_EQ(opened, std::vector<std::string>{"https://www.example.com/a?b=1"});

            // More information: a page step of type 7 whose address browser 14 loads.
            EXPECT_EQ(Link(dlg, L"gw://moreinfo?url=https://news.example/more"), 1);
            tztesting::PumpUntilIdle();
            EXPECT_EQ(AfxGetStepManager()->GetCurrentStep().m_PageType, 7);
            ASSERT_FALSE(Browser(14).loads.empty());
            EXPECT_EQ(Browser(14).loads.back(), L"https://news.example/more");
            const size_t steps = AfxGetStepManager()->GetStepCount();
            const size_t loads = Browser(14).loads.size();
            EXPECT_EQ(Link(dlg, L"gw://moreinfo?url=file:///etc/passwd"), 1);
            tztesting::PumpUntilIdle();
            EXPECT_EQ(AfxGetStepManager()->GetStepCount(), steps);
            EXPECT_EQ(Browser(14).loads.size(), loads);

            // Two popup links before the popup manager runs: each popup shows its own link.
            const std::wstring site = TzCfg::UTF8toUNICODE(termtest::kSite);
            const std::wstring one = L"gw://open?url=" + site + L"/one";
            const std::wstring two = L"gw://open?url=" + site + L"/黄金";
            EXPECT_EQ(Link(dlg, one.c_str()), 1);
            EXPECT_EQ(Link(dlg, two.c_str()), 1);
            tztesting::PumpUntilIdle();
            EXPECT_EQ(popups, (std::vector<std::string>{termtest::kSite + "/one",
                                                        termtest::kSite + "/黄金"}));

            // A page of another origin cannot drive the terminal: its own link is cancelled by
            // the browser and never reaches the dialog.
            GoPage(3);
            EXPECT_EQ(Link(dlg, L"gw://fold?status=close;"), 1);
            EXPECT_FALSE(FakeOf(10)->Navigate(L"gw://fold?status=open;", true,
                                              L"http://elsewhere.example/page"));
            EXPECT_FALSE(dlg->IsDetailDownUnfold());
            EXPECT_FALSE(
                FakeOf(10)->Navigate(L"gw://fold?status=open;", true, site + L"/newslist"));
            EXPECT_TRUE(dlg->IsDetailDownUnfold());
        },
        sources);
}

TEST_F(TermCommandsTest, NotificationsOpenOneTradingWindowAndFollowTheQuoteLogin) {
    int logins = 0;
    beforeCreate = [&](CTzTermDlg* dlg) {
        TermChildHooks hooks = DefaultTermChildHooks();
        hooks.runUserLogin = [&] {
            ++logins;
            return (INT_PTR)IDOK;
        };
        dlg->SetChildHooks(hooks);
    };
    Run(
        [&](CTzTermDlg* dlg) {
            TargetRecorder title("titleWnd", true);
            // Trade login: one trading window, a top-level window of its own; a second login
            // raises it.
            CMsgDipatch::GetInstance()->Dispatch(tzui_data::notify_proc_trade_login);
            ASSERT_TRUE(tztesting::PumpUntil([&] { return dlg->GetTradeSysWnd() != nullptr; }));
            CWnd* trade = dlg->GetTradeSysWnd();
            EXPECT_EQ(trade->GetParent(), nullptr);
            EXPECT_FALSE(trade->GetStyle() & WS_CHILD);
            EXPECT_TRUE(trade->IsWindowVisible());
            trade->ShowWindow(SW_HIDE);
            CMsgDipatch::GetInstance()->Dispatch(tzui_data::notify_proc_trade_login);
            ASSERT_TRUE(tztesting::PumpUntil([&] { return trade->IsWindowVisible() != FALSE; }));
            EXPECT_EQ(dlg->GetTradeSysWnd(), trade);

            // The window closes itself and says so (14): the dialog forgets it.
            trade->PostMessage(WM_COMMAND, IDCANCEL, 0);
            ASSERT_TRUE(tztesting::PumpUntil([&] { return dlg->GetTradeSysWnd() == nullptr; }));

            // A trade relogin closes the open window and asks the title bar for the login.
            CMsgDipatch::GetInstance()->Dispatch(tzui_data::notify_proc_trade_login);
            ASSERT_TRUE(tztesting::PumpUntil([&] { return dlg->GetTradeSysWnd() != nullptr; }));
            HWND tradeWnd = dlg->GetTradeSysWnd()->m_hWnd;
            dlg->SendMessage(WM_TRADE_RELOGIN);
            EXPECT_EQ(dlg->GetTradeSysWnd(), nullptr);
            EXPECT_EQ(title.Last("Wnd"), "tradeLoginWnd");
            EXPECT_EQ(title.Last("Status"), "Open");
            tztesting::PumpUntilIdle();
            EXPECT_FALSE(::IsWindow(tradeWnd));

            // A new quote login from the login window closes the trading window.
            CMsgDipatch::GetInstance()->Dispatch(tzui_data::notify_proc_trade_login);
            ASSERT_TRUE(tztesting::PumpUntil([&] { return dlg->GetTradeSysWnd() != nullptr; }));
            tradeWnd = dlg->GetTradeSysWnd()->m_hWnd;
            EXPECT_FALSE(Send("tztermDlg?Wnd=userLoginWnd&Status=Open"));
            EXPECT_EQ(logins, 1);
            EXPECT_EQ(dlg->GetTradeSysWnd(), nullptr);
            ASSERT_TRUE(tztesting::PumpUntil([&] { return !::IsWindow(tradeWnd); }));

            // Quote login and logout set and delete the live page's cookie, then reload it.
            SaveUser(false, "c00k1e");
            CMsgDipatch::GetInstance()->Dispatch(tzui_data::notify_proc_quote_login);
            ASSERT_TRUE(tztesting::PumpUntil([&] { return Browser(11).reloads == 1; }));
            ASSERT_FALSE(Browser(11).cookiesSet.empty());
            EXPECT_EQ(Browser(11).cookiesSet.back().value, L"c00k1e");
            EXPECT_TRUE(Browser(11).cookiesSet.back().httpOnly);
            SaveUser(true, "");
            CMsgDipatch::GetInstance()->Dispatch(tzui_data::notify_proc_quote_logout);
            ASSERT_TRUE(tztesting::PumpUntil([&] { return Browser(11).reloads == 2; }));
            EXPECT_FALSE(Browser(11).cookiesDeleted.empty());

            // Pushed data shows the warning reminder.
            CMsgDipatch::GetInstance()->Dispatch(tzui_data::notify_proc_push_data);
            ASSERT_TRUE(tztesting::PumpUntil([&] { return !warnWindows.calls.empty(); }));
            EXPECT_EQ(warnWindows.calls.back(), "tip");
        },
        sources);
}

}  // namespace
