// The faults a trade or configuration server of the local service can be switched to, for tests:
// each answer is withheld, delayed, held until the test releases it, replaced by a frame that is
// no message, or refused by the server (a failure code in the reply's head).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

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
    // The switches that act before a request is read: holds it, withholds or delays the answer, or
    // sends a frame that is no message through sendRaw. False when the request gets no real answer;
    // otherwise mode is the switch then in force.
    bool BeforeAnswer(Mode& mode, const std::function<void(const std::string&)>& sendRaw) {
        mode = Current();
        if (mode == Mode::Hold) {
            WaitWhileHeld();
            mode = Current();
        }
        if (mode == Mode::NoAnswer) return false;
        if (mode == Mode::Late) std::this_thread::sleep_for(std::chrono::milliseconds(LateMs()));
        if (mode == Mode::Damaged) {
            sendRaw(std::string("\x0a\x05\x08\x01\x12\xff\xff", 7));
            return false;
        }
        return true;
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
