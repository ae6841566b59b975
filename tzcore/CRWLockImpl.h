#pragma once

#include <tzbase/Windows.h>

struct TzCoreTestAccess;

// Reader/writer lock of one mutex, a read event that lets readers in and a
// write event that lets a writer in (both manual-reset, created signalled).
// Waiting writers go before new readers. A wait fails only on handles that
// are not (or no longer) valid, and would fail for ever: the failure is
// reported once on standard output and the process stops, so that no caller
// goes on without the lock and none spins on it.
class CRWLockImpl {
public:
    CRWLockImpl();
    ~CRWLockImpl();
    CRWLockImpl(const CRWLockImpl&) = delete;
    CRWLockImpl& operator=(const CRWLockImpl&) = delete;

    void ReadLockImpl();
    void WriteLockImpl();
    // Ends one read hold or the write hold.
    void UnlockImpl();
    // Without waiting: true when the lock was taken.
    bool TryReadLockImpl();
    bool TryWriteLockImpl();

private:
    friend struct TzCoreTestAccess;
    // Takes the mutex and the given event together.
    void TakeMutexAnd(HANDLE event, const char* failure);
    void AddWriter();
    void RemoveWriter();
    void TakeMutex(const char* failure);

    HANDLE m_mutex;
    HANDLE m_readEvent;
    HANDLE m_writeEvent;
    int m_readers;  // holders, the writer included
    int m_writersWaiting;
    int m_writersHolding;  // 0 or 1
};
