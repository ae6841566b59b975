// What the windows and the UI data store ask of the market-data centre. They hold this
// interface so that a test can stand in for the centre; CDataCenterSource forwards to the real
// one.
//
// Threads: every call may come from any thread; callbacks run on the source's own threads, or at
// once on the caller's (answers from the centre's store, inside ReqQuote), never under a lock of
// the caller's that the call did not already hold.
// Ownership: the source keeps each callback until its request is cancelled or answered for good.
#pragma once

#include <functional>

#include "CMarketAnswer.h"
#include "indicator.pb.h"
#include "push.pb.h"
#include "service.pb.h"

// reqId is the caller's own id; answer is the answer read once, the same one for every listener it
// reaches: a listener keeps the pointer, or copies what it needs to change.
using DataCallback = std::function<void(int reqId, const MarketAnswerPtr& answer)>;

class IMarketDataSource {
public:
    virtual ~IMarketDataSource() = default;
    // The caller's id of the request, -1 when it could not be sent.
    virtual int ReqQuote(tzproto::Request req, DataCallback cb) = 0;
    // Ends the request; returns once no call of its callback runs on another thread.
    virtual void ReqCancel(int reqId, tzproto::ServiceType service) = 0;
    virtual int ReqIndicator(tzproto::IndiReq req, DataCallback cb) = 0;
    // Forgets an indicator request that was not answered yet (-1: none); the same guarantee as
    // ReqCancel.
    virtual void CancelIndicator(int reqId) = 0;
    virtual int ReqPushData(tzproto::PushSubReq req, DataCallback cb) = 0;
};
