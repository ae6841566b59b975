// The steps of the terminal's start-up and shut-down, one call each, so that CTzTermApp runs them
// in its fixed order and tests put fakes in their place. CTzTermSteps is the program's own.
//
// Threads: every call is made on the UI thread; only the callback given to
// RequestServerAddresses may be called on another thread (the load balancer's).
#pragma once

#include <tzbase/Windows.h>

#include <functional>

class ITzTermSteps {
public:
    virtual ~ITzTermSteps() = default;

    // Single instance: true when this process is the terminal of its user; otherwise
    // ActivatePrimary asks the running one to come to the front.
    virtual bool TryBecomePrimary() = 0;
    virtual void ActivatePrimary() = 0;
    // Ends the data-service programs left running from this terminal's folder.
    virtual void KillFeedServiceProcesses() = 0;
    virtual void StartDispatcher() = 0;
    virtual void InstallCrashFilter() = 0;
    virtual void InitCommonControls() = 0;
    virtual void LoadTermConfig() = 0;
    virtual void StartLog() = 0;
    // The toolkit's application set-up (control containers, shell and visual managers).
    virtual void SetUpFramework() = 0;
    // False when the network layer cannot start: the terminal then ends.
    virtual bool StartSockets() = 0;
    virtual void StartGdiplus() = 0;
    virtual void InitBrowserRuntime() = 0;
    // Asks the load balancer for the three server addresses; onStatus gets its status (0: the
    // addresses are stored) once per answer or failure, on any thread.
    virtual void RequestServerAddresses(std::function<void(int)> onStatus) = 0;
    // The login window, modal: IDOK or IDCANCEL. It creates the market-data centre.
    virtual INT_PTR RunLoginDialog() = 0;
    // A user (not a guest) is logged in.
    virtual bool IsUserLoggedIn() = 0;
    virtual void InitDataStorage() = 0;
    virtual void StartFeedService() = 0;
    // The formula library's calculation centre, made and released once.
    virtual void MakeCalcCenter() = 0;
    // The main dialog, modal, as the application's main window.
    virtual void RunMainDialog() = 0;

    // Shut-down, each undoing one of the above.
    virtual void StopGdiplus() = 0;
    virtual void EndFeedService() = 0;
    virtual void ExitDataStorage() = 0;
    virtual void DestroyLoadBalancer() = 0;
    virtual void DestroyDataCenter() = 0;
    virtual void StopDispatcher() = 0;
    virtual void StopLog() = 0;
    virtual void StopSockets() = 0;
};
