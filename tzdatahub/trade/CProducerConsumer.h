#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "base.pb.h"

// A first-in-first-out queue of envelopes with one consumer thread. The consumer runs outside
// the queue's lock. Messages still queued at Stop are released without being consumed.
class CProducerConsumer {
public:
    using Consumer = std::function<void(std::shared_ptr<tzproto::BaseMsg>)>;

    explicit CProducerConsumer(Consumer consumer);
    ~CProducerConsumer();
    CProducerConsumer(const CProducerConsumer&) = delete;
    CProducerConsumer& operator=(const CProducerConsumer&) = delete;

    void Push(std::shared_ptr<tzproto::BaseMsg> msg);
    void Start();
    // Ends the consumer thread and waits for it; not to be called from the consumer itself.
    void Stop();

private:
    void Loop();

    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_thread;
    std::deque<std::shared_ptr<tzproto::BaseMsg>> m_queue;
    Consumer m_consumer;
};
