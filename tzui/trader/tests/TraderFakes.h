// Fakes of the trade pages' neighbours: a trade client that records each request and answers it
// from a thread of its own, a key service, the user services (message box, clipboard, clock) and
// a stand-in trading window that records what the pages post to it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <tztesting/MessagePump.h>
#include <tzwin/Afx.h>
#include <tzwin/UiThread.h>

#include "CTradeHostLink.h"
#include "TraderMessages.h"
#include "TraderSeams.h"
#include "trade.pb.h"

// An answer envelope: msgId and body, or an error of the head.
inline std::shared_ptr<tzproto::BaseMsg> MakeAnswer(int msgId,
                                                    const google::protobuf::Message* body) {
    auto m = std::make_shared<tzproto::BaseMsg>();
    m->mutable_head()->set_msgid((tzproto::EnumMsgID)msgId);
    m->mutable_head()->mutable_error()->set_code(0);
    if (body) m->mutable_body()->set_msgdata(body->SerializePartialAsString());
    return m;
}

inline std::shared_ptr<tzproto::BaseMsg> MakeError(int64_t code, const std::string& text) {
    auto m = std::make_shared<tzproto::BaseMsg>();
    m->mutable_head()->mutable_error()->set_code(code);
    m->mutable_head()->mutable_error()->set_message(text);
    return m;
}

template <class Rsp>
void SetOkHead(Rsp* rsp, int64_t code = 0, const std::string& text = "") {
    auto* h = rsp->mutable_head();
    h->set_huserid("u");
    h->set_hserialno("1");
    h->set_hrspmsg(text);
    h->set_hrspcode(code);
}

class FakeTradeApi : public ITraderTradeApi {
public:
    struct Call {
        std::string kind;
        std::vector<std::string> args;
        MsgCallback cb;
        uint64_t serial = 0;
        bool dropped = false;
    };

    // Answers the call from another thread (the delivery thread of the real client), unless its
    // callback was removed.
    void Answer(size_t i, std::shared_ptr<tzproto::BaseMsg> msg) {
        MsgCallback cb;
        {
            std::lock_guard<std::mutex> g(m_lock);
            ASSERT_LT(i, m_calls.size());
            if (m_calls[i].dropped) return;
            cb = m_calls[i].cb;
        }
        std::thread t([cb, msg] { cb(msg); });
        t.join();
    }
    void AnswerLast(const std::string& kind, std::shared_ptr<tzproto::BaseMsg> msg) {
        Answer(Last(kind), std::move(msg));
    }
    // Answers every request of the kind still waiting.
    void AnswerAll(const std::string& kind, std::shared_ptr<tzproto::BaseMsg> msg) {
        size_t n;
        {
            std::lock_guard<std::mutex> g(m_lock);
            n = m_calls.size();
        }
        for (size_t i = 0; i < n; ++i)
            if (Calls()[i].kind == kind) Answer(i, msg);
    }
    size_t Last(const std::string& kind) {
        std::lock_guard<std::mutex> g(m_lock);
        for (size_t i = m_calls.size(); i-- > 0;)
            if (m_calls[i].kind == kind) return i;
        ADD_FAILURE() << "no " << kind;
        return 0;
    }
    std::vector<Call> Calls(const std::string& kind = "") {
        std::lock_guard<std::mutex> g(m_lock);
        std::vector<Call> out;
        for (auto& c : m_calls)
            if (kind.empty() || c.kind == kind) out.push_back(c);
        return out;
    }
    std::vector<std::pair<std::string, std::string>> keys;
    int deletes = 0;

    void SetKeyAndIvparameter(const std::string& key, const std::string& iv) override {
        std::lock_guard<std::mutex> g(m_lock);
        keys.emplace_back(key, iv);
    }
    bool DelCallback(uint64_t serial) override {
        std::lock_guard<std::mutex> g(m_lock);
        for (auto& c : m_calls)
            if (c.serial == serial && !c.dropped) return c.dropped = true;
        return false;
    }
    void DeleteTradeApi() override { ++deletes; }
    uint64_t Login(const std::string& a, const std::string& p, MsgCallback cb) override {
        return Add("Login", {a, p}, std::move(cb));
    }
    uint64_t UpExchPwd(const std::string& o, const std::string& n, MsgCallback cb) override {
        return Add("UpExchPwd", {o, n}, std::move(cb));
    }
    uint64_t UpFundPwd(const std::string& o, const std::string& n, MsgCallback cb) override {
        return Add("UpFundPwd", {o, n}, std::move(cb));
    }
    uint64_t OrderQuery(int size, int page, MsgCallback cb) override {
        return Add("OrderQuery", {std::to_string(size), std::to_string(page)}, std::move(cb));
    }
    uint64_t MatchQuery(int size, int page, MsgCallback cb) override {
        return Add("MatchQuery", {std::to_string(size), std::to_string(page)}, std::move(cb));
    }
    uint64_t PositionQuery(MsgCallback cb) override { return Add("PositionQuery", {}, cb); }
    uint64_t FundDetailQuery(int size, int page, const std::string& way, MsgCallback cb) override {
        return Add("FundDetailQuery", {std::to_string(size), std::to_string(page), way}, cb);
    }
    uint64_t NoticeQuery(const std::string& s, const std::string& e, const std::string& id,
                         const std::string& t, MsgCallback cb) override {
        return Add("NoticeQuery", {s, e, id, t}, std::move(cb));
    }
    uint64_t OrderHisQuery(const std::string& s, const std::string& e, int size, int page,
                           MsgCallback cb, const std::string& prod, const std::string& type,
                           const std::string& off) override {
        return Add("OrderHisQuery",
                   {s, e, std::to_string(size), std::to_string(page), prod, type, off},
                   std::move(cb));
    }
    uint64_t MatchHisQuery(const std::string& s, const std::string& e, int size, int page,
                           MsgCallback cb, const std::string& prod, const std::string& type,
                           const std::string& off) override {
        return Add("MatchHisQuery",
                   {s, e, std::to_string(size), std::to_string(page), prod, type, off},
                   std::move(cb));
    }
    uint64_t FundDetailHisQuery(const std::string& s, const std::string& e, int size, int page,
                                const std::string& way, MsgCallback cb) override {
        return Add("FundDetailHisQuery", {s, e, std::to_string(size), std::to_string(page), way},
                   std::move(cb));
    }
    uint64_t FundHistoryQuery(const std::string& s, const std::string& e, int size, int page,
                              MsgCallback cb) override {
        return Add("FundHistoryQuery", {s, e, std::to_string(size), std::to_string(page)},
                   std::move(cb));
    }
    uint64_t FundTransfer(const std::string& way, double amount, const std::string& exch,
                          const std::string& fund, MsgCallback cb) override {
        return Add("FundTransfer", {way, std::to_string(amount), exch, fund}, std::move(cb));
    }
    uint64_t FundQuery(MsgCallback cb) override { return Add("FundQuery", {}, std::move(cb)); }
    uint64_t RiskQuery(MsgCallback cb) override { return Add("RiskQuery", {}, std::move(cb)); }
    uint64_t ReqAccountInfoQuery(const std::string& no, const std::string& type,
                                 const std::string& num, MsgCallback cb) override {
        return Add("ReqAccountInfoQuery", {no, type, num}, std::move(cb));
    }

private:
    uint64_t Add(const std::string& kind, std::vector<std::string> args, MsgCallback cb) {
        std::lock_guard<std::mutex> g(m_lock);
        Call c{kind, std::move(args), std::move(cb), ++m_serial, false};
        m_calls.push_back(c);
        return c.serial;
    }
    std::mutex m_lock;
    std::vector<Call> m_calls;
    uint64_t m_serial = 100;
};

class FakeKeyHttp : public ITraderKeyHttp {
public:
    std::wstring reply;
    std::vector<std::wstring> urls;
    int HttpPost(const CString& url, CString& out) override {
        urls.push_back(url.GetString());
        out = reply.c_str();
        return 0;
    }
};

class FakeUi : public ITraderUi {
public:
    struct Box {
        std::wstring text, caption;
        UINT type;
        bool onUi;
    };
    std::vector<Box> boxes;
    std::vector<int> answers;  // consumed in order; IDOK when none is left
    std::string clipboard;
    bool clipboardOpen = true;
    tztrader::TradeDate today{2016, 3, 1};
    std::wstring infoTitle, infoText;

    int MessageBox(const CString& text, const CString& caption, UINT type) override {
        boxes.push_back({text.GetString(), caption.GetString(), type, tzwin::IsUiThread()});
        if (answers.empty()) return IDOK;
        int a = answers.front();
        answers.erase(answers.begin());
        return a;
    }
    bool ClipboardText(std::string* ansi) override {
        if (!clipboardOpen) return false;
        *ansi = clipboard;
        return true;
    }
    tztrader::TradeDate Today() override { return today; }
    void ShowInformation(const CString& title, const CString& text) override {
        infoTitle = title.GetString();
        infoText = text.GetString();
    }
    std::vector<std::wstring> Texts() const {
        std::vector<std::wstring> out;
        for (auto& b : boxes) out.push_back(b.text);
        return out;
    }
};

// The trading window as the pages see it.
class StandInTradeWindow : public CWnd {
public:
    struct Error {
        uint32_t code;
        std::wstring text;
    };
    std::vector<Error> errors;
    int refreshes = 0;
    std::vector<LPARAM> keyboardPresses;  // WM_PSWEDIT_KEYBOARD from a child password edit

protected:
    LRESULT WindowProc(UINT message, WPARAM w, LPARAM l) override {
        if (message == WM_TRADE_NOTIFY_ERROR) {
            auto text = TakePayload<CString>(l);
            errors.push_back({(uint32_t)w, text ? text->GetString() : L""});
            return 0;
        }
        if (message == WM_TRADE_REFRESH_MONEY) {
            ++refreshes;
            return 0;
        }
        if (message == WM_PSWEDIT_KEYBOARD) {
            keyboardPresses.push_back(l);
            return 0;
        }
        return CWnd::WindowProc(message, w, l);
    }
};

// Puts the fakes in place for a test and the stand-in trading window on screen.
class TraderSeamsScope {
public:
    TraderSeamsScope() {
        m_old = SetTraderSeams(TraderSeams{&api, &http, &ui});
        host.CreateEx(0, nullptr, L"trading window", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1000, 420),
                      nullptr, 0);
        CTradeHostLink::SetTradeWindow(host.GetSafeHwnd());
    }
    ~TraderSeamsScope() {
        CTradeHostLink::SetTradeWindow(nullptr);
        host.DestroyWindow();
        tztesting::PumpUntilIdle();
        SetTraderSeams(m_old);
    }
    FakeTradeApi api;
    FakeKeyHttp http;
    FakeUi ui;
    StandInTradeWindow host;

private:
    TraderSeams m_old;
};
