#include "TermChildren.h"

#include "CCefPopupWndManager.h"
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

// The trading window stands in as a blank top-level dialog that ends itself as the real one does:
// closing destroys it, and once gone it tells the program (notification 14) and frees itself.
class TradeSysStandIn : public CDialogEx {
public:
    TradeSysStandIn() : CDialogEx(IDD_TRADESYS_WND) {}

protected:
    void OnCancel() override { DestroyWindow(); }
    void OnOK() override {}
    void PostNcDestroy() override {
        CMsgDipatch::GetInstance()->Dispatch(tzui_data::notify_proc_trade_logout);
        delete this;
    }
};

CWnd* Created(CWnd* wnd, BOOL ok) {
    if (ok) return wnd;
    delete wnd;
    return nullptr;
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
        case kChildTitle:
            wnd = new CTitleWnd();
            break;
        case kChildNavigation:
            wnd = new CNavigationWnd();
            break;
        case kChildPopupManager:
            wnd = new CCefPopupWndManager();
            break;
        case kChildStatusbar:
            // placeholder until CStatusbar is on main
            // (the real one takes the popup manager, child 2, as its owner)
            wnd = new CWnd();
            break;
        case kChildKLineMain:
            wnd = new CKLineMainWnd("Au(T+D).SGE", sources.chart);
            break;
        case kChildZoomDown:
            wnd = new CZoomCtrlWnd(CZoomCtrlWnd::ZOOM_DOWN);
            break;
        case kChildQuoteList:
            wnd = new CQuotListWnd(sources.market);
            break;
        case kChildTickMain:
            wnd = new CQuoteTickMainWnd(sources.chart);
            break;
        case kChildZoomRight:
            wnd = new CZoomCtrlWnd(CZoomCtrlWnd::ZOOM_RIGHT);
            break;
        case kChildRightInfo:
            wnd = new CRightInfoWnd(sources.market);
            break;
        case kChildMorePeriod:
            // placeholder until CKlineMorePreiodWnd is on main
            wnd = new CWnd();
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
        // placeholder until CTrackingCrossInfoDlg is on main
        tzwin::ResourceScope resources(kModule);
        auto* dlg = new CDialogEx(IDD_CROSSINFO_DLG, parent);
        return Created(dlg, dlg->Create(IDD_CROSSINFO_DLG, parent));
    };
    hooks.createWizard = [](CWnd* parent) -> CWnd* {
        // placeholder until CWizardWnd is on main
        // (with CWizardCfg, CWizardShortKeyData and CWizardSrvContractData handed to it)
        tzwin::ResourceScope resources(kModule);
        auto* wizard = new CDialogEx(IDD_WIZARD_WND, parent);
        return Created(wizard, wizard->Create(IDD_WIZARD_WND, parent));
    };
    hooks.wizardPreProcess = [](CWnd*, MSG*) -> BOOL { return FALSE; };
    hooks.createTradeSysWnd = []() -> CWnd* {
        // placeholder until CTradeSysWnd is on main
        tzwin::ResourceScope resources(kModule);
        auto* trade = new TradeSysStandIn();
        if (!trade->Create(IDD_TRADESYS_WND, nullptr)) {
            delete trade;
            return nullptr;
        }
        return trade;
    };
    // placeholder until CUserLoginWnd is on main
    hooks.runUserLogin = []() -> INT_PTR { return IDCANCEL; };
    // placeholder until CKlineMorePreiodWnd is on main (CKlineMorePreiodWnd::SendReq)
    hooks.morePeriodRequest = [](CWnd*, const std::string&) {};
    return hooks;
}

}  // namespace tzterm
