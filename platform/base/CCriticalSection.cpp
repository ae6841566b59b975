/*
 * Forwards locking to m_mutex; Lock ignores its timeout and waits until the mutex is free.
 */
#include <tzbase/CCriticalSection.h>

BOOL CCriticalSection::Lock(DWORD) {
    m_mutex.lock();
    return TRUE;
}

BOOL CCriticalSection::Unlock() {
    m_mutex.unlock();
    return TRUE;
}

BOOL CCriticalSection::TryLock() {
    return m_mutex.try_lock();
}
