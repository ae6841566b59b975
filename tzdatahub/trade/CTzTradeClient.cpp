/*
 * Sends each request over a socket of its own and brings the answer back through two queues. Send
 * pushes to the send queue, whose worker enters the transaction in the table and starts the
 * socket. Socket callbacks turn replies and failures into envelopes on the reply queue, whose
 * worker takes the transaction out and calls the owner. Init must come before Send, which
 * otherwise drops the request.
 */
#include "trade/CTzTradeClient.h"

#include "proto/CBaseMsgHelper.h"

CTzTradeClient::CTzTradeClient(std::string host, std::string port, MsgCallback callback,
                               int delayMs)
    : m_host(std::move(host)),
      m_port(std::move(port)),
      m_callback(std::move(callback)),
      m_delay(delayMs) {}

CTzTradeClient::~CTzTradeClient() {
    Stop();
}

void CTzTradeClient::Init() {
    // A second Init while running does nothing; after Stop the queue pointer is null again, so
    // Init can start afresh.
    if (m_sendQueue) return;
    m_transactions = std::make_shared<CTransactionManage>();
    m_io = std::make_unique<CIoWorker>();
    m_io->Start();
    m_sendQueue = std::make_shared<CProducerConsumer>(
        [this](std::shared_ptr<tzproto::BaseMsg> m) { OnSendMessage(std::move(m)); });
    m_replyQueue = std::make_shared<CProducerConsumer>(
        [this](std::shared_ptr<tzproto::BaseMsg> m) { OnDeliverMessage(std::move(m)); });
    m_sendQueue->Start();
    m_replyQueue->Start();
}

void CTzTradeClient::Stop() {
    if (!m_sendQueue) return;
    // The send worker ends first, so no new transaction can slip into the table behind Clear.
    m_sendQueue->Stop();
    m_replyQueue->Stop();
    // What the connections still report finds a stopped queue; the I/O worker's end destroys the
    // handlers that the closing left pending.
    m_transactions->Clear();
    m_io->Stop();
    m_transactions.reset();
    m_io.reset();
    m_sendQueue.reset();
    m_replyQueue.reset();
}

void CTzTradeClient::Send(std::shared_ptr<tzproto::BaseMsg> request) {
    if (m_sendQueue && request) m_sendQueue->Push(std::move(request));
}

size_t CTzTradeClient::OpenTransactions() const {
    return m_transactions ? m_transactions->Count() : 0;
}

std::shared_ptr<tzproto::BaseMsg> CTzTradeClient::MakeErrorEnvelope(uint64_t serial, int64_t code,
                                                                    const std::string& text) {
    auto msg = std::make_shared<tzproto::BaseMsg>();
    auto* head = msg->mutable_head();
    head->set_reqid(serial);
    auto* error = head->mutable_error();
    error->set_code(code);
    error->set_message(text);
    error->set_source(kErrorSource);
    return msg;
}

void CTzTradeClient::OnSendMessage(std::shared_ptr<tzproto::BaseMsg> request) {
    uint64_t serial = request->head().reqid();
    auto transaction = std::make_shared<CTransaction>(request, m_io->Context());
    // Entered before the socket starts, so that even an immediate failure finds its serial in the
    // table.
    if (!m_transactions->Add(serial, transaction)) {
        // Answered directly, not through the reply queue: delivery there would remove the earlier
        // transaction that holds this serial.
        if (m_callback)
            m_callback(MakeErrorEnvelope(serial, kDuplicateSerialCode, kDuplicateSerialText));
        return;
    }
    std::string bytes;
    // The partial form does not insist on required fields. A request of exactly kMaxBodyLength
    // bytes still goes out.
    if (!request->SerializePartialToString(&bytes) || bytes.size() > tz_pb_msg::kMaxBodyLength) {
        OnSocketError(serial, kOversizeRequestText);
        return;
    }
    auto frame = std::make_shared<tz_pb_msg>();
    frame->set_body_length(static_cast<uint32_t>(bytes.size()));
    if (!bytes.empty()) std::copy(bytes.begin(), bytes.end(), frame->body());
    transaction->GetSocket()->Request(
        m_delay, serial, frame, m_host, m_port,
        [this](uint64_t s, std::shared_ptr<tz_pb_msg> f) { OnSocketReply(s, std::move(f)); },
        [this](uint64_t s, const std::string& t) { OnSocketError(s, t); });
}

void CTzTradeClient::OnSocketReply(uint64_t serial, std::shared_ptr<tz_pb_msg> frame) {
    auto msg = std::make_shared<tzproto::BaseMsg>();
    if (!CBaseMsgHelper::Parse(frame->body(), frame->body_length(), msg.get())) {
        OnSocketError(serial, kDamagedReplyText);
        return;
    }
    if (msg->head().reqid() != serial) {
        OnSocketError(serial, kForeignReplyText);
        return;
    }
    m_replyQueue->Push(std::move(msg));
}

void CTzTradeClient::OnSocketError(uint64_t serial, const std::string& text) {
    m_replyQueue->Push(MakeErrorEnvelope(serial, kTransportErrorCode, text));
}

void CTzTradeClient::OnDeliverMessage(std::shared_ptr<tzproto::BaseMsg> answer) {
    uint64_t serial = answer->has_head() ? answer->head().reqid() : 0;
    // Remove comes first and succeeds once per entry, so a reply followed by a socket error for
    // the same serial leads to one callback.
    if (m_transactions->Remove(serial) && m_callback) m_callback(std::move(answer));
}
