/*
 * Ties one request to a fresh socket, closed when the last owner lets go.
 */
#include "trade/CTransaction.h"

CTransaction::CTransaction(std::shared_ptr<tzproto::BaseMsg> request, boost::asio::io_context& io)
    : m_request(std::move(request)), m_socket(std::make_shared<CSynSocket>(io)) {}

CTransaction::~CTransaction() {
    if (m_socket) m_socket->Close();
}
