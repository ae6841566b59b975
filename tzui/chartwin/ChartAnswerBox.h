// How a chart window's data callbacks hand the answers of its market-data source to its UI
// thread.
//
// Threads: the callback runs on any thread; the box is drained on the window's UI thread.
// Ownership: the window owns its box; callbacks hold it weakly.
#pragma once

#include "IMarketDataSource.h"
#include "base.pb.h"

#include <tzwin/CMailbox.h>

#include <memory>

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
