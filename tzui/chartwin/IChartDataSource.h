// What a chart window asks of the market-data centre. The windows hold this interface so that a
// test can stand in for the centre; CDataCenterSource forwards to the real one.
//
// Threads: requests and cancels are made on the UI thread; callbacks run on any thread, also
// synchronously inside ReqQuote (answers from the centre's store).
#pragma once

#include "CDataCenter.h"
#include "base.pb.h"

#include <tzwin/CMailbox.h>

#include <memory>

class IChartDataSource {
public:
    virtual ~IChartDataSource() = default;
    // The caller's id of the request, -1 when it could not be sent.
    virtual int ReqQuote(tzproto::Request req, DataCallback cb) = 0;
    // Ends the request; returns once no call of its callback runs on another thread.
    virtual void ReqCancel(int reqId, tzproto::ServiceType service) = 0;
    virtual int ReqIndicator(tzproto::IndiReq req, DataCallback cb) = 0;
    // Forgets an indicator request that was not answered yet; the same guarantee as ReqCancel.
    virtual void CancelIndicator(int reqId) = 0;
};

// The answers a chart window's callbacks hand to its UI thread: each a copy of the answer's
// envelope, in the order they came.
using ChartAnswerBox = tzwin::CMailbox<std::shared_ptr<tzproto::BaseMsg>>;

// The data callback of a chart window: copies each answer envelope into the box, which wakes the
// window. It holds the box weakly, never the window: an answer after the window is gone (or its
// box closed) is dropped.
inline DataCallback CallbackInto(std::weak_ptr<ChartAnswerBox> box) {
    return [box = std::move(box)](int, google::protobuf::Message* msg) {
        auto* base = dynamic_cast<tzproto::BaseMsg*>(msg);
        if (!base) return;
        if (auto b = box.lock()) b->Push(std::make_shared<tzproto::BaseMsg>(*base));
    };
}
