// The faults a trade or configuration server of the local service can be switched to, for tests:
// each answer is withheld, delayed, held until the test releases it, replaced by a frame that is
// no message, or refused by the server (a failure code in the reply's head).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

class SimFaults {
public:
    enum class Mode { None, NoAnswer, Late, Damaged, Refuse, Hold };

    void Set(Mode mode, int lateMs = 0) {
        if (mode == Mode::Hold) {
            std::lock_guard<std::mutex> g(m_holdLock);
            m_released = false;
        }
        m_lateMs = lateMs;
        m_mode = mode;
    }
    Mode Current() const { return m_mode.load(); }
    int LateMs() const { return m_lateMs.load(); }

    // Called by the server before it answers in Mode::Hold: blocks until Release.
    void WaitWhileHeld() {
        std::unique_lock<std::mutex> g(m_holdLock);
        ++m_held;
        m_holdChanged.notify_all();
        m_holdChanged.wait(g, [this] { return m_released; });
        --m_held;
    }
    // Answers every held request (and those arriving later) as the mode left behind says.
    void Release(Mode then = Mode::None) {
        Set(then);
        std::lock_guard<std::mutex> g(m_holdLock);
        m_released = true;
        m_holdChanged.notify_all();
    }
    // Waits (up to the bound) until n requests are held.
    bool WaitHeld(int n, std::chrono::milliseconds bound = std::chrono::seconds(10)) {
        std::unique_lock<std::mutex> g(m_holdLock);
        return m_holdChanged.wait_for(g, bound, [&] { return m_held >= n; });
    }

private:
    std::atomic<Mode> m_mode{Mode::None};
    std::atomic<int> m_lateMs{0};
    std::mutex m_holdLock;
    std::condition_variable m_holdChanged;
    int m_held = 0;
    bool m_released = false;
};
