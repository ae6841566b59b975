// The faults a trade or configuration server of the local service can be switched to, for tests:
// each answer is withheld, delayed, replaced by a frame that is no message, or refused by the
// server (a failure code in the reply's head).
#pragma once

#include <atomic>

class SimFaults {
public:
    enum class Mode { None, NoAnswer, Late, Damaged, Refuse };

    void Set(Mode mode, int lateMs = 0) {
        m_lateMs = lateMs;
        m_mode = mode;
    }
    Mode Current() const { return m_mode.load(); }
    int LateMs() const { return m_lateMs.load(); }

private:
    std::atomic<Mode> m_mode{Mode::None};
    std::atomic<int> m_lateMs{0};
};
