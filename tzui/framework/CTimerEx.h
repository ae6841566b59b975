// CTimerEx: the periodic timer of objects above the platform, a multimedia timer on a thread of
// its own. Each tick calls OnTimer there; the base's OnTimer calls the tick function given at
// construction, if any, so the timer serves as a member as well as a base.
//
// Threads: StartTimerEx and KillTimerEx from the owner's thread. KillTimerEx does not return
// while OnTimer runs (unless called from inside it), and after it returns OnTimer is not called
// again. A derived class kills the timer in its own destructor, before its members go; the base
// destructor kills a timer still running as a last resort (an owner holding the timer as a
// member declares it after what the tick function reaches).
// Ownership: the object owns its timer; the tick function belongs to the owner.
#pragma once

#include <functional>

#include <tzbase/Threads.h>

class CTimerEx {
public:
    CTimerEx() = default;
    explicit CTimerEx(std::function<void()> tick) : m_tick(std::move(tick)) {}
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

private:
    std::function<void()> m_tick;
};
