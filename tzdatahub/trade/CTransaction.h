#pragma once

#include <memory>

#include "base.pb.h"
#include "trade/CSynSocket.h"

// One request in flight: the request envelope and the connection that carries it, made on the
// client's I/O context. Destroying the transaction closes the connection (on the context's thread;
// nothing waits), after which the connection reports nothing more.
class CTransaction {
public:
    CTransaction(std::shared_ptr<tzproto::BaseMsg> request, boost::asio::io_context& io);
    ~CTransaction();
    CTransaction(const CTransaction&) = delete;
    CTransaction& operator=(const CTransaction&) = delete;

    std::shared_ptr<CSynSocket> GetSocket() const { return m_socket; }
    const std::shared_ptr<tzproto::BaseMsg>& GetRequest() const { return m_request; }

private:
    std::shared_ptr<tzproto::BaseMsg> m_request;
    std::shared_ptr<CSynSocket> m_socket;
};
