#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "trade/CIoWorker.h"
#include "trade/CProducerConsumer.h"
#include "trade/CTransactionManage.h"
#include "trade/MsgCallback.h"
#include "trade/tz_pb_msg.h"

// The client of one trade or configuration server: every request envelope travels over a
// connection of its own, and its one answer (the reply, or a local error envelope) reaches the
// owner's callback on the reply worker; a duplicate open serial is answered (6001) on the send
// worker. A reply is taken only from the request's own connection and must carry its serial.
//
// Threads: Send from any thread; the send worker opens the connections, whose I/O all runs on the
// client's one I/O worker; the reply worker delivers. Init and Stop on the owner's thread, never
// from the callback. Stop ends the send worker, then the reply worker, closes every open
// connection and then ends the I/O worker, so nothing of the client runs once it has returned.
// Ownership: the client owns its three workers and the open transactions; the workers live from
// Init to Stop.
class CTzTradeClient {
public:
    CTzTradeClient(std::string host, std::string port, MsgCallback callback, int delayMs);
    ~CTzTradeClient();
    CTzTradeClient(const CTzTradeClient&) = delete;
    CTzTradeClient& operator=(const CTzTradeClient&) = delete;

    void Init();
    // Ends the workers and closes every open connection; open requests get no answer.
    void Stop();
    // Queues a request; every outcome comes later through the callback.
    void Send(std::shared_ptr<tzproto::BaseMsg> request);
    size_t OpenTransactions() const;

    static constexpr int64_t kDuplicateSerialCode = 6001;
    static constexpr int64_t kTransportErrorCode = 6666;
    static constexpr const char* kDuplicateSerialText = "通信流水号重复";
    static constexpr const char* kDamagedReplyText = "应答数据无法解析";
    static constexpr const char* kForeignReplyText = "应答流水号与请求不符";
    static constexpr const char* kOversizeRequestText = "请求数据过长";
    static constexpr const char* kErrorSource = "socket";

    // A local error envelope: the serial, Error {code, text, "socket"}, no body.
    static std::shared_ptr<tzproto::BaseMsg> MakeErrorEnvelope(uint64_t serial, int64_t code,
                                                               const std::string& text);

private:
    void OnSendMessage(std::shared_ptr<tzproto::BaseMsg> request);
    void OnDeliverMessage(std::shared_ptr<tzproto::BaseMsg> answer);
    void OnSocketReply(uint64_t serial, std::shared_ptr<tz_pb_msg> frame);
    void OnSocketError(uint64_t serial, const std::string& text);

    std::shared_ptr<CProducerConsumer> m_sendQueue;
    std::shared_ptr<CProducerConsumer> m_replyQueue;
    std::shared_ptr<CTransactionManage> m_transactions;
    std::unique_ptr<CIoWorker> m_io;
    std::string m_host;
    std::string m_port;
    MsgCallback m_callback;
    int m_delay;
};
