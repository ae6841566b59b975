// Sets the process's time zone (TZ) for as long as the object lives and puts back what the
// environment had, also no TZ at all, when it goes.
//
// Threads: the test's main thread only; setenv and tzset are not safe beside threads that read
// local times.
// Ownership: owns a copy of the former value; not copyable.
#pragma once

#include <cstdlib>
#include <ctime>
#include <string>

namespace tztesting {

class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) {
        const char* old = std::getenv("TZ");
        m_had = old != nullptr;
        m_saved = m_had ? old : "";
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ScopedTimeZone() {
        if (m_had) {
            setenv("TZ", m_saved.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::string m_saved;
    bool m_had = false;
};

}  // namespace tztesting
