#pragma once

#include <tzbase/Windows.h>

// Reader/writer lock of one mutex, a read event that lets readers in and a
// write event that lets a writer in (both manual-reset, created signalled).
// Waiting writers go before new readers. A failed wait is reported on
// standard output and retried: no caller goes on without the lock.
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
