// The class-library critical section: recursive on the owning thread.
#pragma once

#include <mutex>

#include <tzbase/CSyncObject.h>

class CCriticalSection : public CSyncObject {
public:
    CCriticalSection() = default;
    CCriticalSection(const CCriticalSection&) = delete;
    CCriticalSection& operator=(const CCriticalSection&) = delete;

    // Waits without a time limit whatever the timeout.
    BOOL Lock(DWORD timeout = 0xFFFFFFFFu) override;
    BOOL Unlock() override;
    BOOL TryLock();

private:
    std::recursive_mutex m_mutex;
};
