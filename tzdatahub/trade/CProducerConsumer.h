// The first-in-first-out queue of envelopes with one consumer thread that the trade client sends
// from and delivers from (see CConsumerThread for its threads and its stop). It is made stopped;
// Start runs the consumer until Stop, and messages still queued at Stop are released unconsumed.
#pragma once

#include <memory>

#include "CConsumerThread.h"
#include "base.pb.h"

using CProducerConsumer = CConsumerThread<std::shared_ptr<tzproto::BaseMsg>>;
