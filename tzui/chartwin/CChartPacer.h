// The worker of a chart window that paces a message: Trigger asks for one, the worker posts it
// to the window and then lets no further one out for the interval; triggers meanwhile collapse
// into one. Stop (also the destructor) wakes the worker at once and joins it.
//
// Threads: Start, Trigger and Stop on the owner's thread; the worker only posts to the window
// handle (safe on a dead window).
#pragma once

#include <tzwin/Afx.h>

#include <condition_variable>
#include <mutex>
#include <thread>

class CChartPacer {
public:
    CChartPacer(UINT message, int intervalMs);
    ~CChartPacer();
    CChartPacer(const CChartPacer&) = delete;
    CChartPacer& operator=(const CChartPacer&) = delete;

    void Start(HWND target);
    void Trigger();
    void Stop();
    void SetInterval(int intervalMs);

private:
    void Run();

    const UINT m_message;
    HWND m_target = nullptr;  // set before the worker starts
    std::thread m_thread;

    std::mutex m_lock;  // guards the three below
    std::condition_variable m_wake;
    bool m_triggered = false;
    bool m_stop = false;
    int m_intervalMs;
};
