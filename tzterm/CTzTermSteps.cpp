/*
 * Each step of the terminal's start-up and shut-down is a thin call into a library or a
 * process-wide singleton, and the caller supplies the order. The object keeps only what a later
 * step must release: the instance lock, the GDI+ token, the shell manager and the child's pid.
 * Configuration, log and data store live in their singletons, so a start step here pairs with its
 * stop step through them. Failure reaches the caller only from the instance, socket, and login
 * steps; a missing data service is just logged.
 */
#include "CTzTermSteps.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <tzcrash/CrashDump.h>
#include <tzwin/Afx.h>
#include <tzwin/AppStartup.h>
#include <tzwin/ResumeNotifier.h>
#include <tzwin/UiThread.h>

#include "CBalanceLoad.h"
#include "CCalcCenter.h"
#include "CDataCenter.h"
#include "CDataStorage.h"
#include "CLog.h"
#include "CUserLoginWnd.h"
#include "CWarnStoreLink.h"
#include "CTzTermDlg.h"
#include "CMsgDipatch.h"
#include "CTzCefBrowser.h"
#include "TzButtonStyle.h"
#include "TzCfg.h"
#include "TzGlobal.h"
#include "loadbalance.pb.h"

namespace {
const char kInstanceName[] = "dezi_vrs";
const char kFeedServiceName[] = "tzfeedsvc";
const char kLogCategory[] = "tzui";
}  // namespace

CTzTermSteps::CTzTermSteps() : CTzTermSteps(Options()) {}

CTzTermSteps::CTzTermSteps(Options options)
    : m_options(std::move(options)), m_instance(m_options.instanceFolder) {}

CTzTermSteps::~CTzTermSteps() = default;

std::string CTzTermSteps::FeedServicePath() {
    // No separator is inserted, so the directory has to end with one. Starting and killing both
    // use this path, which keeps them on the same program.
    return TzCfg().GetCurDirectory() + kFeedServiceName + tzbase::kExeSuffix;
}

void CTzTermSteps::RaiseMainWindow() {
    CWinApp* app = AfxGetApp();
    CWnd* main = app ? app->GetMainWnd() : nullptr;
    // A request can arrive before the main dialog exists or after it has closed; there is then
    // nothing to raise.
    if (!main || !main->GetSafeHwnd()) return;
    if (main->IsIconic()) {
        main->ShowWindow(SW_RESTORE);
        main->SetForegroundWindow();
    } else if (CWnd* popup = main->GetLastActivePopup()) {
        // With a modal dialog open the main window is disabled, so the popup takes the foreground;
        // without popups this call yields the main window itself.
        popup->SetForegroundWindow();
    }
}

bool CTzTermSteps::TryBecomePrimary() {
    // Set before the lock is attempted, so a request from a later start finds the callback in
    // place.
    m_instance.SetActivateCallback([] { tzwin::RunOnUiThread(&CTzTermSteps::RaiseMainWindow); });
    return m_instance.TryBecomePrimary(kInstanceName);
}

void CTzTermSteps::ActivatePrimary() {
    m_instance.ActivatePrimary();
}

void CTzTermSteps::KillFeedServiceProcesses() {
    // Has to run before StartFeedService, since the match is by path and would also hit the child
    // started there.
    tzbase::KillProcessesByPath(FeedServicePath());
}

void CTzTermSteps::StartDispatcher() {
    CMsgDipatch::GetInstance()->Init();
}

void CTzTermSteps::InstallCrashFilter() {
    SetUnhandledExceptionFilter(CrashDumpFilter);
    LockUnhandledExceptionFilter();
}

void CTzTermSteps::InitCommonControls() {
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
}

void CTzTermSteps::LoadTermConfig() {
    // Missing or broken files leave the readers at their defaults.
    TzCfg cfg;
    cfg.LoadConfigFile("config.json");
    cfg.LoadLayOutFile("layout.json");
    cfg.LoadOtherFile();
    TzButtonStyle().LoadButtonColorFile("buttoncolor.json");
    TzGlobal::GetInstance()->LoadGlobalFile();
    // Read after LoadGlobalFile, because the switch is the "IsLog" entry of the global settings.
    tzcrash::SetCrashLogSwitch(TzGlobal::GetInstance()->GetStr("IsLog"));
}

void CTzTermSteps::StartLog() {
    tz_log::CLog::GetInstance().Init();
}

void CTzTermSteps::SetUpFramework() {
    AfxEnableControlContainer();
    m_shellManager = std::make_unique<CShellManager>();
    CMFCVisualManager::SetDefaultManager(RUNTIME_CLASS(CMFCVisualManagerWindows));
}

bool CTzTermSteps::StartSockets() {
    WSADATA data;
    // Winsock returns 0 on success and an error code otherwise; only a success may be balanced by
    // StopSockets.
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
}

void CTzTermSteps::StartGdiplus() {
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&m_gdiplusToken, &input, nullptr);
}

void CTzTermSteps::InitBrowserRuntime() {
    CTzCefBrowser::GlobInit();
}

void CTzTermSteps::RequestServerAddresses(std::function<void(int)> onStatus) {
    tzproto::LbReq req;
    // One request carries all three address types, so a single status covers them together.
    for (int type : {0, 1, 2}) req.add_type(type);
    CBalanceLoad::getInstance()->ReqBalanceServerAddr(req, std::move(onStatus));
}

INT_PTR CTzTermSteps::RunLoginDialog() {
    CUserLoginWnd dlg;
    return dlg.DoModal();
}

bool CTzTermSteps::IsUserLoggedIn() {
    return CDataStorage::GetInstance()->IsLogin(false);
}

void CTzTermSteps::InitDataStorage() {
    CDataStorage::GetInstance()->Init();
}

void CTzTermSteps::StartFeedService() {
    const std::string path = FeedServicePath();
    // Checked first so that an absent or non-executable program is logged as information, while a
    // failed start is a warning.
    if (access(path.c_str(), X_OK) != 0) {
        tz_log::CLog::GetInstance().OutputA(tz_log::info, kLogCategory,
                                            "data service %s not found: running without it", path);
        return;
    }
    m_feedService = tzbase::StartProcess(path, {}, TzCfg().GetCurDirectory());
    if (m_feedService < 0)
        tz_log::CLog::GetInstance().OutputA(tz_log::warn, kLogCategory,
                                            "data service %s did not start: %s", path,
                                            std::string(strerror(errno)));
}

void CTzTermSteps::MakeCalcCenter() {
    // The object is destroyed at the closing brace; only effects of its construction and
    // destruction can remain.
    CCalcCenter calc;
}

void CTzTermSteps::RunMainDialog() {
    // Price warnings: the warner reads and writes through the store and the configuration client,
    // whoever logged in; a guest who logs in to an account later has them at once.
    CWarnStoreLink::Install();
    // Locals are destroyed in reverse order: the resume notifier goes before the dialog, and the
    // dialog before the resource scope.
    tzwin::ResourceScope resources("tzterm");
    CTzTermDlg dlg;
    tzwin::CResumeNotifier resume(tzwin::PostResumeToMainWindow);
    CWinApp* app = AfxGetApp();
    if (app) app->m_pMainWnd = &dlg;
    dlg.DoModal();
    // The dialog is a local, so the pointer is cleared before it dies; RaiseMainWindow then sees
    // null instead of a dangling window.
    if (app) app->m_pMainWnd = nullptr;
    m_shellManager.reset();
}

void CTzTermSteps::StopGdiplus() {
    Gdiplus::GdiplusShutdown(m_gdiplusToken);
}

void CTzTermSteps::EndFeedService() {
    // The pid is -1 when nothing was started or the start failed, and is reset below, so a
    // repeated call does nothing.
    if (m_feedService > 0) tzbase::EndProcess(m_feedService);
    m_feedService = -1;
}

void CTzTermSteps::ExitDataStorage() {
    CDataStorage::GetInstance()->Exit();
}

void CTzTermSteps::DestroyLoadBalancer() {
    CBalanceLoad::DestroyBalanceLoad();
}

void CTzTermSteps::DestroyDataCenter() {
    CDataCenter::DestroyDataCenter();
}

void CTzTermSteps::StopDispatcher() {
    CMsgDipatch::GetInstance()->UnInit();
}

void CTzTermSteps::StopLog() {
    tz_log::CLog::GetInstance().UnInit();
}

void CTzTermSteps::StopSockets() {
    WSACleanup();
}
