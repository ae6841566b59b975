// The reconnecting side of one TCP connection, shared by the market-data centre and the load
// balancer's client: a thread that connects, waits for what happens to the connection (a failure
// told by the transport, a reset asked for by the owner, a stop) and connects again after a delay.
//
// Threads: the hooks run on the link's own thread, one at a time and never under a lock of the
// link; OnFailure, Reset and Wake may be called from any thread, the transport's included. The
// thread waits on its event queue without polling: until the next attempt while down, until the
// next time the owner's Due hook names (expiry of one-shot answers) while up, or for an event.
// Stop closes the queue, so its wake-up cannot be lost, and joins the thread.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include <tzbase/CBlockingQueue.h>

class CTcpTransport;

class CReconnectingLink {
public:
    using Clock = std::chrono::steady_clock;

    struct Hooks {
        std::function<std::string()> address;           // "host:port" of the next attempt
        std::function<void()> connected;                // after a successful attempt
        std::function<void(int status)> connectFailed;  // after a failed attempt
        std::function<void(int status)> lost;           // after a failure or reset closed it
        std::function<Clock::time_point()> due;         // when Tick must run next; optional
        std::function<void()> tick;                     // runs at every wake-up; optional
    };

    CReconnectingLink(CTcpTransport& tcp, int reconnectDelayMs, Hooks hooks);
    ~CReconnectingLink();
    CReconnectingLink(const CReconnectingLink&) = delete;
    CReconnectingLink& operator=(const CReconnectingLink&) = delete;

    // One attempt on the calling thread, before Start; true when connected.
    bool ConnectNow();
    // Starts the thread; its first attempt comes at once, or after the delay when ConnectNow
    // made one.
    void Start();
    // Ends the thread and waits for it. The transport is left as it is.
    void Stop();

    // The transport's failure handler: the status counts at once, the thread handles it.
    void OnFailure(int status);
    // Drops the connection and connects again at once.
    void Reset();
    // The Due hook has an earlier answer: the thread waits for it instead.
    void Wake();

    // 0 while connected, else the status of the last failure.
    int Status() const { return m_status.load(); }

private:
    enum class Kind { Failure, Reset, Wake };
    struct Event {
        Kind kind;
        int status;
    };

    bool Attempt();
    void Loop();

    CTcpTransport& m_tcp;
    const std::chrono::milliseconds m_delay;
    const Hooks m_hooks;
    std::atomic<int> m_status;
    bool m_attempted = false;  // ConnectNow ran; read by the thread after Start
    bool m_connected = false;  // the thread's own after Start
    tzbase::CBlockingQueue<Event> m_events;
    std::thread m_thread;
};
