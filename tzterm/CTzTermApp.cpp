/*
 * Runs the start-up as a series of ITzTermSteps calls and records in the bits of m_started what
 * has to be stopped later. InitInstance can return early at several points; ShutDown, called from
 * ExitInstance and again from the destructor, then stops just what is marked. The load balancer
 * answers on its own thread through OnLoadBalanceResult, which wakes the waiting UI thread.
 */
#include "CTzTermApp.h"

#include <chrono>

#include "CTzTermSteps.h"

CTzTermApp::CTzTermApp(std::unique_ptr<ITzTermSteps> steps)
    : CWinApp(L"tzterm"), m_steps(steps ? std::move(steps) : std::make_unique<CTzTermSteps>()) {
    m_dwRestartManagerSupportFlags = AFX_RESTART_MANAGER_SUPPORT_RESTART;
}

CTzTermApp::~CTzTermApp() {
    ShutDown();
}

BOOL CTzTermApp::InitInstance() {
    if (!m_steps->TryBecomePrimary()) {
        m_steps->ActivatePrimary();
        return FALSE;
    }
    KillFeedServiceProcesses();
    m_steps->StartDispatcher();
    m_started |= kDispatcher;
    m_steps->InstallCrashFilter();
    m_steps->InitCommonControls();
    LoadTermConfig();
    m_steps->StartLog();
    m_started |= kLog;
    m_steps->SetUpFramework();
    if (!m_steps->StartSockets()) return FALSE;
    m_started |= kSockets;
    m_steps->StartGdiplus();
    m_started |= kGdiplus;
    m_steps->InitBrowserRuntime();

    m_loadBalanceResult = -1;
    {
        std::lock_guard<std::mutex> lock(m_waitLock);
        // Reset before the request goes out, so an answer that comes at once is not wiped.
        m_gotAnswer = false;
    }
    m_started |= kLoadBalancer;
    m_steps->RequestServerAddresses([this](int status) { OnLoadBalanceResult(status); });
    WaitForLoadBalancer();

    // The login window makes the data centre, which connects to the address now stored.
    m_started |= kDataCenter;
    if (m_steps->RunLoginDialog() == IDCANCEL) {
        // Take clears the bits, so the later ShutDown does not destroy these two again.
        if (Take(kLoadBalancer)) m_steps->DestroyLoadBalancer();
        if (Take(kDataCenter)) m_steps->DestroyDataCenter();
        return FALSE;
    }
    if (m_steps->IsUserLoggedIn()) m_steps->InitDataStorage();
    // Marked for a guest too, so ShutDown calls ExitDataStorage whether or not InitDataStorage
    // ran.
    m_started |= kDataStorage;
    m_steps->StartFeedService();
    m_started |= kFeedService;
    m_steps->MakeCalcCenter();
    m_steps->RunMainDialog();
    m_mainDialogRan = true;
    // The main dialog has already run and closed, so FALSE ends the program without entering the
    // application's message loop.
    return FALSE;
}

int CTzTermApp::ExitInstance() {
    ShutDown();
    return CWinApp::ExitInstance();
}

void CTzTermApp::OnLoadBalanceResult(int status) {
    m_loadBalanceResult = status;
    // An error is no answer to wait for: the balancer may still succeed within the wait.
    if (status != 0) return;
    {
        std::lock_guard<std::mutex> lock(m_waitLock);
        // Set under the lock, so the change cannot fall between the waiter's check and its sleep.
        m_gotAnswer = true;
    }
    m_answered.notify_all();
}

void CTzTermApp::LoadTermConfig() {
    m_steps->LoadTermConfig();
}

void CTzTermApp::KillFeedServiceProcesses() {
    m_steps->KillFeedServiceProcesses();
}

void CTzTermApp::WaitForLoadBalancer() {
    // Only a success ends the wait early; after an error or none the configured addresses stay
    // in use.
    std::unique_lock<std::mutex> lock(m_waitLock);
    m_answered.wait_for(lock, std::chrono::milliseconds(m_loadBalanceWaitMs),
                        [this] { return m_gotAnswer; });
}

// Tests and clears one bit: with m_started at 3, Take(kLog) returns true and leaves 1; a second
// call returns false.
bool CTzTermApp::Take(Started what) {
    if (!(m_started & what)) return false;
    m_started &= ~what;
    return true;
}

void CTzTermApp::ShutDown() {
    if (Take(kGdiplus)) m_steps->StopGdiplus();
    if (Take(kFeedService)) m_steps->EndFeedService();
    if (Take(kDataStorage)) m_steps->ExitDataStorage();
    if (Take(kLoadBalancer)) m_steps->DestroyLoadBalancer();
    if (Take(kDataCenter)) m_steps->DestroyDataCenter();
    if (Take(kDispatcher)) m_steps->StopDispatcher();
    if (Take(kLog)) m_steps->StopLog();
    if (Take(kSockets)) m_steps->StopSockets();
}
