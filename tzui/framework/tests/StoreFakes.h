// A fake of the configuration client for the UI data store: it records every request and
// answers it when the test says so, from a thread of its own (the market data comes from
// FakeMarketSource).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "FakeMarketSource.h"
#include "ITzStoreSources.h"
#include "msgid.pb.h"

// One configuration request: its name as the client names it, its serial and its body (the list
// it carried, serialised, where it has one).
struct CfgCall {
    // The key tests search by: a method name for SetQuoteUser, otherwise the short string each
    // request method hands to Record, such as "205".
    std::string name;
    // Counts up from 101, because Record increments m_serial from 100 before using it. That leaves
    // 0 free to mean that no call was found.
    uint64_t serial;
    // One serialised element per list entry, in list order; empty for a request that carries no
    // list.
    std::vector<std::string> records;
    // The plain arguments joined into one string, for example "Au|12" for a code and a number;
    // empty when the request has none.
    std::string text;
};

// Requests may come from one thread while the test reads from another, so m_lock guards the calls,
// the callbacks and the serial counter.
class FakeConfig : public ITzConfigSource {
public:
    // Returns a copy, so the caller can walk it unlocked while further requests are recorded.
    std::vector<CfgCall> Calls() {
        std::lock_guard<std::mutex> g(m_lock);
        return m_calls;
    }
    std::vector<std::string> Names() {
        std::vector<std::string> out;
        // Calls takes the lock itself. Holding m_lock here too would deadlock, as std::mutex is
        // not recursive.
        for (auto& c : Calls()) out.push_back(c.name);
        return out;
    }
    // Forgets the calls but keeps callbacks and the counter, so a request made before Clear can
    // still be answered and no serial is reused.
    void Clear() {
        std::lock_guard<std::mutex> g(m_lock);
        m_calls.clear();
    }
    // The last call of that name (serial 0 when none).
    CfgCall Last(const std::string& name) {
        auto calls = Calls();
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if (it->name == name) return *it;
        // Answering this result delivers nothing, since CallbackOf finds no entry for serial 0.
        return CfgCall{name, 0, {}, {}};
    }
    // The entry stays in the map, so one request can be answered several times.
    TzMsgCallback CallbackOf(uint64_t serial) {
        std::lock_guard<std::mutex> g(m_lock);
        auto it = m_callbacks.find(serial);
        return it == m_callbacks.end() ? nullptr : it->second;
    }
    // Answers the request with msgId and body from another thread (error code: in the head).
    void Answer(uint64_t serial, int msgId, const google::protobuf::Message* body,
                int errorCode = 0, const std::string& errorText = "") {
        // CallbackOf has released m_lock by the time the callback runs. A callback that sends a
        // new request needs that lock in Record and would otherwise hang, with this thread waiting
        // in join.
        Deliver(CallbackOf(serial), serial, msgId, body, errorCode, errorText);
    }
    static void Deliver(TzMsgCallback cb, uint64_t serial, int msgId,
                        const google::protobuf::Message* body, int errorCode = 0,
                        const std::string& errorText = "") {
        // Covers an unknown serial as well as a request recorded without a callback.
        if (!cb) return;
        auto msg = std::make_shared<tzproto::BaseMsg>();
        msg->mutable_head()->set_msgid((tzproto::EnumMsgID)msgId);
        msg->mutable_head()->set_reqid(serial);
        // With code 0 the head gets no error at all, and errorText is ignored.
        if (errorCode) {
            msg->mutable_head()->mutable_error()->set_code(errorCode);
            msg->mutable_head()->mutable_error()->set_message(errorText);
        }
        // The partial form skips the check for required fields, so a test can send an incomplete
        // body. A null body leaves the message without one.
        if (body) msg->mutable_body()->set_msgdata(body->SerializePartialAsString());
        // The join means the callback has returned before Deliver does, so a test can check its
        // direct effects at once. A callback that waits for the calling thread would never finish.
        std::thread([cb, msg] { cb(msg); }).join();
    }

    void SetQuoteUser(const std::string& userId, const std::string& token) override {
        Record("SetQuoteUser", nullptr, {}, userId + " " + token);
    }
    // Reports success but leaves m_callbacks alone, so a later Answer still reaches the callback.
    bool DelCallback(uint64_t) override { return true; }
    uint64_t TradeReqBaseConfigSet(bool a, bool b, bool c, bool d, bool e, bool f,
                                   TzMsgCallback cb) override {
        std::string t;
        // One digit per flag in argument order: true, false, true and then three times false gives
        // "101000".
        for (bool x : {a, b, c, d, e, f}) t += x ? '1' : '0';
        return Record("201", cb, {}, t);
    }
    uint64_t TradeReqBaseConfigGet(TzMsgCallback cb) override { return Record("203", cb); }
    uint64_t TradeReqGoldPriceWarningSet(const std::vector<WarningRecord>& list,
                                         TzMsgCallback cb) override {
        return Record("205", cb, Serialise(list));
    }
    uint64_t TradeReqGoldPriceWarningGet(TzMsgCallback cb) override { return Record("207", cb); }
    uint64_t TradeReqGoldPriceWarningDelete(const std::string& code, const std::string& idNum,
                                            TzMsgCallback cb) override {
        return Record("209", cb, {}, code + "|" + idNum);
    }
    uint64_t TradeReqGoldPriceWarningDeleteAll(const std::vector<WarningDelete>& list,
                                               TzMsgCallback cb) override {
        // Has its own name so that tests can tell it from the single delete, "209".
        return Record("209all", cb, Serialise(list));
    }
    uint64_t TradeReqWarningResultGet(TzMsgCallback cb) override { return Record("211", cb); }
    uint64_t TradeReqWarningResultClearAll(TzMsgCallback cb) override { return Record("213", cb); }
    uint64_t TradeReqActiveContractCodeGet(TzMsgCallback cb) override { return Record("223", cb); }
    uint64_t CfgOptionalShareSet(const std::vector<tzproto::CommonOptionalShare>& list,
                                 TzMsgCallback cb) override {
        return Record("225", cb, Serialise(list));
    }
    uint64_t CfgOptionalShareGet(TzMsgCallback cb) override { return Record("227", cb); }
    uint64_t CfgOptionalShareDelete(const std::vector<tzproto::CommonOptionalShare>& list,
                                    TzMsgCallback cb) override {
        return Record("229", cb, Serialise(list));
    }

private:
    template <class T>
    static std::vector<std::string> Serialise(const std::vector<T>& list) {
        std::vector<std::string> out;
        for (const T& r : list) out.push_back(r.SerializePartialAsString());
        return out;
    }
    // Stores the call and its callback under one lock, so whoever sees the serial in Calls can
    // also find its callback.
    uint64_t Record(const std::string& name, TzMsgCallback cb,
                    std::vector<std::string> records = {}, std::string text = {}) {
        std::lock_guard<std::mutex> g(m_lock);
        uint64_t serial = ++m_serial;
        m_calls.push_back({name, serial, std::move(records), std::move(text)});
        if (cb) m_callbacks[serial] = cb;
        return serial;
    }
    std::mutex m_lock;
    uint64_t m_serial = 100;
    std::vector<CfgCall> m_calls;
    std::map<uint64_t, TzMsgCallback> m_callbacks;
};
