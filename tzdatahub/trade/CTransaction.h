#pragma once

#include <memory>

#include "base.pb.h"
#include "trade/CSynSocket.h"

// One request in flight: the request envelope and the connection that carries it. Destroying
// the transaction closes the connection and waits for its thread.
class CTransaction {
public:
    explicit CTransaction(std::shared_ptr<tzproto::BaseMsg> request);
    ~CTransaction();
    CTransaction(const CTransaction&) = delete;
    CTransaction& operator=(const CTransaction&) = delete;

    std::shared_ptr<CSynSocket> GetSocket() const { return m_socket; }
    const std::shared_ptr<tzproto::BaseMsg>& GetRequest() const { return m_request; }

private:
    std::shared_ptr<tzproto::BaseMsg> m_request;
    std::shared_ptr<CSynSocket> m_socket;
};
