// Steps that record their names in order. The load balancer answers with a chosen status (on a
// thread of its own, as the real one does), or not at all; the login answers a chosen result.
#pragma once

#include <string>
#include <thread>
#include <vector>

#include "ITzTermSteps.h"

class FakeTermSteps : public ITzTermSteps {
public:
    struct Script {
        bool primary = true;
        bool socketsStart = true;
        // The load balancer's status, or none when answer is false.
        bool answer = true;
        int status = 0;
        INT_PTR login = IDOK;
        bool loggedIn = true;
    };
    FakeTermSteps(std::vector<std::string>& calls, Script script)
        : m_calls(calls), m_script(script) {}
    ~FakeTermSteps() override {
        if (m_balancer.joinable()) m_balancer.join();
    }

    bool TryBecomePrimary() override { return Note("TryBecomePrimary"), m_script.primary; }
    void ActivatePrimary() override { Note("ActivatePrimary"); }
    void KillFeedServiceProcesses() override { Note("KillFeedServiceProcesses"); }
    void StartDispatcher() override { Note("StartDispatcher"); }
    void InstallCrashFilter() override { Note("InstallCrashFilter"); }
    void InitCommonControls() override { Note("InitCommonControls"); }
    void LoadTermConfig() override { Note("LoadTermConfig"); }
    void StartLog() override { Note("StartLog"); }
    void SetUpFramework() override { Note("SetUpFramework"); }
    bool StartSockets() override { return Note("StartSockets"), m_script.socketsStart; }
    void StartGdiplus() override { Note("StartGdiplus"); }
    void InitBrowserRuntime() override { Note("InitBrowserRuntime"); }
    void RequestServerAddresses(std::function<void(int)> onStatus) override {
        Note("RequestServerAddresses");
        if (m_script.answer)
            m_balancer = std::thread([onStatus, status = m_script.status] { onStatus(status); });
    }
    INT_PTR RunLoginDialog() override { return Note("RunLoginDialog"), m_script.login; }
    bool IsUserLoggedIn() override { return Note("IsUserLoggedIn"), m_script.loggedIn; }
    void InitDataStorage() override { Note("InitDataStorage"); }
    void StartFeedService() override { Note("StartFeedService"); }
    void MakeCalcCenter() override { Note("MakeCalcCenter"); }
    void RunMainDialog() override { Note("RunMainDialog"); }

    void StopGdiplus() override { Note("StopGdiplus"); }
    void EndFeedService() override { Note("EndFeedService"); }
    void ExitDataStorage() override { Note("ExitDataStorage"); }
    void DestroyLoadBalancer() override {
        if (m_balancer.joinable()) m_balancer.join();  // no callback after its destruction
        Note("DestroyLoadBalancer");
    }
    void DestroyDataCenter() override { Note("DestroyDataCenter"); }
    void StopDispatcher() override { Note("StopDispatcher"); }
    void StopLog() override { Note("StopLog"); }
    void StopSockets() override { Note("StopSockets"); }

private:
    void Note(const char* name) { m_calls.push_back(name); }

    std::vector<std::string>& m_calls;
    Script m_script;
    std::thread m_balancer;
};
