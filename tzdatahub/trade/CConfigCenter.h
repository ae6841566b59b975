#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include <google/protobuf/message.h>

#include "config.pb.h"
#include "trade/CTradeClientHolder.h"
#include "trade/MsgCallback.h"

// The implementation behind CTradeCfgApi: the configuration connection and the callbacks of the
// outstanding requests by serial. Configuration requests travel in plain.
class CConfigCenter {
public:
    CConfigCenter(const std::string& host, const std::string& port, int delayMs);
    ~CConfigCenter();
    CConfigCenter(const CConfigCenter&) = delete;
    CConfigCenter& operator=(const CConfigCenter&) = delete;

    // Fills head with the user id and token, wraps request in an envelope (Sender = user id,
    // Token = token, ReplyTo = ALDERWICK, MsgID = msgId), registers the callback and sends it.
    // Required fields the caller leaves out stay out of the encoding.
    uint64_t Send(const std::string& userId, const std::string& token, int msgId,
                  google::protobuf::Message& request, tzproto::ReqConfigHead* head, MsgCallback cb);
    bool DelCallback(uint64_t serial);

    // The envelope of a configuration request: ReqID, Sender, Token, ReplyTo ALDERWICK and the
    // message id; an empty body.
    static std::shared_ptr<tzproto::BaseMsg> NewConfigMsg(uint64_t serial,
                                                          const std::string& userId,
                                                          const std::string& token, int msgId);
    static tzproto::ReqConfigHead NewReqConfigHead(const std::string& userId,
                                                   const std::string& token);
    size_t PendingCount() const;
    size_t OpenTransactions() const { return m_client.OpenTransactions(); }

private:
    void AddCallback(uint64_t serial, MsgCallback cb);
    // Copies the serial's callback out and erases it; empty when there was none.
    MsgCallback TakeCallback(uint64_t serial);
    void OnConfigReply(std::shared_ptr<tzproto::BaseMsg> msg);

    std::map<uint64_t, MsgCallback> m_callbacks;
    mutable std::mutex m_lock;
    CTradeClientHolder m_client;
};
