// CStoreInbox: the way the UI data store's answers come back. The services call back on their
// own threads; the callbacks made here only queue the answer (market data, pushed data,
// configuration answers, trade settings, failures) and raise the store's internal notification
// (17 on the delayed path for market data, 18 pushed data, 22 configuration answers and trade
// settings, 16 failures); the store's handlers take the queues on the UI thread.
//
// Each queue is a mailbox whose first answer of a batch raises the notification.
//
// Threads:
// - The callbacks run on any thread; Take* run on the UI thread. The mailboxes guard themselves;
//   the login the answers belong to, the user and the push request are atomic.
// - Reset (program exit) closes the mailboxes and starts a fresh state: callbacks made before
//   hold the old one, find it closed and drop their answers. The current state is read from any
//   thread under m_lock.
// Ownership: the store owns the inbox; every callback shares the state it was made for.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include <tzwin/CMailbox.h>

#include "IMarketDataSource.h"
#include "trade/MsgCallback.h"
#include "proto/ConfigReply.h"
#include "TzUiData.h"

class CStoreInbox {
public:
    using Answers = std::vector<std::shared_ptr<tzproto::BaseMsg>>;
    // Market-data answers as the source read them, shared with its other listeners.
    using MarketAnswers = std::vector<MarketAnswerPtr>;

    CStoreInbox();

    // The answers to warning requests (206 to 214).
    static bool IsWarningReply(int msgId);

    // Market-data answers, every one queued.
    DataCallback QuoteCallback();
    // Pushed data of the push subscription under way (SetPushRequest); others are dropped.
    DataCallback PushCallback();
    // Configuration answers of the current login (NextLogin): failures, trade settings (202,
    // 204), warnings, active contracts and the watch list; answers of a guest are dropped.
    MsgCallback CfgCallback();
    // A failure found while reading an answer, shown like the service's own.
    void AddError(int64_t code, int64_t reqId, int64_t msgId, const std::string& text);
    // The same for an answer the service refused or that could not be read: the reply's own
    // text, or a short note when there is none.
    void AddRefusal(const tzproto::BaseMsg& msg, int msgId, tzproto::ReplyStatus status,
                    const google::protobuf::Message& reply);
    // The reply of a configuration answer, of the type its message id names (nullptr for an id
    // without one). ok tells whether it was read and is no refusal; if not, it is reported.
    std::unique_ptr<google::protobuf::Message> ReadReply(const tzproto::BaseMsg& msg, bool& ok);

    // Drops the answers to the requests of the earlier logins from now on.
    void NextLogin();
    void SetGuest(bool guest);
    void SetPushRequest(int reqId);
    // The push subscription under way (-1: none); no longer under way afterwards.
    int TakePushRequest();
    // Closes the inbox for good and starts a new one for the next login.
    void Reset();

    MarketAnswers TakeQuotes();
    MarketAnswers TakePushes();
    // Trade-setting answers and the other configuration answers, each in arrival order.
    void TakeCfg(Answers& settings, Answers& others);
    std::vector<ReqItem> TakeErrors();

private:
    struct State {
        std::atomic<uint64_t> generation{0};  // the login the answers belong to
        std::atomic<bool> guest{true};
        std::atomic<int> pushReqId{-1};
        tzwin::CMailbox<MarketAnswerPtr> quotes;
        tzwin::CMailbox<MarketAnswerPtr> pushes;
        tzwin::CMailbox<std::shared_ptr<tzproto::BaseMsg>> cfg;
        tzwin::CMailbox<std::shared_ptr<tzproto::BaseMsg>> settings;
        tzwin::CMailbox<ReqItem> errors;
    };

    std::shared_ptr<State> Current();

    std::mutex m_lock;
    std::shared_ptr<State> m_state;
};
