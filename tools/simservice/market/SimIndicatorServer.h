// The indicator service of the local service: a ZeroMQ ROUTER that answers each indicator request
// with the series of every indicator it names, computed from the bars it carries.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "SimDamagedAnswer.h"
#include "indicator.pb.h"

class SimIndicatorServer {
public:
    SimIndicatorServer();
    ~SimIndicatorServer();
    SimIndicatorServer(const SimIndicatorServer&) = delete;
    SimIndicatorServer& operator=(const SimIndicatorServer&) = delete;

    // Binds tcp://127.0.0.1:port (0 picks a free port).
    bool Start(uint16_t port);
    void Stop();
    uint16_t Port() const { return m_port; }

    // Faults.
    void SetDelay(int ms) { m_delayMs = ms; }
    void SetSilent(bool on) { m_silent = on; }
    void SetReplyTwice(bool on) { m_twice = on; }
    void SetWrongId(bool on) { m_wrongId = on; }
    void SetTwoPartReply(bool on) { m_twoPart = on; }
    // Every answer damaged in the way of a kind, until cleared.
    void SetDamagedReply(SimDamagedAnswer::Kind kind) { m_damaged = static_cast<int>(kind); }
    void ClearDamagedReply() { m_damaged = -1; }
    // Service down and up again on the same port.
    void Unbind();
    void Bind();

    // The answer to a request, as the service computes it.
    static tzproto::IndiRsp Compute(const tzproto::IndiReq& req);

    struct Received {
        int parts = 0;
        std::string payload;  // the last part
    };
    std::vector<Received> ReceivedMessages() const;
    // How many answers were sent (a repeated answer counts once).
    size_t RepliesSent() const { return m_replies.load(); }
    bool WaitReceived(size_t n, std::chrono::milliseconds timeout) const;

private:
    void Loop();
    void RunCommand(int cmd);

    uint16_t m_port = 0;
    std::string m_endpoint;
    void* m_ctx = nullptr;
    void* m_sock = nullptr;
    std::thread m_thread;
    std::atomic<bool> m_running{false};
    std::atomic<int> m_delayMs{0};
    std::atomic<size_t> m_replies{0};
    std::atomic<bool> m_silent{false};
    std::atomic<bool> m_twice{false};
    std::atomic<bool> m_wrongId{false};
    std::atomic<bool> m_twoPart{false};
    std::atomic<int> m_damaged{-1};
    mutable std::mutex m_lock;
    mutable std::condition_variable m_changed;
    std::vector<Received> m_received;
    int m_command = 0;  // 1 unbind, 2 bind; cleared when done
};
