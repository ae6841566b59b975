// CStoreInbox: the way the UI data store's answers come back. The services call back on their
// own threads; the callbacks made here only queue the answer (market data, pushed data,
// configuration answers, trade settings, failures) and raise the store's internal notification
// (17 on the delayed path for market data, 18 pushed data, 22 configuration answers and trade
// settings, 16 failures); the store's handlers take the queues on the UI thread.
//
// Threads:
// - The callbacks run on any thread; Take* run on the UI thread. The queues, their open flag and
//   the login they belong to are guarded by the state's lock, the user and push fields are atomic.
// - Reset (program exit) starts a fresh state: callbacks made before hold the old one, find it
//   closed and drop their answers. The current state is read from any thread under m_lock.
// Ownership: the store owns the inbox; every callback shares the state it was made for.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

#include "ITzStoreSources.h"
#include "proto/ConfigReply.h"
#include "TzUiData.h"

class CStoreInbox {
public:
    using Answers = std::deque<std::shared_ptr<tzproto::BaseMsg>>;

    CStoreInbox();

    // The answers to warning requests (206 to 214).
    static bool IsWarningReply(int msgId);

    // Market-data answers, every one queued.
    TzDataCallback QuoteCallback();
    // Pushed data of the push subscription under way (SetPushRequest); others are dropped.
    TzDataCallback PushCallback();
    // Configuration answers of the current login (NextLogin): failures, trade settings (202,
    // 204), warnings, active contracts and the watch list; answers of a guest are dropped.
    TzMsgCallback CfgCallback();
    // A failure found while reading an answer, shown like the service's own.
    void AddError(int64_t code, int64_t reqId, int64_t msgId, const std::string& text);
    // The same for an answer the service refused or that could not be read: the reply's own
    // text, or a short note when there is none.
    void AddRefusal(const tzproto::BaseMsg& msg, int msgId, tzproto::ReplyStatus status,
                    const google::protobuf::Message& reply);

    // Accept answers again (a login starts) and drop those of the earlier logins.
    void Open();
    void NextLogin();
    void SetGuest(bool guest);
    void SetPushRequest(int reqId);
    // The push subscription under way (-1: none); no longer under way afterwards.
    int TakePushRequest();
    // Closes the inbox for good and starts a new one for the next login.
    void Reset();

    Answers TakeQuotes();
    Answers TakePushes();
    // Trade-setting answers and the other configuration answers, each in arrival order.
    void TakeCfg(Answers& settings, Answers& others);
    std::deque<ReqItem> TakeErrors();

private:
    struct State {
        std::mutex lock;
        bool open = true;
        std::atomic<uint64_t> generation{0};  // the login the answers belong to
        std::atomic<bool> guest{true};
        std::atomic<int> pushReqId{-1};
        Answers quotes;
        Answers pushes;
        Answers cfg;
        Answers settings;
        std::deque<ReqItem> errors;
    };

    std::shared_ptr<State> Current();

    std::mutex m_lock;
    std::shared_ptr<State> m_state;
};
