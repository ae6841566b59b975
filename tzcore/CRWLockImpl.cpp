/*
 * Builds a reader/writer lock from one mutex, which guards three counters, and two events that act
 * as gates. The read gate is open while no writer waits or holds, the write gate while nobody
 * holds. Each method changes the counters and gates under the mutex and then releases it, so a
 * hold lives in the counters, not in the mutex.
 */
#include "CRWLockImpl.h"

#include <cstdio>
#include <cstdlib>

namespace {

// An abandoned mutex still passes to the waiter, so it counts as taken. For count 2 the results 0,
// 1, 128 and 129 pass; a timeout (258) does not.
bool Acquired(DWORD r, DWORD count) {
    return r < WAIT_OBJECT_0 + count || (r >= WAIT_ABANDONED_0 && r < WAIT_ABANDONED_0 + count);
}

[[noreturn]] void Fail(const char* failure) {
    std::printf("%s\n", failure);
    // abort does not flush stdio buffers, so the message could be lost without this.
    std::fflush(stdout);
    std::fprintf(stderr, "reader/writer lock: wait failed (error %lu), stopping\n",
                 static_cast<unsigned long>(GetLastError()));
    std::abort();
}

}  // namespace

CRWLockImpl::CRWLockImpl() : m_readers(0), m_writersWaiting(0), m_writersHolding(0) {
    m_mutex = CreateMutex(nullptr, FALSE, nullptr);
    m_readEvent = CreateEvent(nullptr, TRUE, TRUE, nullptr);
    m_writeEvent = CreateEvent(nullptr, TRUE, TRUE, nullptr);
    if (!m_mutex || !m_readEvent || !m_writeEvent)
        std::printf("cannot create reader/writer lock\n");
}

CRWLockImpl::~CRWLockImpl() {
    if (m_mutex) CloseHandle(m_mutex);
    if (m_readEvent) CloseHandle(m_readEvent);
    if (m_writeEvent) CloseHandle(m_writeEvent);
}

void CRWLockImpl::TakeMutex(const char* failure) {
    if (!Acquired(WaitForSingleObject(m_mutex, INFINITE), 1)) Fail(failure);
}

// Waiting for both at once means no thread keeps the mutex while its gate is closed; UnlockImpl
// needs that mutex to open the gate.
void CRWLockImpl::TakeMutexAnd(HANDLE event, const char* failure) {
    HANDLE h[2] = {m_mutex, event};
    if (!Acquired(WaitForMultipleObjects(2, h, TRUE, INFINITE), 2)) Fail(failure);
}

void CRWLockImpl::ReadLockImpl() {
    TakeMutexAnd(m_readEvent, "cannot lock reader/writer lock");
    ++m_readers;
    ResetEvent(m_writeEvent);
    ReleaseMutex(m_mutex);
}

void CRWLockImpl::WriteLockImpl() {
    // Announcing the writer first closes the read gate, so a steady flow of readers cannot keep it
    // out.
    AddWriter();
    TakeMutexAnd(m_writeEvent, "cannot lock reader/writer lock");
    --m_writersWaiting;
    ++m_readers;
    m_writersHolding = 1;
    ResetEvent(m_readEvent);
    ResetEvent(m_writeEvent);
    ReleaseMutex(m_mutex);
}

void CRWLockImpl::UnlockImpl() {
    TakeMutex("cannot unlock reader/writer lock");
    m_writersHolding = 0;
    // With writers still waiting the read gate stays shut, and the next turn goes to one of them.
    if (m_writersWaiting == 0) SetEvent(m_readEvent);
    if (m_readers > 0) --m_readers;
    if (m_readers == 0) SetEvent(m_writeEvent);
    ReleaseMutex(m_mutex);
}

bool CRWLockImpl::TryReadLockImpl() {
    HANDLE h[2] = {m_mutex, m_readEvent};
    if (!Acquired(WaitForMultipleObjects(2, h, TRUE, 0), 2)) return false;
    ++m_readers;
    ResetEvent(m_writeEvent);
    ReleaseMutex(m_mutex);
    return true;
}

bool CRWLockImpl::TryWriteLockImpl() {
    HANDLE h[2] = {m_mutex, m_writeEvent};
    if (!Acquired(WaitForMultipleObjects(2, h, TRUE, 0), 2)) return false;
    ++m_readers;
    m_writersHolding = 1;
    ResetEvent(m_readEvent);
    ResetEvent(m_writeEvent);
    ReleaseMutex(m_mutex);
    return true;
}

void CRWLockImpl::AddWriter() {
    TakeMutex("cannot lock reader/writer lock");
    if (++m_writersWaiting == 1) ResetEvent(m_readEvent);
    ReleaseMutex(m_mutex);
}

void CRWLockImpl::RemoveWriter() {
    TakeMutex("cannot lock reader/writer lock");
    if (m_writersWaiting > 0) --m_writersWaiting;
    if (m_writersWaiting == 0 && m_writersHolding == 0) SetEvent(m_readEvent);
    ReleaseMutex(m_mutex);
}
