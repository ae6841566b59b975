#include "CChartPacer.h"

#include <chrono>

CChartPacer::CChartPacer(UINT message, int intervalMs)
    : m_message(message), m_intervalMs(intervalMs) {}

CChartPacer::~CChartPacer() {
    Stop();
}

void CChartPacer::Start(HWND target) {
    if (m_thread.joinable()) return;
    m_target = target;
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_stop = false;
        m_triggered = false;
    }
    m_thread = std::thread([this] { Run(); });
}

void CChartPacer::Trigger() {
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_triggered = true;
    }
    m_wake.notify_one();
}

void CChartPacer::Stop() {
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_stop = true;
    }
    m_wake.notify_one();
    if (m_thread.joinable()) m_thread.join();
}

void CChartPacer::SetInterval(int intervalMs) {
    std::lock_guard<std::mutex> g(m_lock);
    m_intervalMs = intervalMs;
}

void CChartPacer::Run() {
    std::unique_lock<std::mutex> g(m_lock);
    for (;;) {
        m_wake.wait(g, [this] { return m_triggered || m_stop; });
        if (m_stop) return;
        m_triggered = false;
        g.unlock();
        ::PostMessage(m_target, m_message, 0, 0);
        g.lock();
        // The pause ends early only for Stop.
        const auto until =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(m_intervalMs);
        if (m_wake.wait_until(g, until, [this] { return m_stop; })) return;
    }
}
