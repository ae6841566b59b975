/*
 * Matches replies on the configuration connection to the callbacks of the requests that caused
 * them. Send registers the callback under a new serial and puts that serial in the envelope;
 * OnConfigReply reads the serial from the reply, takes the callback out and runs it at most once.
 */
#include "trade/CConfigCenter.h"

#include "trade/CReqSerial.h"

using namespace tzproto;

CConfigCenter::CConfigCenter(const std::string& host, const std::string& port, int delayMs)
    : m_client(
          host, port, [this](std::shared_ptr<BaseMsg> m) { OnConfigReply(std::move(m)); },
          delayMs) {}

CConfigCenter::~CConfigCenter() {
    {
        // Emptied before Stop so a reply arriving during shutdown finds no callback to run; the
        // lock is released first so that reply can take it.
        std::lock_guard<std::mutex> g(m_lock);
        m_callbacks.clear();
    }
    m_client.Stop();
}

void CConfigCenter::AddCallback(uint64_t serial, MsgCallback cb) {
    std::lock_guard<std::mutex> g(m_lock);
    m_callbacks.emplace(serial, std::move(cb));
}

bool CConfigCenter::DelCallback(uint64_t serial) {
    std::lock_guard<std::mutex> g(m_lock);
    return m_callbacks.erase(serial) > 0;
}

size_t CConfigCenter::PendingCount() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_callbacks.size();
}

uint64_t CConfigCenter::Send(const std::string& userId, const std::string& token, int msgId,
                             google::protobuf::Message& request, ReqConfigHead* head,
                             MsgCallback cb) {
    const uint64_t serial = CReqSerial(userId).GetSerial();
    // Registered before the message goes out, because the reply may arrive before Send returns.
    AddCallback(serial, std::move(cb));
    auto msg = NewConfigMsg(serial, userId, token, msgId);
    *head = NewReqConfigHead(userId, token);
    // head is expected to point into request, so it must be filled before this encoding.
    msg->mutable_body()->set_msgdata(request.SerializePartialAsString());
    m_client.Send(std::move(msg));
    return serial;
}

std::shared_ptr<BaseMsg> CConfigCenter::NewConfigMsg(uint64_t serial, const std::string& userId,
                                                     const std::string& token, int msgId) {
    auto msg = std::make_shared<BaseMsg>();
    auto* h = msg->mutable_head();
    h->set_reqid(serial);
    h->set_sender(userId);
    h->set_token(token);
    h->set_replyto(ALDERWICK);
    h->set_msgid(static_cast<EnumMsgID>(msgId));
    msg->mutable_body();
    return msg;
}

ReqConfigHead CConfigCenter::NewReqConfigHead(const std::string& userId, const std::string& token) {
    ReqConfigHead head;
    head.set_huserid(userId);
    head.set_husertoken(token);
    return head;
}

MsgCallback CConfigCenter::TakeCallback(uint64_t serial) {
    std::lock_guard<std::mutex> g(m_lock);
    auto it = m_callbacks.find(serial);
    if (it == m_callbacks.end()) return MsgCallback();
    MsgCallback cb = std::move(it->second);
    m_callbacks.erase(it);
    return cb;
}

// Runs the callback outside m_lock, so it can call Send or DelCallback. A reply whose serial was
// withdrawn or already answered is dropped.
void CConfigCenter::OnConfigReply(std::shared_ptr<BaseMsg> msg) {
    MsgCallback cb = TakeCallback(msg->head().reqid());
    if (cb) cb(std::move(msg));
}
