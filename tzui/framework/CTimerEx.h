// CTimerEx: the base of an object driven by a periodic multimedia timer. The timer's callback
// runs on the timer's own thread and calls OnTimer of the object.
//
// Threads: StartTimerEx and KillTimerEx from the owner's thread. KillTimerEx does not return
// while OnTimer runs (unless called from inside it), and after it returns OnTimer is not called
// again. A derived class kills the timer in its own destructor, before its members go; the base
// destructor kills a timer still running as a last resort.
#pragma once

#include <tzbase/Threads.h>

class CTimerEx {
public:
    CTimerEx() = default;
    virtual ~CTimerEx();
    CTimerEx(const CTimerEx&) = delete;
    CTimerEx& operator=(const CTimerEx&) = delete;

    // Starts (or restarts) the periodic timer; false when it could not be made.
    bool StartTimerEx(UINT periodMs);
    void KillTimerEx();
    UINT GetTimerId() const { return m_timerId; }

    virtual void OnTimer(UINT timerId, UINT msg, DWORD_PTR user, DWORD_PTR dw1, DWORD_PTR dw2);

    // Given to timeSetEvent with the object as its data.
    static void CALLBACK TimerProc(UINT timerId, UINT msg, DWORD_PTR user, DWORD_PTR dw1,
                                   DWORD_PTR dw2);

protected:
    UINT m_timerId = 0;  // 0 when none
};
