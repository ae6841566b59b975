#include "trade/CProducerConsumer.h"

CProducerConsumer::CProducerConsumer(Consumer consumer) : m_consumer(std::move(consumer)) {}

CProducerConsumer::~CProducerConsumer() {
    Stop();
}

void CProducerConsumer::Push(std::shared_ptr<tzproto::BaseMsg> msg) {
    {
        std::lock_guard<std::mutex> g(m_lock);
        if (m_stop) return;
        m_queue.push_back(std::move(msg));
    }
    m_wake.notify_one();
}

void CProducerConsumer::Start() {
    std::lock_guard<std::mutex> g(m_lock);
    if (m_thread.joinable() || m_stop) return;
    m_thread = std::thread([this] { Loop(); });
}

void CProducerConsumer::Stop() {
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_stop = true;
    }
    m_wake.notify_one();
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id()) m_thread.join();
    std::deque<std::shared_ptr<tzproto::BaseMsg>> rest;
    std::lock_guard<std::mutex> g(m_lock);
    rest.swap(m_queue);
}

void CProducerConsumer::Loop() {
    for (;;) {
        std::shared_ptr<tzproto::BaseMsg> msg;
        {
            std::unique_lock<std::mutex> g(m_lock);
            m_wake.wait(g, [this] { return m_stop || !m_queue.empty(); });
            if (m_stop) return;
            msg = std::move(m_queue.front());
            m_queue.pop_front();
        }
        if (m_consumer) m_consumer(std::move(msg));
    }
}
