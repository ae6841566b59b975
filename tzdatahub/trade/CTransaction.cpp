#include "trade/CTransaction.h"

CTransaction::CTransaction(std::shared_ptr<tzproto::BaseMsg> request)
    : m_request(std::move(request)), m_socket(std::make_shared<CSynSocket>()) {}

CTransaction::~CTransaction() {
    if (m_socket) m_socket->Close();
}
