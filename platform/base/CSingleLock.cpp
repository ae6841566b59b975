/*
 * Scoped lock on an object it does not own. m_locked records whether this instance holds it, so a
 * repeated Lock or Unlock does not reach the object twice.
 */
#include <tzbase/CSingleLock.h>

CSingleLock::CSingleLock(CSyncObject* object, BOOL initialLock) : m_object(object) {
    if (initialLock) Lock();
}

CSingleLock::~CSingleLock() {
    Unlock();
}

BOOL CSingleLock::Lock(DWORD timeout) {
    if (!m_object) return FALSE;
    if (m_locked) return TRUE;
    m_locked = m_object->Lock(timeout);
    return m_locked;
}

BOOL CSingleLock::Unlock() {
    if (!m_object || !m_locked) return FALSE;
    m_locked = !m_object->Unlock();
    return !m_locked;
}
