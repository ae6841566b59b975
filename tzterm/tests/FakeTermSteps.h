// Steps that record their names in order. The load balancer answers with chosen statuses (on a
// thread of its own, as the real one does), or not at all; the login answers a chosen result.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ITzTermSteps.h"

class FakeTermSteps : public ITzTermSteps {
public:
    struct Script {
        bool primary = true;
        bool socketsStart = true;
        // The load balancer's status, or none when answer is false; then the later statuses, each
        // held back until the login window runs (or a short while has passed), so a login that
        // comes before them shows the wait ended early.
        bool answer = true;
        int status = 0;
        std::vector<int> later;
        // How many statuses had been delivered when the login window ran.
        int* deliveredAtLogin = nullptr;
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
        if (!m_script.answer) return;
        m_balancer = std::thread([this, onStatus] {
            ++m_delivered;  // counted before it is told, so the login cannot miss it
            onStatus(m_script.status);
            for (int status : m_script.later) {
                std::unique_lock<std::mutex> lock(m_gateLock);
                m_gate.wait_for(lock, std::chrono::milliseconds(200),
                                [this] { return m_loginRan; });
                lock.unlock();
                ++m_delivered;
                onStatus(status);
            }
        });
    }
    INT_PTR RunLoginDialog() override {
        Note("RunLoginDialog");
        if (m_script.deliveredAtLogin) *m_script.deliveredAtLogin = m_delivered;
        {
            std::lock_guard<std::mutex> lock(m_gateLock);
            m_loginRan = true;
        }
        m_gate.notify_all();
        return m_script.login;
    }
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
    std::atomic<int> m_delivered{0};
    std::mutex m_gateLock;
    std::condition_variable m_gate;
    bool m_loginRan = false;  // under m_gateLock
};
