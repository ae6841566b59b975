#pragma once

#include <memory>
#include <string>

#include "trade/CTzTradeClient.h"

// How an API holds its client: made and started with the holder, stopped with it.
class CTradeClientHolder {
public:
    CTradeClientHolder(const std::string& host, const std::string& port, MsgCallback callback,
                       int delayMs);
    ~CTradeClientHolder();
    CTradeClientHolder(const CTradeClientHolder&) = delete;
    CTradeClientHolder& operator=(const CTradeClientHolder&) = delete;

    void Send(std::shared_ptr<tzproto::BaseMsg> request);
    void Stop();
    size_t OpenTransactions() const { return m_client ? m_client->OpenTransactions() : 0; }

private:
    std::shared_ptr<CTzTradeClient> m_client;
};
