// The load balancer of the local service: answers a load-balance request with the addresses of the
// market-data, trade and configuration servers, with the faults tests switch on.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "SimDamagedAnswer.h"
#include "common/SimTcpServer.h"

class SimBalanceServer : public SimTcpServer {
public:
    SimBalanceServer();
    ~SimBalanceServer() override;

    // The values of the answer's items, in order (type i for position i).
    void SetAddresses(std::vector<std::string> values);
    void SetDelay(int ms) { m_delayMs = ms; }
    void SetSilent(bool on) { m_silent = on; }
    void SetWrongMsgId(bool on) { m_wrongMsgId = on; }
    // After each faulty answer (another message id), the valid answer with these values follows on
    // the same connection, so that a test waits for it to know the faulty one was read; empty:
    // none.
    void SetValidAfterFault(std::vector<std::string> values);
    // Item types in the reverse order (the values stay by position).
    void SetReversedTypes(bool on) { m_reversed = on; }
    // Every answer damaged in the way of a kind, until cleared.
    void SetDamagedReply(SimDamagedAnswer::Kind kind) { m_damaged = static_cast<int>(kind); }
    void ClearDamagedReply() { m_damaged = -1; }

protected:
    void OnFrame(const std::shared_ptr<SimConnection>& conn, const std::string& body) override;

private:
    std::mutex m_lock;
    std::vector<std::string> m_values;
    std::vector<std::string> m_validAfterFault;
    std::atomic<int> m_delayMs{0};
    std::atomic<bool> m_silent{false};
    std::atomic<bool> m_wrongMsgId{false};
    std::atomic<bool> m_reversed{false};
    std::atomic<int> m_damaged{-1};
};
