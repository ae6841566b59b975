/*
 * Hands out ids from one counter for quotes, indicators and push subscriptions, files each
 * callback in m_live, and later runs it with an answer supplied by the test. The Deliver methods
 * look callbacks up in m_live, while the Answer methods use the copies in sent, which a cancel
 * leaves alone. No callback runs under m_lock, but m_callLock is held across a Deliver callback.
 * Where both are held, m_callLock comes first, so a cancel releases m_lock before taking it.
 */
#include "FakeMarketSource.h"

#include <thread>

#include <gtest/gtest.h>

int FakeMarketSource::ReqQuote(tzproto::Request req, DataCallback cb) {
    std::lock_guard<std::mutex> g(m_lock);
    const int id = NextLocked();
    sent.push_back({id, std::move(req), cb, false, {}});
    m_live[id] = std::move(cb);
    return id;
}

void FakeMarketSource::ReqCancel(int reqId, tzproto::ServiceType service) {
    {
        std::lock_guard<std::mutex> g(m_lock);
        cancels.emplace_back(reqId, static_cast<int>(service));
        m_live.erase(reqId);
    }
    // Waits for a Deliver running on another thread, so its callback has finished when the cancel
    // returns. The lock is recursive, so a callback can cancel its own request from inside
    // Deliver.
    std::lock_guard<std::recursive_mutex> call(m_callLock);
}

int FakeMarketSource::ReqIndicator(tzproto::IndiReq req, DataCallback cb) {
    std::lock_guard<std::mutex> g(m_lock);
    const int id = NextLocked();
    indicators.emplace_back(id, std::move(req));
    m_live[id] = std::move(cb);
    return id;
}

void FakeMarketSource::CancelIndicator(int reqId) {
    {
        std::lock_guard<std::mutex> g(m_lock);
        indicatorCancels.push_back(reqId);
        m_live.erase(reqId);
    }
    std::lock_guard<std::recursive_mutex> call(m_callLock);
}

int FakeMarketSource::ReqPushData(tzproto::PushSubReq req, DataCallback cb) {
    std::lock_guard<std::mutex> g(m_lock);
    const int id = NextLocked();
    // The push flag keeps Find, IdOf and Count from matching the empty Request stored beside it.
    sent.push_back({id, {}, cb, true, std::move(req)});
    m_live[id] = std::move(cb);
    return id;
}

DataCallback FakeMarketSource::Callback(int id) {
    std::lock_guard<std::mutex> g(m_lock);
    auto it = m_live.find(id);
    return it == m_live.end() ? DataCallback() : it->second;
}

bool FakeMarketSource::Deliver(int id, tzproto::BaseMsg msg) {
    // Taken before the lookup: otherwise a cancel could complete between finding the callback and
    // calling it. The live entry stays, so one id can be delivered to repeatedly.
    std::lock_guard<std::recursive_mutex> call(m_callLock);
    DataCallback cb = Callback(id);
    if (!cb) return false;
    msg.mutable_head()->set_reqid(static_cast<uint64_t>(int64_t(id)));
    cb(id, CMarketAnswer::Read(msg));
    return true;
}

bool FakeMarketSource::DeliverResponse(int id, const tzproto::Response& rsp) {
    return Deliver(id, Envelope(tzproto::Msg_Response, rsp.SerializeAsString()));
}

bool FakeMarketSource::DeliverIndicators(int id, const tzproto::IndiRsp& rsp) {
    return Deliver(id, Envelope(tzproto::Msg_IndiRsp, rsp.SerializeAsString()));
}

void FakeMarketSource::Answer(tzproto::ServiceType service, const std::string& obj,
                              const tzproto::Response& rsp) {
    const Sent& r = Find(service, obj);
    tzproto::BaseMsg msg;
    msg.mutable_head()->set_reqid(r.id);
    msg.mutable_head()->set_msgid(tzproto::Msg_Response);
    msg.mutable_body()->set_msgdata(rsp.SerializePartialAsString());
    if (r.cb) r.cb(r.id, CMarketAnswer::Read(msg));
}

// Searches sent, so an id from ReqIndicator matches nothing and no callback runs. Because of the
// join, the caller must not hold a lock the callback needs.
void FakeMarketSource::Answer(int id, int msgId, const google::protobuf::Message& body) {
    DataCallback cb;
    for (const Sent& s : Sents())
        if (s.id == id) cb = s.cb;
    if (!cb) return;
    tzproto::BaseMsg msg;
    msg.mutable_head()->set_msgid(static_cast<tzproto::EnumMsgID>(msgId));
    msg.mutable_head()->set_reqid(id);
    msg.mutable_body()->set_msgdata(body.SerializePartialAsString());
    MarketAnswerPtr answer = CMarketAnswer::Read(msg);
    std::thread([cb, id, answer] { cb(id, answer); }).join();
}

const FakeMarketSource::Sent& FakeMarketSource::Find(tzproto::ServiceType service,
                                                     const std::string& obj) const {
    for (const auto& r : sent)
        if (!r.push && r.req.service() == service && r.req.objs_size() == 1 && r.req.objs(0) == obj)
            return r;
    ADD_FAILURE() << "no request " << service << " " << obj;
    // ADD_FAILURE does not end the test, so a record must still be returned; it is static because
    // the result is a reference.
    static const Sent none{-1, {}, {}, false, {}};
    return none;
}

int FakeMarketSource::IdOf(tzproto::ServiceType service, const std::string& obj) {
    for (const Sent& s : Sents())
        if (!s.push && s.req.service() == service && s.req.objs_size() && s.req.objs(0) == obj)
            return s.id;
    return 0;
}

// Compares the first object of any number, whereas Find wants exactly one: a request for A and B
// counts for A here but Find passes over it.
int FakeMarketSource::Count(tzproto::ServiceType service, const std::string& obj) {
    int n = 0;
    for (const Sent& s : Sents())
        n += !s.push && s.req.service() == service && s.req.objs_size() && s.req.objs(0) == obj;
    return n;
}

tzproto::BaseMsg FakeMarketSource::Envelope(tzproto::EnumMsgID msgId, const std::string& body) {
    tzproto::BaseMsg msg;
    msg.mutable_head()->set_reqid(0);
    msg.mutable_head()->set_msgid(msgId);
    msg.mutable_body()->set_msgdata(body);
    return msg;
}

std::vector<FakeMarketSource::Sent> FakeMarketSource::Sents() {
    std::lock_guard<std::mutex> g(m_lock);
    return sent;
}

std::vector<std::pair<int, int>> FakeMarketSource::Cancels() {
    std::lock_guard<std::mutex> g(m_lock);
    return cancels;
}

size_t FakeMarketSource::IndicatorCount() {
    std::lock_guard<std::mutex> g(m_lock);
    return indicators.size();
}
