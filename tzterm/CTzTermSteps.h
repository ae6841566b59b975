// The terminal's own start-up and shut-down steps (see ITzTermSteps), over the services of the
// libraries: the single-instance lock "dezi_vrs", the data-service program "tzfeedsvc" beside the
// terminal, the dispatcher, the crash filter, the configuration, the log, the load balancer, the
// login, the data store and the main dialog.
//
// Threads: the UI thread. A later start's request to come to the front arrives on the
// single-instance listener's thread and is handed to the UI thread.
#pragma once

#include <tzbase/Process.h>

#include <memory>
#include <string>

#include "ITzTermSteps.h"

class CShellManager;

class CTzTermSteps : public ITzTermSteps {
public:
    struct Options {
        // Where the single-instance lock and socket live; empty: $XDG_RUNTIME_DIR.
        std::string instanceFolder;
    };
    CTzTermSteps();
    explicit CTzTermSteps(Options options);
    ~CTzTermSteps() override;

    // The data-service program: "tzfeedsvc" in the program folder (TzCfg::GetCurDirectory).
    static std::string FeedServicePath();
    // Restores the main window when minimised and brings it, or its active popup, to the front.
    static void RaiseMainWindow();

    pid_t FeedServicePid() const { return m_feedService; }

    bool TryBecomePrimary() override;
    void ActivatePrimary() override;
    void KillFeedServiceProcesses() override;
    void StartDispatcher() override;
    void InstallCrashFilter() override;
    void InitCommonControls() override;
    void LoadTermConfig() override;
    void StartLog() override;
    void SetUpFramework() override;
    bool StartSockets() override;
    void StartGdiplus() override;
    void InitBrowserRuntime() override;
    void RequestServerAddresses(std::function<void(int)> onStatus) override;
    INT_PTR RunLoginDialog() override;
    bool IsUserLoggedIn() override;
    void InitDataStorage() override;
    void StartFeedService() override;
    void MakeCalcCenter() override;
    void RunMainDialog() override;

    void StopGdiplus() override;
    void EndFeedService() override;
    void ExitDataStorage() override;
    void DestroyLoadBalancer() override;
    void DestroyDataCenter() override;
    void StopDispatcher() override;
    void StopLog() override;
    void StopSockets() override;

private:
    Options m_options;
    tzbase::SingleInstance m_instance;
    std::unique_ptr<CShellManager> m_shellManager;
    ULONG_PTR m_gdiplusToken = 0;
    pid_t m_feedService = -1;
};
