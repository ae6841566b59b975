#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include <tzbase/CBlockingQueue.h>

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

    tzbase::CBlockingQueue<std::shared_ptr<tzproto::BaseMsg>> m_queue;
    std::mutex m_threadLock;  // Start and Stop
    std::thread m_thread;
    Consumer m_consumer;
};
