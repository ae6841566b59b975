/*
 * Starts a trade client as soon as it is built and passes requests on to it until Stop or
 * destruction ends it, whichever comes first.
 */
#include "trade/CTradeClientHolder.h"

CTradeClientHolder::CTradeClientHolder(const std::string& host, const std::string& port,
                                       MsgCallback callback, int delayMs)
    : m_client(std::make_shared<CTzTradeClient>(host, port, std::move(callback), delayMs)) {
    m_client->Init();
}

CTradeClientHolder::~CTradeClientHolder() {
    Stop();
}

void CTradeClientHolder::Send(std::shared_ptr<tzproto::BaseMsg> request) {
    if (m_client) m_client->Send(std::move(request));
}

void CTradeClientHolder::Stop() {
    if (m_client) m_client->Stop();
}
