// Fakes of the trade pages' neighbours (the trade client's is FakeTradeSource): a key service,
// the user services (message box, clipboard, clock) and a stand-in trading window that records
// what the pages post to it.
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
#include "FakeTradeSource.h"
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
    FakeTradeSource api;
    FakeKeyHttp http;
    FakeUi ui;
    StandInTradeWindow host;

private:
    TraderSeams m_old;
};
