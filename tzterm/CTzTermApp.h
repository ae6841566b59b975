// The terminal's application object: the start-up in InitInstance and the shut-down in
// ExitInstance, each step through ITzTermSteps.
//
// Start-up: single instance (a second start brings the running terminal to the front and ends
// with nothing started), stale data-service programs ended, dispatcher, crash filter, common
// controls, configuration, log, framework, sockets, GDI+, browser runtime, the load balancer's
// addresses (the wait ends on its first status, success or not, after at most three seconds),
// the login window, the data store for a logged-in user, the data-service program, the
// calculation centre, the main dialog.
//
// Shut-down stops what start-up started, whichever way it ended (login cancelled, sockets
// failing, main dialog closed), in this order: GDI+, the data-service program, the data store,
// the load balancer, the data centre, the dispatcher, the log, the sockets. ExitInstance runs it;
// the destructor runs what ExitInstance did not. (main.cpp shuts the Protocol Buffers runtime
// down after the program's application object.)
//
// Threads: the UI thread, except OnLoadBalanceResult (the load balancer's thread).
#pragma once

#include <tzwin/Afx.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "ITzTermSteps.h"

class CTzTermApp : public CWinApp {
public:
    // steps: the program's own (CTzTermSteps) when null.
    explicit CTzTermApp(std::unique_ptr<ITzTermSteps> steps = nullptr);
    ~CTzTermApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;

    // The load balancer's status callback: keeps the status and ends the wait.
    void OnLoadBalanceResult(int status);
    void LoadTermConfig();
    void KillFeedServiceProcesses();

    // -1 until the load balancer answered, then its last status (0: success).
    int LoadBalanceResult() const { return m_loadBalanceResult.load(); }
    bool MainDialogRan() const { return m_mainDialogRan; }
    // How long the start-up waits for the load balancer (3000 ms; tests shorten it).
    void SetLoadBalanceWait(int ms) { m_loadBalanceWaitMs = ms; }

private:
    // What start-up started and shut-down still has to stop.
    enum Started : unsigned {
        kDispatcher = 1u << 0,
        kLog = 1u << 1,
        kSockets = 1u << 2,
        kGdiplus = 1u << 3,
        kLoadBalancer = 1u << 4,
        kDataCenter = 1u << 5,
        kDataStorage = 1u << 6,
        kFeedService = 1u << 7,
    };
    void WaitForLoadBalancer();
    // Stops, in the shut-down order, what is marked started; each once.
    void ShutDown();
    bool Take(Started what);

    std::unique_ptr<ITzTermSteps> m_steps;
    unsigned m_started = 0;
    bool m_mainDialogRan = false;
    int m_loadBalanceWaitMs = 3000;

    // Written by the load balancer's thread, read by the UI thread.
    std::atomic<int> m_loadBalanceResult{-1};
    std::mutex m_waitLock;
    std::condition_variable m_answered;
    bool m_gotAnswer = false;  // a successful answer came; under m_waitLock
};
