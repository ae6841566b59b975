// Reader/writer lock of the windows' shared market data: waiting writers go before new readers; one
// Unlock ends one read hold or the write hold. Not reentrant: a thread never takes it twice.
#pragma once

#include <memory>

class CRWLockImpl;

class CMyRWLock {
public:
    CMyRWLock();
    ~CMyRWLock();
    CMyRWLock(const CMyRWLock&) = delete;
    CMyRWLock& operator=(const CMyRWLock&) = delete;

    void ReadLock();
    void WriteLock();
    void Unlock();
    // Without waiting: true when the lock was taken.
    bool TryReadLock();
    bool TryWriteLock();

private:
    std::unique_ptr<CRWLockImpl> m_impl;
};
