// Threads, sleeping, tick counts and the periodic timer that stands in for the multimedia timer.
#pragma once

#include <tzbase/WinTypes.h>
#include <tzbase/CWinThread.h>

void Sleep(DWORD milliseconds);

// Milliseconds from a steady clock. GetTickCount is its low 32 bits and wraps after 49.7 days.
DWORD GetTickCount();
ULONGLONG GetTickCount64();

// The kernel thread id (gettid) and the process id.
DWORD GetCurrentThreadId();
DWORD GetCurrentProcessId();

#define THREAD_PRIORITY_LOWEST (-2)
#define THREAD_PRIORITY_BELOW_NORMAL (-1)
#define THREAD_PRIORITY_NORMAL 0
#define THREAD_PRIORITY_ABOVE_NORMAL 1
#define THREAD_PRIORITY_HIGHEST 2
#define CREATE_SUSPENDED 0x00000004

// Starts a worker thread running proc(param). Priority and stack size are ignored. NULL when the
// thread cannot be started. See CWinThread for the lifetime of the returned record.
CWinThread* AfxBeginThread(AFX_THREADPROC proc, LPVOID param, int priority = THREAD_PRIORITY_NORMAL,
                           UINT stackSize = 0, DWORD createFlags = 0,
                           LPSECURITY_ATTRIBUTES sa = nullptr);

// Multimedia-timer stand-in. Each timer has its own thread, and the callback runs there, never on
// the thread that called timeSetEvent. timeKillEvent does not return while the timer's callback is
// running (unless called from inside that callback, which then finishes normally); after it
// returns the callback is not called again. Resolution is ignored.
typedef UINT MMRESULT;
typedef void(CALLBACK* LPTIMECALLBACK)(UINT timerId, UINT msg, DWORD_PTR user, DWORD_PTR dw1,
                                       DWORD_PTR dw2);
#define TIME_ONESHOT 0x0000
#define TIME_PERIODIC 0x0001
#define TIME_CALLBACK_FUNCTION 0x0000
#define TIMERR_NOERROR 0
#define TIMERR_NOCANDO 97
#define MMSYSERR_INVALPARAM 11

// The timer id (never 0), or 0 when the delay is 0 or the callback is missing.
MMRESULT timeSetEvent(UINT delay, UINT resolution, LPTIMECALLBACK callback, DWORD_PTR user,
                      UINT eventType);
// TIMERR_NOERROR, or MMSYSERR_INVALPARAM for an unknown id.
MMRESULT timeKillEvent(UINT timerId);

namespace tzbase {

// Test hooks for the clock: while a source is set, GetTickCount64 returns source() and
// GetTickCount its low 32 bits. nullptr restores the steady clock.
typedef ULONGLONG (*TickCountSource)();
void SetTickCountSource(TickCountSource source);

// Test hooks for the timers. In manual mode, timers created afterwards never fire on their own,
// only through FireTimer. FireTimer makes the timer's thread run the callback once and returns
// after it has run (it runs the callback directly when called from the timer's own callback);
// false for an unknown or killed id.
void SetTimersManual(bool manual);
bool FireTimer(UINT timerId);

}  // namespace tzbase
