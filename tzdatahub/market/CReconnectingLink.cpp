/*
 * Keeps a TCP transport connected from one thread. Other threads only push events; Loop closes the
 * transport, runs the hooks and connects again after the delay. ConnectNow, when used, belongs
 * before Start, as it connects on the caller's thread and touches the state Loop then works with.
 */
#include "CReconnectingLink.h"

#include <algorithm>
#include <vector>

#include "CSockError.h"
#include "CTcpTransport.h"

CReconnectingLink::CReconnectingLink(CTcpTransport& tcp, int reconnectDelayMs, Hooks hooks)
    : m_tcp(tcp),
      m_delay(reconnectDelayMs),
      m_hooks(std::move(hooks)),
      m_status(CSockError::kNotConnected) {}

CReconnectingLink::~CReconnectingLink() {
    Stop();
}

bool CReconnectingLink::ConnectNow() {
    m_attempted = true;
    return Attempt();
}

void CReconnectingLink::Start() {
    if (!m_thread.joinable()) m_thread = std::thread([this] { Loop(); });
}

void CReconnectingLink::Stop() {
    // Closing the queue makes PopAllUntil return false, which ends Loop; without it the join could
    // wait forever. A hook must not call this, since a thread cannot join itself.
    m_events.Close();
    if (m_thread.joinable()) m_thread.join();
}

void CReconnectingLink::OnFailure(int status) {
    m_status = status;
    m_events.Push({Kind::Failure, status});
}

void CReconnectingLink::Reset() {
    m_events.Push({Kind::Reset, CSockError::kAborted});
}

void CReconnectingLink::Wake() {
    m_events.Push({Kind::Wake, 0});
}

bool CReconnectingLink::Attempt() {
    int status = m_tcp.Connect(m_hooks.address ? m_hooks.address() : std::string());
    // Both fields are set before the hooks run, so a hook sees the new state.
    m_connected = status == 0;
    m_status = status;
    if (m_connected) {
        if (m_hooks.connected) m_hooks.connected();
    } else if (m_hooks.connectFailed) {
        m_hooks.connectFailed(status);
    }
    return m_connected;
}

void CReconnectingLink::Loop() {
    // After a failed ConnectNow the first retry waits the full delay; without an earlier attempt
    // Loop connects at once.
    auto next = m_attempted ? Clock::now() + m_delay : Clock::now();
    std::vector<Event> events;
    for (;;) {
        // While connected there is no retry to wake for, so only an event or the due hook ends the
        // wait. Wake makes the loop ask due again.
        auto deadline = m_connected ? Clock::time_point::max() : next;
        if (m_hooks.due) deadline = std::min(deadline, m_hooks.due());
        events.clear();
        if (!m_events.PopAllUntil(events, deadline)) return;  // stopped
        if (m_hooks.tick) m_hooks.tick();
        // Of the events read together a reset goes first; otherwise the last failure counts.
        bool lose = false, reset = false;
        int status = 0;
        for (const auto& e : events) {
            if (e.kind == Kind::Wake) continue;
            lose = true;
            if (e.kind == Kind::Reset) reset = true;
            // Failures 5 then 7 give 7; failure 5, a reset and failure 7 give kAborted.
            if (!reset) status = e.status;
        }
        if (reset) status = CSockError::kAborted;
        if (lose) {
            m_tcp.Close();
            m_connected = false;
            m_status = status;
            if (m_hooks.lost) m_hooks.lost(status);
            // After a reset the check below passes in this same round and connects at once; after
            // a failure it waits m_delay.
            next = reset ? Clock::now() : Clock::now() + m_delay;
        }
        if (m_connected || Clock::now() < next) continue;
        if (!Attempt()) next = Clock::now() + m_delay;
    }
}
