// How a chart window's data callbacks hand the answers of its market-data source to its UI
// thread.
//
// Threads: the callback runs on any thread; the box is drained on the window's UI thread.
// Ownership: the window owns its box; callbacks hold it weakly. The answers are shared with
// every other listener and read only.
#pragma once

#include "IMarketDataSource.h"

#include <tzwin/CMailbox.h>

#include <memory>

// One answer for a chart window: the window's id of the request and the answer as the source
// read it.
struct ChartAnswer {
    int reqId = -1;
    MarketAnswerPtr answer;
};

// The answers a chart window's callbacks hand to its UI thread, in the order they came.
using ChartAnswerBox = tzwin::CMailbox<ChartAnswer>;

// The data callback of a chart window: hands each answer to the box, which wakes the window. It
// holds the box weakly, never the window: an answer after the window is gone (or its box closed)
// is dropped.
inline DataCallback CallbackInto(std::weak_ptr<ChartAnswerBox> box) {
    return [box = std::move(box)](int reqId, const MarketAnswerPtr& answer) {
        if (!answer) return;
        if (auto b = box.lock()) b->Push(ChartAnswer{reqId, answer});
    };
}
