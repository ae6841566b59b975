/*
 * Sorts service answers into five mailboxes held in one shared state and raises a notification
 * when a push starts a batch. Each callback captures the state that was current when it was made,
 * so it stays valid after Reset has put a new state in place. The filters (push request, guest,
 * login generation) run before queuing, so the Take methods return only what passed them at
 * arrival. Failures found later, while a reply is being read, join the same error mailbox.
 */
#include "CStoreInbox.h"

#include "CMsgDipatch.h"
#include "TzNotifyIds.h"
#include "msgid.pb.h"
#include "proto/ConfigMsgTable.h"

using tzproto::BaseMsg;

namespace {

bool IsCfgStoreReply(int id) {
    return CStoreInbox::IsWarningReply(id) || id == 224 || id == 226 || id == 228 || id == 230;
}

void Raise(int id) {
    CMsgDipatch::GetInstance()->Dispatch(id);
}

}  // namespace

bool CStoreInbox::IsWarningReply(int id) {
    return id == 206 || id == 208 || id == 210 || id == 212 || id == 214;
}

CStoreInbox::CStoreInbox() : m_state(std::make_shared<State>()) {}

std::shared_ptr<CStoreInbox::State> CStoreInbox::Current() {
    std::lock_guard<std::mutex> g(m_lock);
    return m_state;
}

DataCallback CStoreInbox::QuoteCallback() {
    auto state = Current();
    return [state](int, const MarketAnswerPtr& answer) {
        if (!answer) return;
        if (state->quotes.Push(answer))
            CMsgDipatch::GetInstance()->DispatchDelayMsg(tzui_data::notify_proc_quote_answer);
    };
}

DataCallback CStoreInbox::PushCallback() {
    auto state = Current();
    // The request id is read at call time, not captured, so one callback follows SetPushRequest.
    // After TakePushRequest the id is -1 and pushes of the former subscription no longer match.
    return [state](int reqId, const MarketAnswerPtr& answer) {
        if (!answer || reqId != state->pushReqId.load()) return;
        if (answer->MsgId() != tzproto::Msg_PushData) return;
        if (state->pushes.Push(answer)) Raise(tzui_data::notify_proc_push_answer);
    };
}

MsgCallback CStoreInbox::CfgCallback() {
    auto state = Current();
    // Captured by value: a callback made at generation 3 drops its answers once NextLogin has
    // moved the counter to 4.
    uint64_t generation = state->generation.load();
    return [state, generation](std::shared_ptr<BaseMsg> msg) {
        if (!msg || state->guest.load() || state->generation.load() != generation) return;
        int id = (int)msg->head().msgid();
        // Errors are tested before the id, so a failed answer of any id reaches the error mailbox,
        // even one whose success would be ignored.
        if (msg->head().has_error() && msg->head().error().code() != 0) {
            ReqItem item;
            item.errorCode = msg->head().error().code();
            item.reqId = (int64_t)msg->head().reqid();
            item.msgId = id;
            item.errorText = msg->head().error().message();
            if (state->errors.Push(std::move(item))) Raise(tzui_data::notify_proc_cfg_srv_error);
        } else if (id == 202 || id == 204) {
            if (state->settings.Push(std::move(msg))) Raise(tzui_data::notify_proc_cfg_answer);
        } else if (IsCfgStoreReply(id)) {
            if (state->cfg.Push(std::move(msg))) Raise(tzui_data::notify_proc_cfg_answer);
        }
    };
}

void CStoreInbox::AddError(int64_t code, int64_t reqId, int64_t msgId, const std::string& text) {
    if (Current()->errors.Push(ReqItem{code, reqId, msgId, 0, text}))
        Raise(tzui_data::notify_proc_cfg_srv_error);
}

// Queues the failure under code -1 with the request id of the answer, so it arrives through
// TakeErrors like an error the service sent itself.
void CStoreInbox::AddRefusal(const BaseMsg& msg, int msgId, tzproto::ReplyStatus status,
                             const google::protobuf::Message& reply) {
    std::string text = "应答无法解析";
    const tzproto::RspConfigHead* head = tzproto::ConfigReply::HeadOf(reply);
    if (status == tzproto::ReplyStatus::Refused && head)
        text = head->hrspmsg();
    else if (head && head->has_hrspmsg() && !head->hrspmsg().empty())
        text = head->hrspmsg();
    AddError(-1, (int64_t)msg.head().reqid(), msgId, text);
}

// Check ok, not the pointer: a refused or unreadable answer still returns its message object. An
// id without a message type gives null and ok false, and nothing is reported for it.
std::unique_ptr<google::protobuf::Message> CStoreInbox::ReadReply(const BaseMsg& msg, bool& ok) {
    int id = (int)msg.head().msgid();
    std::unique_ptr<google::protobuf::Message> reply = tzproto::ConfigMsgTable::NewMessage(id);
    ok = false;
    if (!reply) return nullptr;
    tzproto::ReplyStatus status = tzproto::ConfigReply::Read(msg, id, *reply);
    ok = status == tzproto::ReplyStatus::Ok;
    if (!ok) AddRefusal(msg, id, status, *reply);
    return reply;
}

void CStoreInbox::NextLogin() {
    ++Current()->generation;
}

void CStoreInbox::SetGuest(bool guest) {
    Current()->guest = guest;
}

void CStoreInbox::SetPushRequest(int reqId) {
    Current()->pushReqId = reqId;
}

// The exchange reads and clears in one step, so two callers can't both get the same id.
int CStoreInbox::TakePushRequest() {
    return Current()->pushReqId.exchange(-1);
}

void CStoreInbox::Reset() {
    auto state = Current();
    state->quotes.Close();
    state->pushes.Close();
    state->cfg.Close();
    state->settings.Close();
    state->errors.Close();
    // Locked only for the swap: Current() above takes the same non-recursive mutex, so locking
    // earlier would deadlock.
    std::lock_guard<std::mutex> g(m_lock);
    m_state = std::make_shared<State>();
}

CStoreInbox::MarketAnswers CStoreInbox::TakeQuotes() {
    return Current()->quotes.TakeAll();
}

CStoreInbox::MarketAnswers CStoreInbox::TakePushes() {
    return Current()->pushes.TakeAll();
}

// The two mailboxes are emptied one after the other. A setting that arrives in between starts a
// new batch and raises its own notification.
void CStoreInbox::TakeCfg(Answers& settings, Answers& others) {
    auto state = Current();
    settings = state->settings.TakeAll();
    others = state->cfg.TakeAll();
}

std::vector<ReqItem> CStoreInbox::TakeErrors() {
    return Current()->errors.TakeAll();
}
