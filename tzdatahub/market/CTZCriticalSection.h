// The critical section the windows put around their shared data: recursive for the owning thread.
#pragma once

#include <mutex>

class CTZCriticalSection {
public:
    CTZCriticalSection() = default;
    ~CTZCriticalSection() = default;
    CTZCriticalSection(const CTZCriticalSection&) = delete;
    CTZCriticalSection& operator=(const CTZCriticalSection&) = delete;

    void Lock() { m_mutex.lock(); }
    void Unlock() { m_mutex.unlock(); }
    bool TryLock() { return m_mutex.try_lock(); }

private:
    std::recursive_mutex m_mutex;
};
