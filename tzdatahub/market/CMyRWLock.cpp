/*
 * Forwards each lock call to a CRWLockImpl of its own, created with the lock.
 */
#include "CMyRWLock.h"

#include "CRWLockImpl.h"

CMyRWLock::CMyRWLock() : m_impl(new CRWLockImpl) {}
// Defined here because unique_ptr needs the complete CRWLockImpl to delete it.
CMyRWLock::~CMyRWLock() = default;
void CMyRWLock::ReadLock() {
    m_impl->ReadLockImpl();
}
void CMyRWLock::WriteLock() {
    m_impl->WriteLockImpl();
}
void CMyRWLock::Unlock() {
    m_impl->UnlockImpl();
}
bool CMyRWLock::TryReadLock() {
    return m_impl->TryReadLockImpl();
}
bool CMyRWLock::TryWriteLock() {
    return m_impl->TryWriteLockImpl();
}
