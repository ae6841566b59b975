// The record of a worker thread started with AfxBeginThread.
//
// As in the class library, the object deletes itself when the thread ends (m_bAutoDelete TRUE), so
// a caller that keeps the pointer must set m_bAutoDelete = FALSE before the thread can end, that
// is, start it with CREATE_SUSPENDED, change the flag, then call ResumeThread; the caller then
// deletes it (after waiting on m_hThread).
#pragma once

#include <tzbase/WinTypes.h>

typedef UINT (*AFX_THREADPROC)(LPVOID);

class CWinThread {
public:
    CWinThread(AFX_THREADPROC proc, LPVOID param);
    virtual ~CWinThread();
    CWinThread(const CWinThread&) = delete;
    CWinThread& operator=(const CWinThread&) = delete;

    // Starts the thread; suspended ones wait for ResumeThread. FALSE when it cannot start.
    BOOL CreateThread(DWORD createFlags = 0);
    // Releases a thread created suspended. Returns the previous suspend count (1), or 0.
    DWORD ResumeThread();

    // Signalled (like an ended thread) once the procedure has returned. Closed by the destructor.
    HANDLE m_hThread = nullptr;
    DWORD m_nThreadID = 0;
    BOOL m_bAutoDelete = TRUE;
    // Exit code: the procedure's return value, once it has returned.
    UINT m_nExitCode = 0;

private:
    static void Run(CWinThread* self);

    AFX_THREADPROC m_proc;
    LPVOID m_param;
    HANDLE m_resume = nullptr;
};
