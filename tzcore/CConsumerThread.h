// A queue with one consumer thread: items pushed from any thread reach the consumer one at a time,
// in the order they were queued, on the object's own thread.
//
// Threads: Push and PushAll from any thread, the consumer's own included; a bounded queue makes a
// producer wait for room. The consumer runs on the object's thread, outside every lock. Close ends
// the consuming at once: the item being consumed finishes, the ones still queued are released
// unconsumed and later pushes are refused. Stop closes and then joins the thread; Start, Stop and
// the destructor are never called from the consumer itself.
// Ownership: the object owns its queue and its thread; the consumer belongs to the owner, which
// keeps what it reaches alive until Stop has returned.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <tzbase/CBlockingQueue.h>

template <typename T>
class CConsumerThread {
public:
    using Consumer = std::function<void(T)>;

    // bound: the most items queued at once, 0 for no bound. The thread starts with Start.
    explicit CConsumerThread(Consumer consumer, size_t bound = 0)
        : m_queue(bound), m_consumer(std::move(consumer)) {}
    ~CConsumerThread() { Stop(); }
    CConsumerThread(const CConsumerThread&) = delete;
    CConsumerThread& operator=(const CConsumerThread&) = delete;

    // Starts the consumer thread; nothing once started or closed.
    void Start() {
        std::lock_guard<std::mutex> g(m_threadLock);
        if (m_thread.joinable() || m_closed) return;
        m_thread = std::thread([this] { Loop(); });
    }

    // False (the item released) once closed.
    bool Push(T item) { return m_queue.Push(std::move(item)); }
    // Queues every item in order and leaves items empty; false once closed.
    bool PushAll(std::vector<T>& items) { return m_queue.PushAll(items); }

    // Ends the consuming without waiting for the thread.
    void Close() {
        m_closed = true;
        m_queue.Close();
    }

    // Closes and waits for the thread to end.
    void Stop() {
        Close();
        std::lock_guard<std::mutex> g(m_threadLock);
        if (m_thread.joinable()) m_thread.join();
    }

private:
    void Loop() {
        std::vector<T> batch;
        while (m_queue.PopAll(batch)) {
            for (auto& item : batch) {
                if (m_closed) return;  // what is still queued is released, never consumed
                if (m_consumer) m_consumer(std::move(item));
            }
            batch.clear();
        }
    }

    tzbase::CBlockingQueue<T> m_queue;
    Consumer m_consumer;
    std::atomic<bool> m_closed{false};
    std::mutex m_threadLock;  // Start and Stop
    std::thread m_thread;
};
