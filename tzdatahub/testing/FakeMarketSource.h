// A market-data source for the tests of the windows and the UI data store: records every
// request, cancel and subscription, and answers when the test says, on the test's thread or on
// another one.
//
// Two ways to answer. Deliver* play an answer to a live request and hold back a cancel until the
// answer's callback has returned, as the data centre does; a cancelled request gets nothing.
// Answer* play the request's callback as it was sent, cancelled or not: the late answer of a
// request whose cancel crossed it.
//
// Each envelope reaches the callback read once, as the centre hands answers on
// (CMarketAnswer::Read): a body that does not parse whole comes as far as it could be read.
//
// Threads: requests and cancels from any thread; answers from the test's threads. The public
// vectors are read on the test's thread once the code under test is idle; Sents() and
// Cancels() copy them under the lock at any time.
// Ownership: keeps every callback it was given until it is destroyed.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "IMarketDataSource.h"
#include "base.pb.h"
#include "indicator.pb.h"
#include "msgid.pb.h"
#include "push.pb.h"
#include "service.pb.h"

class FakeMarketSource : public IMarketDataSource {
public:
    struct Sent {
        int id;
        tzproto::Request req;  // clear for a subscription
        DataCallback cb;
        bool push = false;
        tzproto::PushSubReq pushReq;
    };

    int ReqQuote(tzproto::Request req, DataCallback cb) override;
    void ReqCancel(int reqId, tzproto::ServiceType service) override;
    int ReqIndicator(tzproto::IndiReq req, DataCallback cb) override;
    void CancelIndicator(int reqId) override;
    int ReqPushData(tzproto::PushSubReq req, DataCallback cb) override;

    // The callback of a live request, kept by a test that plays a late delivery; empty once it
    // was cancelled.
    DataCallback Callback(int id);

    // Delivers to a live request on the caller's thread; false when it was cancelled.
    bool Deliver(int id, tzproto::BaseMsg msg);
    bool DeliverResponse(int id, const tzproto::Response& rsp);
    bool DeliverIndicators(int id, const tzproto::IndiRsp& rsp);

    // Answers the one-object request for service and obj with rsp on the caller's thread.
    void Answer(tzproto::ServiceType service, const std::string& obj, const tzproto::Response& rsp);
    // Answers request id (a Response, or a push with the envelope's message id given) from
    // another thread, and returns once the callback has.
    void Answer(int id, int msgId, const google::protobuf::Message& body);

    // The first request for service and obj; a test failure and an empty record when none.
    const Sent& Find(tzproto::ServiceType service, const std::string& obj) const;
    // The id of the first request for service and obj, 0 when none.
    int IdOf(tzproto::ServiceType service, const std::string& obj);
    int Count(tzproto::ServiceType service, const std::string& obj);

    static tzproto::BaseMsg Envelope(tzproto::EnumMsgID msgId, const std::string& body);

    std::vector<Sent> Sents();
    std::vector<std::pair<int, int>> Cancels();
    size_t IndicatorCount();

    std::vector<Sent> sent;
    std::vector<std::pair<int, int>> cancels;
    std::vector<std::pair<int, tzproto::IndiReq>> indicators;
    std::vector<int> indicatorCancels;

private:
    int NextLocked() { return ++m_next; }

    mutable std::mutex m_lock;
    // Held while a Deliver runs its callback; a cancel takes it after forgetting the callback.
    std::recursive_mutex m_callLock;
    std::map<int, DataCallback> m_live;
    int m_next = 100;
};
