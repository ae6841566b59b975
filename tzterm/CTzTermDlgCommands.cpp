// The main dialog as the program's hub: commands to "tztermDlg", own links of the browser
// panels, the navigation bar, the trading window's messages and the notifications.
#include "CCefPopupWndManager.h"
#include "CCmdCenter.h"
#include "CDataStorage.h"
#include "CLog.h"
#include "CStepManager.h"
#include "CTzCefBrowser.h"
#include "CTzTermDlg.h"
#include "CUrlHandle.h"
#include "CUrlParameter.h"
#include "CWarner.h"
#include "TermLinks.h"
#include "TermMessages.h"
#include "TzCfg.h"
#include "TzGlobal.h"
#include "TzGlobalKey.h"
#include "TzUiMessages.h"

using namespace tzterm;

namespace {

// Navigation buttons -> page types (0: the button changes no page).
constexpr int kNavPages[] = {2, 1, 4, 5, 0, 8};
// Index 6 lies just past the end of kNavPages (0 to 5), so OnNavButton tests for it after the
// table lookup. A seventh entry in the table would cover this index and the customer service
// branch would no longer be reached.
constexpr int kNavCustomerService = 6;
constexpr int kPageMoreInfo = 7;

bool IsOwnLinkText(const std::wstring& url) {
    if (url.size() < 5) return false;
    std::wstring head;
    for (wchar_t c : url.substr(0, 5)) head += (c >= L'A' && c <= L'Z') ? c - L'A' + L'a' : c;
    return head == L"gw://" || head == L"gm://";
}

}  // namespace

// Builds the same "target?parameters" text that OnCmdCenter's forward makes, but from key and
// value pairs instead of a received parameter string.
void CTzTermDlg::SendToTarget(const std::string& target,
                              const std::vector<std::pair<std::string, std::string>>& params) {
    CUrlParameter parameter(std::string(), false, false);
    for (const auto& [key, value] : params) parameter.SetString(key, value);
    std::string cmd = target + "?" + parameter.GetUrlParameter();
    CCmdCenter::getInstance()->SendCmdToWnd(cmd);
}

// The keys Wnd, MenuItemCall, KlineMainRightBtn and Event are tried in this order and the first
// one present decides; the later ones are then not looked at. The result is not a plain "handled"
// mark: userLoginWnd and the two warning events act and still return false.
bool CTzTermDlg::OnCmdCenter(std::string target, std::string parameters) {
    if (target != "tztermDlg") return false;
    CUrlParameter param(parameters, true, false);
    std::string value;
    // Taken before the command is sorted out, so a command that ends in false also changes the
    // current contract. A missing or empty Obj keeps the earlier one.
    if (param.GetString("Obj", value) && !value.empty()) m_strCurContract = value;

    std::string wnd;
    if (param.GetString("Wnd", wnd)) {
        std::string status;
        param.GetString("Status", status);
        const bool open = status == "Open";
        // Passes the received parameters on unchanged, so the target sees the same Wnd, Status and
        // other keys as this dialog did.
        auto forward = [&parameters](const std::string& to) {
            std::string cmd = to + "?" + parameters;
            CCmdCenter::getInstance()->SendCmdToWnd(cmd);
        };
        if (wnd == "userLoginWnd") {
            if (open) RunUserLogin();
            return false;
        }
        if (wnd == "klineMainWnd") {
            if (!open) return true;
            std::vector<int> shown = {kChildTitle, kChildNavigation, kChildStatusbar,
                                      kChildKLineMain};
            // The right panel follows the flag left by the last contract-detail step or
            // right-button command, because this command brings no step of its own.
            if (!m_bDetailRightHide) shown.push_back(kChildRightInfo);
            shown.push_back(kChildNewsListBrowser);
            ShowChildSet(shown);
            // Records that the shown children no longer match the current step. OnTitleGoBack
            // relies on it to return to the step's page, and ApplyCurrentStep clears it.
            m_bPageOffStep = true;
            CTzCefBrowser* news = GetBrowser(kChildNewsListBrowser);
            if (news && news->m_hWnd && !news->IsSetUrl())
                news->Navigate(CUrlHandle::newslist, std::string());
            MoveCrossInfoDlg(kCrossInfoLeftOfCommand);
            forward("klineMainWnd");
            // By now m_strCurContract holds this command's Obj if it had one, otherwise the
            // contract set earlier, so the trading target is told a contract in both cases.
            SendToTarget(
                "TradeSysWnd",
                {{"Wnd", "trade"}, {"Event", "tradeUpdtaeQutoItem"}, {"Obj", m_strCurContract}});
            return true;
        }
        struct PageCmd {
            const char* wnd;
            std::vector<int> shown;
        };
        // The pages that need nothing but a set of children and a forward. The name serves both as
        // the value matched against Wnd and as the target the command is forwarded to.
        static const PageCmd kPageCmds[] = {
            {"tickmainWnd",
             {kChildTitle, kChildNavigation, kChildStatusbar, kChildTickMain, kChildRightInfo}},
            {"quotelistWnd",
             {kChildTitle, kChildNavigation, kChildStatusbar, kChildQuoteList, kChildRightInfo}},
            {"MorePreiod", {kChildTitle, kChildNavigation, kChildStatusbar, kChildMorePeriod}},
        };
        for (const PageCmd& page : kPageCmds) {
            if (wnd != page.wnd) continue;
            // For a known page any status other than "Open" changes nothing, yet the command still
            // counts as handled.
            if (open) {
                ShowChildSet(page.shown);
                m_bPageOffStep = true;
                forward(page.wnd);
            }
            return true;
        }
        return false;
    }

    std::string item;
    if (param.GetString("MenuItemCall", item)) {
        if (item == "menuitem_analyze_F10") {
            ShowChildSet({kChildTitle, kChildNavigation, kChildStatusbar, kChildF10Browser});
            m_bPageOffStep = true;
            CTzCefBrowser* f10 = GetBrowser(kChildF10Browser);
            if (f10 && f10->m_hWnd)
                f10->Navigate(CUrlHandle::f10,
                              TzGlobal::GetInstance()->GetStr(GlobalKeyQuoteCurObj()));
            return true;
        }
        if (item == "SysMenuLoginAgain") {
            RunUserLogin();
            return true;
        }
        if (item == "menuitem_refresh") {
            // Reloads only the first visible panel in this order and then stops, so one refresh
            // never reloads two pages.
            for (int i : {kChildNewsListBrowser, kChildLiveBrowser, kChildNewsBrowser,
                          kChildF10Browser, kChildMoreInfoBrowser, kChildFeatureBrowser}) {
                if (!ChildShown(i)) continue;
                GetBrowser(i)->Reload();
                break;
            }
            return true;
        }
        if (item == "menuitem_btnVirtualFollowPrice") {
            if (m_pTradeSysWnd) ShowTradeSysWnd();
            return true;
        }
        return false;
    }

    if (param.GetString("KlineMainRightBtn", value)) {
        if (value != "KlineMainRightBtn") return false;
        m_bDetailRightHide = !m_bDetailRightHide;
        std::vector<int> shown = {kChildTitle, kChildNavigation, kChildStatusbar, kChildKLineMain};
        if (!m_bDetailRightHide) shown.push_back(kChildRightInfo);
        shown.push_back(kChildNewsListBrowser);
        ShowChildSet(shown);
        ApplyCurrentStep();
        return true;
    }

    std::string event;
    if (param.GetString("Event", event)) {
        if (event == "QuoteLoginEvent") {
            TUserInfo user;
            TzCfg cfg;
            cfg.GetUserInfo(user);
            // The storage is closed for every login event and opened again only for a user who is
            // not a tourist; a change from a user to a tourist therefore leaves it closed.
            CDataStorage::GetInstance()->UnInit();
            if (!user.isTourist) CDataStorage::GetInstance()->Init();
            return true;
        }
        if (event == "warninglistopen") {
            // Posted, so the command returns before OnWarningWnd opens anything. The number picks
            // the window there: 1 is the list, 2 the settings.
            PostMessage(WM_OPEN_WARNING_WND, 1, 0);
            return false;
        }
        if (event == "warningsetopen") {
            PostMessage(WM_OPEN_WARNING_WND, 2, 0);
            return false;
        }
        return false;
    }
    return false;
}

void CTzTermDlg::RunUserLogin() {
    // The trading window is closed only when the login ends with IDOK; a cancelled login, or no
    // hook, leaves it as it is.
    if (m_hooks.runUserLogin && m_hooks.runUserLogin() == IDOK) CloseTradeSysWnd();
}

// Uses the pointer without a test, so callers must check m_pTradeSysWnd first. HWND_TOP with the
// two flags raises the window and keeps its place and size.
void CTzTermDlg::ShowTradeSysWnd() {
    m_pTradeSysWnd->ShowWindow(SW_SHOWNORMAL);
    m_pTradeSysWnd->SetWindowPos(HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void CTzTermDlg::CloseTradeSysWnd() {
    if (!m_pTradeSysWnd) return;
    // Posted, so the caller does not wait for the window to close. The pointer is dropped at once,
    // and the next trade login makes a new window through the hook.
    if (m_pTradeSysWnd->m_hWnd) m_pTradeSysWnd->PostMessage(WM_COMMAND, IDCANCEL, 0);
    m_pTradeSysWnd = nullptr;
}

// Returns 0 for an address that is not an own link and 1 for each own link, including one that is
// refused below. The text behind wParam must stay valid until this returns.
LRESULT CTzTermDlg::OnWebCommand(WPARAM wParam, LPARAM) {
    const wchar_t* address = reinterpret_cast<const wchar_t*>(wParam);
    if (!address || !IsOwnLinkText(address)) return 0;
    // The browser offers own links only from the main frame of the configured pages.
    m_strLastLink = TzCfg::UNICODEtoGBK(address);
    URL_HANDLE_RESULT link;
    CUrlHandle().GetParam(m_strLastLink, link);
    const std::wstring name = link.name;
    if (name == L"fold") {
        // Any status but "open" folds the news list. The step does not hold this flag, so it lasts
        // across pages; PlaceChildren turns it into the chart's lower edge.
        m_bDetailDownUnfold = std::wstring(link.status) == L"open";
        ApplyCurrentStep();
    } else if (name == L"follow") {
        SendToTarget("titleWnd", {{"FollowPrice", TzCfg::UNICODEtoGBK(link.price)},
                                  {"FollowVariety", TzCfg::UNICODEtoGBK(link.variety)}});
    } else if (name == L"login") {
        SendToTarget("titleWnd", {{"login", "login"}});
    } else if (name == L"openBrowser") {
        // Web addresses only, handed to the desktop's opener without a shell.
        std::string url = WebAddressForPanel(link.url);
        if (url.empty() || !CUrlHandle::ShowWebWithDefaultBrowser(TzCfg::UTF8toUNICODE(url)))
            tz_log::CLog::GetInstance().OutputA(4, "tzui",
                                                "openBrowser refused: not a web address");
    } else if (name == L"moreinfo") {
        // The more-information panel shows web pages only.
        CString url(link.url);
        // The check only decides whether to go on; the step keeps the address as the link gave it,
        // and ApplyCurrentStep converts it again before loading.
        if (WebAddressForPanel(link.url).empty())
            tz_log::CLog::GetInstance().OutputA(4, "tzui", "moreinfo refused: not a web address");
        else
            GoPage(kPageMoreInfo, &url);
    } else {
        // The popup manager takes over its own copy of the link.
        CWnd* manager = GetChild(kChildPopupManager);
        if (manager && manager->m_hWnd)
            CCefPopupWndManager::PostOpen(manager->m_hWnd, m_strLastLink);
    }
    return 1;
}

// Starts from a copy of the current step, so its contract and panel settings carry over to the new
// page. Nothing is shown from here: the page appears when ApplyCurrentStep runs for the new step.
void CTzTermDlg::GoPage(int pageType, const CString* moreInfoUrl) {
    STEP_CONF step = AfxGetStepManager()->GetCurrentStep();
    step.m_PageType = pageType;
    if (moreInfoUrl) step.m_MoreInfoSC.strUrl = *moreInfoUrl;
    AfxGetStepManager()->GoStep(step);
}

LRESULT CTzTermDlg::OnNavButton(WPARAM, LPARAM lParam) {
    const int index = (int)lParam;
    if (index >= 0 && index < (int)(sizeof(kNavPages) / sizeof(kNavPages[0]))) {
        // Button 0 goes to page 2, the optional list, and button 5 to page 8, the feature page;
        // button 4 has a 0 and does nothing.
        if (kNavPages[index]) GoPage(kNavPages[index]);
    } else if (index == kNavCustomerService) {
        CWnd* title = GetChild(kChildTitle);
        if (title && title->m_hWnd) title->PostMessage(WM_TITLE_CUSTOMERSERVICE, 0, 0);
    }
    return 0;
}

LRESULT CTzTermDlg::OnTradeRelogin(WPARAM, LPARAM) {
    // Sent, not posted as in CloseTradeSysWnd, so the old window has handled the cancel before the
    // title window is asked to open the trade login.
    if (m_pTradeSysWnd && m_pTradeSysWnd->m_hWnd)
        m_pTradeSysWnd->SendMessage(WM_COMMAND, IDCANCEL, 0);
    m_pTradeSysWnd = nullptr;
    SendToTarget("titleWnd", {{"Wnd", "tradeLoginWnd"}, {"Status", "Open"}});
    return 0;
}

LRESULT CTzTermDlg::OnStepChanged(WPARAM, LPARAM) {
    ApplyCurrentStep();
    return 0;
}

// The live panel's own history comes first, then a page opened by a command. A result of 0 tells
// the sender that neither applied and the step itself may go back.
LRESULT CTzTermDlg::OnTitleGoBack(WPARAM, LPARAM) {
    CTzCefBrowser* live = GetBrowser(kChildLiveBrowser);
    if (ChildShown(kChildLiveBrowser) && live->CanGoBack()) {
        live->PostMessage(WM_CEFBROWSERGOBACK, 0, 0);
        return 1;
    }
    // The page a command opened is left for the step's page it was opened from (the deal list
    // opened from a minute chart goes back to that chart, not to the step before it).
    if (m_bPageOffStep) {
        // This also clears m_bPageOffStep, so the next press is no longer caught here.
        ApplyCurrentStep();
        return 1;
    }
    return 0;
}

LRESULT CTzTermDlg::OnWarningWnd(WPARAM wParam, LPARAM) {
    if (wParam == 1)
        CWarner::AfxGetWarnManager().ShowWarningListWnd(true);
    else if (wParam == 2)
        CWarner::AfxGetWarnManager().ShowWarningSettingWnd(std::string());
    return 0;
}

// A login raises the trading window if it still exists and makes one through the hook otherwise. A
// logout only forgets the pointer and closes nothing.
bool CTzTermDlg::OnTradeLoginChanged(int id) {
    if (id == tzui_data::notify_proc_trade_login) {
        if (m_pTradeSysWnd && m_pTradeSysWnd->m_hWnd) {
            ShowTradeSysWnd();
        } else if (m_hooks.createTradeSysWnd) {
            m_pTradeSysWnd = m_hooks.createTradeSysWnd();
            if (m_pTradeSysWnd) m_pTradeSysWnd->ShowWindow(SW_SHOWNORMAL);
        }
    } else if (id == tzui_data::notify_proc_trade_logout) {
        m_pTradeSysWnd = nullptr;
    }
    return true;
}

bool CTzTermDlg::OnPushData(int) {
    CWarner::AfxGetWarnManager().ShowWarningTipWnd();
    return true;
}

bool CTzTermDlg::OnQuoteLoginChanged(int) {
    CTzCefBrowser* live = GetBrowser(kChildLiveBrowser);
    if (!live || !live->m_hWnd) return false;
    TUserInfo user;
    TzCfg cfg;
    cfg.GetUserInfo(user);
    // The cookie is changed before the reload, so that the live page is requested again as the
    // user who is now logged in, or without a cookie for a tourist.
    if (user.isTourist)
        live->DeleteCookie();
    else
        live->SetCookie(user.cascookie);
    live->Reload();
    return false;
}
