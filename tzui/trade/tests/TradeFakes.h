// The UI thread of the tests, a data store and a user who answers the boxes; the trade and
// configuration clients are stood in for by FakeTradeSource and FakeConfigSource.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "FakeConfigSource.h"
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
