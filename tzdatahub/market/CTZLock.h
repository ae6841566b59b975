// Holds a CTZCriticalSection for the lifetime of the guard.
#pragma once

#include "CTZCriticalSection.h"

class CTZLock {
public:
    explicit CTZLock(CTZCriticalSection& cs) : m_cs(&cs) { m_cs->Lock(); }
    explicit CTZLock(CTZCriticalSection* cs) : m_cs(cs) {
        if (m_cs) m_cs->Lock();
    }
    ~CTZLock() {
        if (m_cs) m_cs->Unlock();
    }
    CTZLock(const CTZLock&) = delete;
    CTZLock& operator=(const CTZLock&) = delete;

private:
    CTZCriticalSection* m_cs;
};
