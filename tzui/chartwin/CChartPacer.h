// The pacer of a chart window's message: Trigger asks for one; when none went out for the
// interval the message is posted to the window at once, else the triggers meanwhile collapse
// into one message posted when the interval is over. It runs on the one periodic timer: a message
// posted at once restarts it, its ticks mark the intervals from then on, and a tick without a
// trigger ends the hold (the timer ticks on idly until the next restart or Stop).
//
// Threads: Start, Trigger, SetInterval and Stop on the owner's thread; the timer's ticks only
// post to the window handle (safe on a dead window). Stop (also the destructor) kills the timer,
// waiting for a tick that runs, and nothing is posted after it.
// Ownership: the pacer owns its timer.
#pragma once

#include <tzwin/Afx.h>

#include <mutex>

#include "CTimerEx.h"

class CChartPacer {
public:
    CChartPacer(UINT message, int intervalMs);
    ~CChartPacer();
    CChartPacer(const CChartPacer&) = delete;
    CChartPacer& operator=(const CChartPacer&) = delete;

    void Start(HWND target);
    void Trigger();
    void Stop();
    // For the next interval that starts.
    void SetInterval(int intervalMs);
    // The timer's id, 0 before the first message (for tests).
    UINT TimerId() const { return m_timer.GetTimerId(); }

private:
    void OnTick();

    const UINT m_message;

    std::mutex m_lock;  // guards the five below
    HWND m_target = nullptr;
    bool m_started = false;    // between Start and Stop
    bool m_holding = false;    // a message went out less than an interval ago
    bool m_triggered = false;  // a trigger came during the hold
    int m_intervalMs;

    CTimerEx m_timer{[this] { OnTick(); }};
};
