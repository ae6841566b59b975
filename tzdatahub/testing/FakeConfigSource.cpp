/*
 * Records configuration requests and keeps their callbacks, so that a test can look at what was
 * asked and choose when and how it is answered. The request methods pack their arguments into a
 * Call and end in Record, which hands out the serial and marks a request with a callback as
 * waiting. Deliver takes the serial off the waiting set and plays the callback, while Answer plays
 * it without looking at that set. Callbacks run with the lock released, so they may send further
 * requests.
 */
#include "FakeConfigSource.h"

#include <thread>

#include "msgid.pb.h"

// Returns copies, so a test can go through them without the lock while other threads add requests.
std::vector<FakeConfigSource::Call> FakeConfigSource::Calls(const std::string& name) {
    std::lock_guard<std::mutex> g(m_lock);
    std::vector<Call> out;
    for (const Call& c : m_calls)
        if (name.empty() || c.name == name) out.push_back(c);
    return out;
}

std::vector<std::string> FakeConfigSource::Names() {
    std::vector<std::string> out;
    // Calls takes the lock itself. Taking it here as well would hang, since std::mutex cannot be
    // locked twice by one thread.
    for (const Call& c : Calls()) out.push_back(c.name);
    return out;
}

FakeConfigSource::Call FakeConfigSource::Last(const std::string& name) {
    auto calls = Calls(name);
    if (!calls.empty()) return calls.back();
    // The serial stays 0, which no request has: Record counts up from 100 before it uses the
    // number, so the first is 101.
    Call none;
    none.name = name;
    return none;
}

void FakeConfigSource::Clear() {
    std::lock_guard<std::mutex> g(m_lock);
    // The waiting set stays too. A serial noted earlier can still be delivered, but DeliverLast no
    // longer finds the request.
    m_calls.clear();
}

MsgCallback FakeConfigSource::CallbackOf(uint64_t serial) {
    std::lock_guard<std::mutex> g(m_lock);
    // Uses find and not [], which would add an empty callback for a serial that was never given
    // out.
    auto it = m_callbacks.find(serial);
    return it == m_callbacks.end() ? MsgCallback() : it->second;
}

size_t FakeConfigSource::Waiting() {
    std::lock_guard<std::mutex> g(m_lock);
    // Requests sent without a callback are not counted, as Record never puts them in the set.
    return m_waiting.size();
}

bool FakeConfigSource::Deliver(uint64_t serial, std::shared_ptr<tzproto::BaseMsg> answer) {
    MsgCallback cb;
    {
        std::lock_guard<std::mutex> g(m_lock);
        // The erase checks and claims the request in one step under the lock, so of two threads
        // delivering the same serial only one plays the callback.
        if (m_waiting.erase(serial) == 0) return false;
        // The callback is copied and stays in the map, where Answer can find it for a repeated
        // answer.
        cb = m_callbacks[serial];
    }
    // Must stay outside the lock: Play waits for the callback's thread, and a callback that sends
    // a request needs the same lock, so both would wait forever.
    Play(cb, std::move(answer));
    return true;
}

bool FakeConfigSource::DeliverLast(const std::string& name,
                                   std::shared_ptr<tzproto::BaseMsg> answer) {
    // With no such request Last gives serial 0, which is never waiting, so the result is false.
    return Deliver(Last(name).serial, std::move(answer));
}

void FakeConfigSource::Answer(uint64_t serial, int msgId, const google::protobuf::Message* body,
                              int errorCode, const std::string& errorText) {
    // The request is not taken off the waiting set. If it was waiting, Waiting still counts it and
    // a later Deliver plays it again.
    Play(CallbackOf(serial), Envelope(serial, msgId, body, errorCode, errorText));
}

std::shared_ptr<tzproto::BaseMsg> FakeConfigSource::Envelope(uint64_t serial, int msgId,
                                                             const google::protobuf::Message* body,
                                                             int errorCode,
                                                             const std::string& errorText) {
    auto msg = std::make_shared<tzproto::BaseMsg>();
    msg->mutable_head()->set_msgid(static_cast<tzproto::EnumMsgID>(msgId));
    msg->mutable_head()->set_reqid(serial);
    // With code 0 the text is dropped as well, so an envelope with only an error text has to be
    // built by the test itself.
    if (errorCode) {
        msg->mutable_head()->mutable_error()->set_code(errorCode);
        msg->mutable_head()->mutable_error()->set_message(errorText);
    }
    // A null body leaves the envelope's body unset, which differs from a message without fields:
    // that one sets a body with empty data.
    if (body) msg->mutable_body()->set_msgdata(body->SerializePartialAsString());
    return msg;
}

void FakeConfigSource::Play(const MsgCallback& cb, std::shared_ptr<tzproto::BaseMsg> msg) {
    if (!cb) return;
    // The join keeps the reference to cb valid for the thread's whole life, and lets the test
    // check the callback's effects as soon as this returns. The callback must not wait for the
    // calling thread, which is blocked here.
    std::thread([&cb, msg] { cb(msg); }).join();
}

uint64_t FakeConfigSource::Record(Call call, MsgCallback cb) {
    std::lock_guard<std::mutex> g(m_lock);
    // Number and record are added under one lock, so the calls stay in the order of their serials
    // even with several threads.
    call.serial = ++m_serial;
    m_calls.push_back(std::move(call));
    // Without a callback nothing waits: the request is listed, but Deliver returns false for its
    // serial.
    if (cb) {
        m_callbacks[m_serial] = std::move(cb);
        m_waiting.insert(m_serial);
    }
    return m_serial;
}

namespace {
FakeConfigSource::Call Named(const char* name, std::string text = {}) {
    FakeConfigSource::Call c;
    c.name = name;
    c.text = std::move(text);
    return c;
}
}  // namespace

void FakeConfigSource::SetQuoteUser(const std::string& userId, const std::string& token) {
    Call c = Named("SetQuoteUser");
    c.userId = userId;
    c.token = token;
    // Setting the user takes a serial like a request, so the next request's number is one higher.
    Record(std::move(c), nullptr);
}

bool FakeConfigSource::DelCallback(uint64_t serial) {
    std::lock_guard<std::mutex> g(m_lock);
    // Only the waiting mark goes; the callback is kept for a late answer. A second call for the
    // same serial returns false.
    return m_waiting.erase(serial) > 0;
}

uint64_t FakeConfigSource::TradeReqBaseConfigSet(bool isShowFundsColumn, bool isOrdersConfirm,
                                                 bool isFastPcFsConfirm, bool isOrderRemoveConfirm,
                                                 bool isOrderAllRemoveConfirm, bool isAutoBrackets,
                                                 MsgCallback cb) {
    // One character for each switch in the order of the parameters: with only the first and last
    // on, the text is "100001".
    std::string switches;
    for (bool on : {isShowFundsColumn, isOrdersConfirm, isFastPcFsConfirm, isOrderRemoveConfirm,
                    isOrderAllRemoveConfirm, isAutoBrackets})
        switches += on ? '1' : '0';
    return Record(Named("BaseConfigSet", switches), std::move(cb));
}
uint64_t FakeConfigSource::TradeReqBaseConfigGet(MsgCallback cb) {
    return Record(Named("BaseConfigGet"), std::move(cb));
}

uint64_t FakeConfigSource::TradeReqGoldPriceWarningSet(const std::vector<WarningRecord>& list,
                                                       MsgCallback cb) {
    Call c = Named("GoldPriceWarningSet");
    // The list is serialised at once, so the record shows what was sent even if the caller changes
    // its list afterwards.
    c.records = Serialise(list);
    return Record(std::move(c), std::move(cb));
}
uint64_t FakeConfigSource::TradeReqGoldPriceWarningGet(MsgCallback cb) {
    return Record(Named("GoldPriceWarningGet"), std::move(cb));
}
uint64_t FakeConfigSource::TradeReqGoldPriceWarningDelete(const std::string& contractCode,
                                                          const std::string& idNum,
                                                          MsgCallback cb) {
    // Both arguments share one text: "Au(T+D)" and "7" are recorded as "Au(T+D)|7".
    return Record(Named("GoldPriceWarningDelete", contractCode + "|" + idNum), std::move(cb));
}
uint64_t FakeConfigSource::TradeReqGoldPriceWarningDeleteAll(const std::vector<WarningDelete>& list,
                                                             MsgCallback cb) {
    Call c = Named("GoldPriceWarningDeleteAll");
    c.records = Serialise(list);
    return Record(std::move(c), std::move(cb));
}
uint64_t FakeConfigSource::TradeReqWarningResultGet(MsgCallback cb) {
    return Record(Named("WarningResultGet"), std::move(cb));
}
uint64_t FakeConfigSource::TradeReqWarningResultClearAll(MsgCallback cb) {
    return Record(Named("WarningResultClearAll"), std::move(cb));
}

uint64_t FakeConfigSource::TradeReqBracketsOrderSet(const std::string& userId,
                                                    const std::string& token,
                                                    const std::vector<BracketRecord>& list,
                                                    MsgCallback cb) {
    Call c = Named("BracketsOrderSet");
    c.records = Serialise(list);
    // These are the values passed with this request, not those last given to SetQuoteUser.
    c.userId = userId;
    c.token = token;
    return Record(std::move(c), std::move(cb));
}
uint64_t FakeConfigSource::TradeReqBracketsOrderGet(const std::string& userId,
                                                    const std::string& token, MsgCallback cb) {
    Call c = Named("BracketsOrderGet");
    c.userId = userId;
    c.token = token;
    return Record(std::move(c), std::move(cb));
}
uint64_t FakeConfigSource::TradeReqBracketsGet(MsgCallback cb) {
    return Record(Named("BracketsGet"), std::move(cb));
}
uint64_t FakeConfigSource::TradeReqBracketsSet(const std::vector<CfgApiBrackets>& list,
                                               MsgCallback cb) {
    Call c = Named("BracketsSet");
    // These are kept as plain structures, so Records gives an empty list for this request and a
    // test reads autoBrackets instead.
    c.autoBrackets = list;
    return Record(std::move(c), std::move(cb));
}

uint64_t FakeConfigSource::TradeReqActiveContractCodeGet(MsgCallback cb) {
    return Record(Named("ActiveContractCodeGet"), std::move(cb));
}

uint64_t FakeConfigSource::CfgOptionalShareSet(
    const std::vector<tzproto::CommonOptionalShare>& list, MsgCallback cb) {
    Call c = Named("OptionalShareSet");
    c.records = Serialise(list);
    return Record(std::move(c), std::move(cb));
}
uint64_t FakeConfigSource::CfgOptionalShareGet(MsgCallback cb) {
    return Record(Named("OptionalShareGet"), std::move(cb));
}
uint64_t FakeConfigSource::CfgOptionalShareDelete(
    const std::vector<tzproto::CommonOptionalShare>& list, MsgCallback cb) {
    // Set and delete carry the same record type, so only the name tells them apart.
    Call c = Named("OptionalShareDelete");
    c.records = Serialise(list);
    return Record(std::move(c), std::move(cb));
}
