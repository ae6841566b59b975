// A first-in-first-out queue between threads, optionally bounded.
//
// Threads: any number of producers and consumers. Push waits for room when the queue is bounded
// and full; Pop and PopAll wait for an item (PopAllUntil also for a deadline). Close ends every
// wait at once: from then on pushes are refused and pops answer false, and the items still queued
// are dropped (released on the closing thread, outside the lock). Reopen empties the queue and
// takes items again. Nothing is called back, so no lock is ever held outside the queue.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <utility>
#include <vector>

namespace tzbase {

template <typename T>
class CBlockingQueue {
public:
    using Clock = std::chrono::steady_clock;

    // bound: the most items queued at once, 0 for no bound.
    explicit CBlockingQueue(size_t bound = 0) : m_bound(bound) {}
    CBlockingQueue(const CBlockingQueue&) = delete;
    CBlockingQueue& operator=(const CBlockingQueue&) = delete;
    ~CBlockingQueue() { Close(); }

    // Queues one item, waiting for room; false (the item dropped) once closed.
    bool Push(T item) {
        std::unique_lock<std::mutex> g(m_lock);
        if (!WaitForRoomLocked(g)) return false;
        bool wake = m_items.empty();
        m_items.push_back(std::move(item));
        g.unlock();
        if (wake) m_ready.notify_one();
        return true;
    }

    // Queues every item in order, waiting for room as often as needed, with one wake-up of the
    // consumers per wait; the items are moved out and the vector is left empty. False once
    // closed: what was not queued by then is dropped.
    bool PushAll(std::vector<T>& items) {
        if (items.empty()) return !Closed();
        std::unique_lock<std::mutex> g(m_lock);
        bool ok = true, wake = false;
        size_t i = 0;
        while (i < items.size()) {
            if (m_bound != 0 && m_items.size() >= m_bound) {
                m_ready.notify_all();
                wake = false;
            }
            if (!WaitForRoomLocked(g)) {
                ok = false;
                break;
            }
            // Consumers wait only on an empty queue: only then is a wake-up needed.
            wake = wake || m_items.empty();
            while (i < items.size() && (m_bound == 0 || m_items.size() < m_bound))
                m_items.push_back(std::move(items[i++]));
        }
        g.unlock();
        items.clear();
        if (wake) m_ready.notify_all();
        return ok;
    }

    // Takes the oldest item, waiting for one; false once closed.
    bool Pop(T& out) {
        std::unique_lock<std::mutex> g(m_lock);
        m_ready.wait(g, [this] { return m_closed || !m_items.empty(); });
        if (m_closed) return false;
        bool full = m_bound != 0 && m_items.size() >= m_bound;  // producers may wait
        out = std::move(m_items.front());
        m_items.pop_front();
        g.unlock();
        if (full) m_room.notify_one();
        return true;
    }

    // Appends every queued item to out, oldest first, waiting until there is at least one;
    // false once closed.
    bool PopAll(std::vector<T>& out) { return PopAllUntil(out, Clock::time_point::max()); }

    // As PopAll, but gives up at the deadline: true with out unchanged when it passed first.
    bool PopAllUntil(std::vector<T>& out, Clock::time_point deadline) {
        std::unique_lock<std::mutex> g(m_lock);
        auto ready = [this] { return m_closed || !m_items.empty(); };
        if (deadline == Clock::time_point::max())
            m_ready.wait(g, ready);
        else
            m_ready.wait_until(g, deadline, ready);
        if (m_closed) return false;
        if (m_items.empty()) return true;
        bool full = m_bound != 0 && m_items.size() >= m_bound;  // producers may wait
        out.reserve(out.size() + m_items.size());
        for (auto& item : m_items) out.push_back(std::move(item));
        m_items.clear();
        g.unlock();
        if (full) m_room.notify_all();
        return true;
    }

    // Ends every wait; later pushes are refused and the queued items are dropped.
    void Close() {
        std::deque<T> dropped;
        {
            std::lock_guard<std::mutex> g(m_lock);
            m_closed = true;
            dropped.swap(m_items);
        }
        m_ready.notify_all();
        m_room.notify_all();
    }

    // Empties the queue and takes items again after a Close.
    void Reopen() {
        std::deque<T> dropped;
        std::lock_guard<std::mutex> g(m_lock);
        m_closed = false;
        dropped.swap(m_items);
    }

    // Drops the queued items and keeps the queue open.
    void Clear() {
        std::deque<T> dropped;
        {
            std::lock_guard<std::mutex> g(m_lock);
            dropped.swap(m_items);
        }
        m_room.notify_all();
    }

    bool Closed() const {
        std::lock_guard<std::mutex> g(m_lock);
        return m_closed;
    }

    size_t Size() const {
        std::lock_guard<std::mutex> g(m_lock);
        return m_items.size();
    }

private:
    bool WaitForRoomLocked(std::unique_lock<std::mutex>& g) {
        if (m_bound != 0) m_room.wait(g, [this] { return m_closed || m_items.size() < m_bound; });
        return !m_closed;
    }

    const size_t m_bound;
    mutable std::mutex m_lock;  // guards m_items and m_closed
    std::condition_variable m_ready;
    std::condition_variable m_room;
    std::deque<T> m_items;
    bool m_closed = false;
};

}  // namespace tzbase
