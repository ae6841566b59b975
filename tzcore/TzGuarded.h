// A value and the lock that guards it: the value is reached only inside Read and Write, each of
// which holds the lock while its function runs.
//
// Threads: any thread may call Read and Write at any time; the calls are exclusive. The function
// passed in must not call back into the same object (the lock is not recursive) and must not let
// a reference to the value escape: it copies out what the caller keeps.
// Ownership: the object owns the value; it is neither copied nor moved.
#pragma once

#include <mutex>

template <typename T>
class TzGuarded {
public:
    TzGuarded() = default;
    TzGuarded(const TzGuarded&) = delete;
    TzGuarded& operator=(const TzGuarded&) = delete;

    template <typename F>
    auto Read(F&& read) const {
        std::lock_guard<std::mutex> g(m_lock);
        return read(static_cast<const T&>(m_value));
    }

    template <typename F>
    auto Write(F&& write) {
        std::lock_guard<std::mutex> g(m_lock);
        return write(m_value);
    }

private:
    mutable std::mutex m_lock;
    T m_value;
};
