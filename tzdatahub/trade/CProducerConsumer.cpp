/*
 * Moves messages to one consumer callback on a dedicated thread: Push queues them, Loop takes
 * whatever is waiting as one batch and hands it over message by message, and closing the queue in
 * Stop is what ends Loop.
 */
#include "trade/CProducerConsumer.h"

#include <vector>

CProducerConsumer::CProducerConsumer(Consumer consumer) : m_consumer(std::move(consumer)) {}

CProducerConsumer::~CProducerConsumer() {
    Stop();
}

void CProducerConsumer::Push(std::shared_ptr<tzproto::BaseMsg> msg) {
    m_queue.Push(std::move(msg));  // refused once stopped
}

void CProducerConsumer::Start() {
    std::lock_guard<std::mutex> g(m_threadLock);
    // Stop closes the queue for good, so a Start after it does nothing.
    if (m_thread.joinable() || m_queue.Closed()) return;
    m_thread = std::thread([this] { Loop(); });
}

void CProducerConsumer::Stop() {
    std::lock_guard<std::mutex> g(m_threadLock);
    m_queue.Close();
    // The consumer itself may call Stop; a thread cannot join itself, so the join is then left to
    // a later call from another thread.
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id()) m_thread.join();
}

void CProducerConsumer::Loop() {
    std::vector<std::shared_ptr<tzproto::BaseMsg>> batch;
    while (m_queue.PopAll(batch)) {
        for (auto& msg : batch) {
            if (m_queue.Closed()) return;  // stopped: the rest is released unconsumed
            if (m_consumer) m_consumer(std::move(msg));
        }
        batch.clear();
    }
}
