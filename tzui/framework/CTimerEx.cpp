/*
 * Wraps a periodic multimedia timer whose static callback finds its object through the user data
 * and forwards the tick to the virtual OnTimer.
 */
#include "CTimerEx.h"

CTimerEx::~CTimerEx() {
    KillTimerEx();
}

bool CTimerEx::StartTimerEx(UINT periodMs) {
    // Without this a restart would overwrite the id of the running timer, which could then never
    // be killed.
    KillTimerEx();
    m_timerId = timeSetEvent(periodMs, 1, &CTimerEx::TimerProc, (DWORD_PTR)this,
                             TIME_PERIODIC | TIME_CALLBACK_FUNCTION);
    return m_timerId != 0;
}

void CTimerEx::KillTimerEx() {
    if (m_timerId) timeKillEvent(m_timerId);
    m_timerId = 0;
}

void CTimerEx::OnTimer(UINT, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) {
    if (m_tick) m_tick();
}

void CALLBACK CTimerEx::TimerProc(UINT timerId, UINT msg, DWORD_PTR user, DWORD_PTR dw1,
                                  DWORD_PTR dw2) {
    if (auto* self = reinterpret_cast<CTimerEx*>(user)) self->OnTimer(timerId, msg, user, dw1, dw2);
}
