// Scoped read and write holds of a CMyRWLock, the chart windows' data locks.
#pragma once

#include "CMyRWLock.h"

class CChartReadGuard {
public:
    explicit CChartReadGuard(CMyRWLock& l) : m_l(l) { m_l.ReadLock(); }
    ~CChartReadGuard() { m_l.Unlock(); }
    CChartReadGuard(const CChartReadGuard&) = delete;
    CChartReadGuard& operator=(const CChartReadGuard&) = delete;

private:
    CMyRWLock& m_l;
};

class CChartWriteGuard {
public:
    explicit CChartWriteGuard(CMyRWLock& l) : m_l(l) { m_l.WriteLock(); }
    ~CChartWriteGuard() { m_l.Unlock(); }
    CChartWriteGuard(const CChartWriteGuard&) = delete;
    CChartWriteGuard& operator=(const CChartWriteGuard&) = delete;

private:
    CMyRWLock& m_l;
};
