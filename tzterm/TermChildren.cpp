#include "TermChildren.h"

#include "CCefPopupWnd.h"
#include "CCefPopupWndManager.h"
#include "CCheckNewVersion.h"
#include "CDownloadDlg.h"
#include "CExitTypeSet.h"
#include "CKlineMorePreiodWnd.h"
#include "CStatusbar.h"
#include "CTZMessageBox.h"
#include "CTrackingCrossInfoDlg.h"
#include "CTradeSysWnd.h"
#include "CTrader.h"
#include "CUrlHandle.h"
#include "CUserLoginWnd.h"
#include "CWizardCfg.h"
#include "CWizardShortKeyData.h"
#include "CWizardSrvContractData.h"
#include "CWizardWnd.h"
#include "CKLineMainWnd.h"
#include "CMsgDipatch.h"
#include "CNavigationWnd.h"
#include "CQuotListWnd.h"
#include "CQuoteTickMainWnd.h"
#include "CRightInfoWnd.h"
#include "CTitleWnd.h"
#include "CTzCefBrowser.h"
#include "CZoomCtrlWnd.h"
#include "TermResources.h"
#include "TzCfg.h"
#include "UpdateCheck.h"

namespace tzterm {

namespace {

struct ChildRow {
    DWORD style;
    int flag;
};

// Style and initial flag of each child, by index.
constexpr ChildRow kChildRows[kChildCount] = {
    {WS_CHILD | WS_VISIBLE, 1},                    // title bar
    {WS_CHILD | WS_VISIBLE, 1},                    // navigation bar
    {WS_CHILD | WS_VISIBLE | WS_BORDER, 0},        // browser popup manager
    {WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 1},  // status bar
    {WS_CHILD, 0},                                 // K-line main window
    {WS_CHILD, 0},                                 // bar under the chart
    {WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 1},  // quote list
    {WS_CHILD | WS_VISIBLE, 0},                    // deal-detail window
    {WS_CHILD | WS_VISIBLE, 1},                    // bar beside the right-hand information
    {WS_CHILD | WS_VISIBLE, 1},                    // right-hand information
    {WS_CHILD | WS_VISIBLE, 0},                    // browser under the chart
    {WS_CHILD, 0},                                 // live page
    {WS_CHILD, 0},                                 // news page
    {WS_CHILD, 0},                                 // F10 page
    {WS_CHILD, 0},                                 // more-information page
    {WS_CHILD, 0},                                 // multi-period window
    {WS_CHILD, 0},                                 // features page
};

CWnd* Created(CWnd* wnd, BOOL ok) {
    if (ok) return wnd;
    delete wnd;
    return nullptr;
}

// The version check: "no new version" in a message box, else the new-version popup, whose OK
// opens the download.
void CheckVersion() {
    UpdateManifest manifest;
    if (!CheckForUpdate(manifest)) {
        CTZMessageBox(L"没有发现新版本！\r\n", L"提示", 0);
        return;
    }
    CCheckNewVersion popup(2015, nullptr);
    popup.SetNewVersion(CString(TzCfg::UTF8toUNICODE(manifest.Version)));
    popup.SetNewVersionDes(CString(TzCfg::UTF8toUNICODE(manifest.desc)));
    if (popup.DoModal() == IDOK) ShowUpdateDownloadDlg();
}

// What the title bar reaches in the rest of the program: the trade session's login, the
// customer-service page (URL type 3) in the browser popup, the version check, the exit settings.
TitleActions TermTitleActions() {
    TitleActions a;
    a.tradeLogin = [] { AfxGetTrader()->Login(); };
    a.customerService = [] {
        std::string url;
        CUrlHandle::GetUrlByType(url, CUrlHandle::kfIndex);
        if (url.empty()) return;
        CCefPopupWnd popup(CCefPopupWnd::IDD, TzCfg::UNICODEtoUTF8(TzCfg::GBKtoUNICODE(url)),
                           AfxGetMainWnd());
        popup.DoModal();
    };
    a.checkVersion = &CheckVersion;
    a.exitSettings = [] {
        CExitTypeSet popup(CExitTypeSet::IDD, AfxGetMainWnd());
        return (int)popup.DoModal();
    };
    return a;
}

}  // namespace

int InitialChildFlag(int index) {
    return index >= 0 && index < kChildCount ? kChildRows[index].flag : 0;
}

CWnd* CreateTermChild(int index, CWnd* parent, UINT id, const TermDataSources& sources) {
    if (index < 0 || index >= kChildCount) return nullptr;
    const DWORD style = kChildRows[index].style;
    const CRect empty(0, 0, 0, 0);
    CWnd* wnd = nullptr;
    switch (index) {
        case kChildTitle: {
            auto* title = new CTitleWnd();
            title->SetActions(TermTitleActions());
            wnd = title;
            break;
        }
        case kChildNavigation:
            wnd = new CNavigationWnd();
            break;
        case kChildPopupManager:
            wnd = new CCefPopupWndManager();
            break;
        case kChildStatusbar:
            // Own links of the rolling news open through the popup manager, child 2.
            wnd = new CStatusbar(parent->GetDlgItem(kFirstChildId + kChildPopupManager),
                                 sources.market, sources.connection);
            break;
        case kChildKLineMain:
            wnd = new CKLineMainWnd("Au(T+D).SGE", sources.market.get());
            break;
        case kChildZoomDown:
            wnd = new CZoomCtrlWnd(CZoomCtrlWnd::ZOOM_DOWN);
            break;
        case kChildQuoteList:
            wnd = new CQuotListWnd(sources.market);
            break;
        case kChildTickMain:
            wnd = new CQuoteTickMainWnd(sources.market.get());
            break;
        case kChildZoomRight:
            wnd = new CZoomCtrlWnd(CZoomCtrlWnd::ZOOM_RIGHT);
            break;
        case kChildRightInfo:
            wnd = new CRightInfoWnd(sources.market);
            break;
        case kChildMorePeriod:
            wnd = new CKlineMorePreiodWnd(sources.market.get());
            break;
        default:  // the six browser panels
            wnd = new CTzCefBrowser();
            break;
    }
    return Created(wnd, wnd->Create(nullptr, nullptr, style, empty, parent, id));
}

TermChildHooks DefaultTermChildHooks() {
    TermChildHooks hooks;
    hooks.createCrossInfoDlg = [](CWnd* parent) -> CWnd* {
        auto* dlg = new CTrackingCrossInfoDlg(CTrackingCrossInfoDlg::IDD, parent);
        return Created(dlg, dlg->Create(CTrackingCrossInfoDlg::IDD, parent));
    };
    hooks.createWizard = [](CWnd* parent) -> CWnd* {
        auto* wizard = new CWizardWnd(CWizardWnd::IDD, parent);
        if (!wizard->Create(CWizardWnd::IDD, parent)) {
            delete wizard;
            return nullptr;
        }
        // The short keys first, the contracts of the data store after (listed first).
        auto cfg = std::make_shared<CWizardCfg>();
        wizard->SetCfgObj(cfg);
        wizard->SetDataSrc(std::make_shared<CWizardShortKeyData>());
        wizard->SetDataSrc(std::make_shared<CWizardSrvContractData>(
            cfg->GetSortRules(), [wizard] { wizard->Update(); }));
        return wizard;
    };
    hooks.wizardPreProcess = [](CWnd* wizard, MSG* msg) -> BOOL {
        // The wizard takes the characters it wants; the message goes on to its target.
        static_cast<CWizardWnd*>(wizard)->PreProcessMsg(msg);
        return FALSE;
    };
    hooks.createTradeSysWnd = []() -> CWnd* {
        // It deletes itself after its last message.
        auto* trade = new CTradeSysWnd();
        if (!trade->Create(CTradeSysWnd::IDD, nullptr)) {
            delete trade;
            return nullptr;
        }
        return trade;
    };
    hooks.runUserLogin = []() -> INT_PTR {
        CUserLoginWnd login;
        return login.DoModal();
    };
    hooks.morePeriodRequest = [](CWnd* morePeriod, const std::string& contract) {
        if (auto* page = dynamic_cast<CKlineMorePreiodWnd*>(morePeriod)) page->SendReq(contract);
    };
    return hooks;
}

}  // namespace tzterm
