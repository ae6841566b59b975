// The main dialog's windows: the seventeen children by index and id (the title bar with what its
// buttons reach in the rest of the program), the cross-hair dialog, the keyboard wizard, the
// trading window and the user login window, all made here. Windows whose
// classes are not in the program yet are plain windows with the right id; what the dialog asks of
// them goes through TermChildHooks, so each real class replaces its stand-in here alone.
//
// Threads: the UI thread.
#pragma once

#include <tzwin/Afx.h>

#include <functional>
#include <memory>
#include <string>

class IMarketDataSource;

namespace tzterm {

// Children by index; the child of index i has the control id kFirstChildId + i.
enum TermChild {
    kChildTitle = 0,
    kChildNavigation,
    kChildPopupManager,
    kChildStatusbar,
    kChildKLineMain,
    kChildZoomDown,  // the bar under the chart
    kChildQuoteList,
    kChildTickMain,
    kChildZoomRight,  // the bar beside the right-hand information
    kChildRightInfo,
    kChildNewsListBrowser,  // under the chart
    kChildLiveBrowser,
    kChildNewsBrowser,
    kChildF10Browser,
    kChildMoreInfoBrowser,
    kChildMorePeriod,
    kChildFeatureBrowser,
    kChildCount
};
inline constexpr UINT kFirstChildId = 1000;

// Where the data windows take their data: null for the process's data centre.
struct TermDataSources {
    // The market data of the quote list, the status bar, the right-hand information, the chart
    // and deal-detail windows; the dialog keeps it while its children live.
    std::shared_ptr<IMarketDataSource> market;
    // The market connection's state the status bar shows (CDataCenter::GetConStatus).
    std::function<int()> connection;
};

// Constructs child `index` and creates its window with the style of its row, the dialog as
// parent and id; null when the window could not be created.
CWnd* CreateTermChild(int index, CWnd* parent, UINT id, const TermDataSources& sources);
// The initial visible flag of child `index`.
int InitialChildFlag(int index);

// What the dialog asks of the windows made here.
struct TermChildHooks {
    // The cross-hair dialog, modeless over parent, without its border.
    std::function<CWnd*(CWnd* parent)> createCrossInfoDlg;
    // The keyboard wizard, modeless over parent, with its configuration and data sources.
    std::function<CWnd*(CWnd* parent)> createWizard;
    // The wizard's look at a message before the dialog's own handling; TRUE took it.
    std::function<BOOL(CWnd* wizard, MSG* msg)> wizardPreProcess;
    // A new trading window, a top-level window of its own (template 2000), shown.
    std::function<CWnd*()> createTradeSysWnd;
    // Runs the user login window (template 2006) modally; its result.
    std::function<INT_PTR()> runUserLogin;
    // The multi-period window asks for the contract's data.
    std::function<void(CWnd* morePeriod, const std::string& contract)> morePeriodRequest;
};
TermChildHooks DefaultTermChildHooks();

}  // namespace tzterm
