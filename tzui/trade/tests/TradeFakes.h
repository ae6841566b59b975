// A fake of the configuration client whose answers come from another thread (the trade client's
// is FakeTradeSource), a UI queue standing in for the UI thread, a data store and a user who
// answers the boxes.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "FakeTradeSource.h"
#include "TradeServices.h"
#include "base.pb.h"
#include "config.pb.h"
#include "trade.pb.h"

namespace tradetest {

// An answer envelope carrying an inner message.
inline std::shared_ptr<tzproto::BaseMsg> Answer(int msgId,
                                                const google::protobuf::MessageLite& inner) {
    auto m = std::make_shared<tzproto::BaseMsg>();
    m->mutable_head()->set_reqid(1);
    m->mutable_head()->set_msgid((tzproto::EnumMsgID)msgId);
    m->mutable_body()->set_msgdata(inner.SerializePartialAsString());
    return m;
}
inline std::shared_ptr<tzproto::BaseMsg> HeadError(int64_t code, const std::string& text) {
    auto m = std::make_shared<tzproto::BaseMsg>();
    m->mutable_head()->set_reqid(1);
    m->mutable_head()->mutable_error()->set_code(code);
    m->mutable_head()->mutable_error()->set_message(text);
    return m;
}
template <class T>
void SetHead(T& rsp, int64_t code, const std::string& text = "") {
    rsp.mutable_head()->set_huserid("u");
    rsp.mutable_head()->set_hserialno("1");
    rsp.mutable_head()->set_hrspmsg(text);
    rsp.mutable_head()->set_hrspcode(code);
}

struct Request {
    std::string kind, code, bs, flag, orderNo;
    double price = 0;
    int quantity = 0;
    uint64_t serial = 0;
    std::vector<BracketRecord> brackets;
    std::vector<CfgApiBrackets> autoBrackets;
    std::vector<bool> switches;
    std::string userId, token;
};

inline Request Kind(const char* kind) {
    Request r;
    r.kind = kind;
    return r;
}

// Records requests; answers are delivered on a thread of their own, like the client's worker.
class CallbackBook {
public:
    uint64_t Add(Request r, MsgCallback cb) {
        std::lock_guard<std::mutex> lock(m_mu);
        r.serial = ++m_next;
        m_requests.push_back(r);
        m_callbacks[r.serial] = std::move(cb);
        return r.serial;
    }
    bool Del(uint64_t serial) {
        std::lock_guard<std::mutex> lock(m_mu);
        return m_callbacks.erase(serial) > 0;
    }
    std::vector<Request> Requests(const std::string& kind = "") {
        std::lock_guard<std::mutex> lock(m_mu);
        std::vector<Request> out;
        for (const auto& r : m_requests)
            if (kind.empty() || r.kind == kind) out.push_back(r);
        return out;
    }
    Request Last(const std::string& kind) {
        auto all = Requests(kind);
        return all.empty() ? Request{} : all.back();
    }
    // Answers the request on another thread and waits for that thread.
    void Deliver(uint64_t serial, std::shared_ptr<tzproto::BaseMsg> answer) {
        MsgCallback cb;
        {
            std::lock_guard<std::mutex> lock(m_mu);
            auto it = m_callbacks.find(serial);
            if (it == m_callbacks.end()) return;
            cb = std::move(it->second);
            m_callbacks.erase(it);
        }
        std::thread([cb, answer] { cb(answer); }).join();
    }
    void DeliverLast(const std::string& kind, std::shared_ptr<tzproto::BaseMsg> answer) {
        Deliver(Last(kind).serial, std::move(answer));
    }
    size_t Waiting() {
        std::lock_guard<std::mutex> lock(m_mu);
        return m_callbacks.size();
    }
    void Forget() {
        std::lock_guard<std::mutex> lock(m_mu);
        m_requests.clear();
    }

private:
    std::mutex m_mu;
    uint64_t m_next = 100;
    std::vector<Request> m_requests;
    std::map<uint64_t, MsgCallback> m_callbacks;
};

class FakeConfig : public ITradeConfigService, public CallbackBook {
public:
    uint64_t TradeReqBracketsOrderSet(const std::string& userId, const std::string& token,
                                      const std::vector<BracketRecord>& list,
                                      MsgCallback cb) override {
        Request r;
        r.kind = "BracketsOrderSet", r.brackets = list, r.userId = userId, r.token = token;
        return Add(r, std::move(cb));
    }
    uint64_t TradeReqBracketsOrderGet(const std::string& userId, const std::string& token,
                                      MsgCallback cb) override {
        Request r;
        r.kind = "BracketsOrderGet", r.userId = userId, r.token = token;
        return Add(r, std::move(cb));
    }
    uint64_t TradeReqBaseConfigSet(bool a, bool b, bool c, bool d, bool e, bool f,
                                   MsgCallback cb) override {
        Request r = Kind("BaseConfigSet");
        r.switches = {a, b, c, d, e, f};
        return Add(r, std::move(cb));
    }
    uint64_t TradeReqBracketsGet(MsgCallback cb) override {
        return Add(Kind("BracketsGet"), std::move(cb));
    }
    uint64_t TradeReqBracketsSet(const std::vector<CfgApiBrackets>& list, MsgCallback cb) override {
        Request r = Kind("BracketsSet");
        r.autoBrackets = list;
        return Add(r, std::move(cb));
    }
    uint64_t TradeReqActiveContractCodeGet(MsgCallback cb) override {
        return Add(Kind("ActiveContractCodeGet"), std::move(cb));
    }
    bool DelCallback(uint64_t serial) override { return Del(serial); }
};

// The UI thread of the tests: posted work waits here until the test runs it.
class UiQueue {
public:
    TradeUiPoster Poster() {
        return [this](std::function<void()> fn) {
            std::lock_guard<std::mutex> lock(m_mu);
            m_queue.push_back(std::move(fn));
        };
    }
    int Drain() {
        int n = 0;
        for (;;) {
            std::function<void()> fn;
            {
                std::lock_guard<std::mutex> lock(m_mu);
                if (m_queue.empty()) return n;
                fn = std::move(m_queue.front());
                m_queue.pop_front();
            }
            fn();
            ++n;
        }
    }

private:
    std::mutex m_mu;
    std::deque<std::function<void()>> m_queue;
};

class FakeQuotes : public ITradeQuotes {
public:
    std::map<std::string, TradeQuote> contracts;
    std::vector<std::string> active;
    bool Find(const std::string& key, TradeQuote& out) override {
        auto it = contracts.find(key);
        if (it == contracts.end()) return false;
        out = it->second;
        return true;
    }
    std::vector<std::string> ActiveContracts() override { return active; }
};

// Answers every box with the next queued answer (IDOK when none) and records its text.
class FakePrompt : public ITradePrompt {
public:
    std::deque<int> answers;
    std::vector<std::wstring> texts;
    std::vector<std::vector<std::wstring>> confirmations;
    int funds = 0;
    int Ask(const std::wstring& text, const std::wstring&, int) override {
        texts.push_back(text);
        return Next();
    }
    std::function<void()> whileConfirming;  // runs while the confirmation box is open
    int ConfirmOrder(const std::wstring&, const std::vector<std::wstring>& lines) override {
        confirmations.push_back(lines);
        if (whileConfirming) whileConfirming();
        return Next();
    }
    int FundsShortage() override {
        ++funds;
        return Next();
    }

private:
    int Next() {
        if (answers.empty()) return 1;
        int a = answers.front();
        answers.pop_front();
        return a;
    }
};

}  // namespace tradetest
