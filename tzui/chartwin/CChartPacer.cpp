#include "CChartPacer.h"

CChartPacer::CChartPacer(UINT message, int intervalMs)
    : m_message(message), m_intervalMs(intervalMs) {}

CChartPacer::~CChartPacer() {
    Stop();
}

void CChartPacer::Start(HWND target) {
    std::lock_guard<std::mutex> g(m_lock);
    if (m_started) return;
    m_target = target;
    m_started = true;
    m_holding = false;
    m_triggered = false;
}

void CChartPacer::Trigger() {
    HWND target;
    int interval;
    {
        std::lock_guard<std::mutex> g(m_lock);
        if (!m_started) return;
        if (m_holding) {
            m_triggered = true;
            return;
        }
        m_holding = true;
        target = m_target;
        interval = m_intervalMs;
    }
    ::PostMessage(target, m_message, 0, 0);
    // The hold starts now. Outside the lock: a restart waits for a tick that runs.
    m_timer.StartTimerEx(static_cast<UINT>(interval > 0 ? interval : 1));
}

void CChartPacer::Stop() {
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_started = false;
    }
    m_timer.KillTimerEx();
}

void CChartPacer::SetInterval(int intervalMs) {
    std::lock_guard<std::mutex> g(m_lock);
    m_intervalMs = intervalMs;
}

void CChartPacer::OnTick() {
    std::lock_guard<std::mutex> g(m_lock);
    if (!m_started || !m_triggered) {
        // An interval without a trigger: the next one goes out at once.
        m_holding = false;
        return;
    }
    m_triggered = false;
    ::PostMessage(m_target, m_message, 0, 0);
}
