// A first-in-first-out queue between threads, optionally bounded.
//
// Threads: any number of producers and consumers. Push waits for room when the queue is bounded
// and full; Pop and PopAll wait for an item (PopAllUntil also for a deadline). Close ends every
// wait at once: from then on pushes are refused and pops answer false, and the items still queued
// are dropped (released on the closing thread, outside the lock). Reopen empties the queue and
// takes items again. Nothing is called back, so no lock is ever held outside the queue.
//
// A coalescing queue (Coalesce true, for items with operator<) holds at most one of equal items:
// an item pushed while an equal one waits is taken as queued already, and the waiting one keeps
// its place. Once that one is popped, an equal item queues again.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <set>
#include <type_traits>
#include <utility>
#include <vector>

namespace tzbase {

template <typename T, bool Coalesce = false>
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
        if (!WaitForRoomLocked(g, item)) return false;
        if (WaitingLocked(item)) return true;
        bool wake = m_items.empty();
        AppendLocked(std::move(item));
        g.unlock();
        if (wake) m_ready.notify_one();
        return true;
    }

    // As Push, but never waits: false (the item dropped) when the queue is full or closed.
    bool TryPush(T item) {
        std::unique_lock<std::mutex> g(m_lock);
        if (m_closed) return false;
        if (WaitingLocked(item)) return true;
        if (m_bound != 0 && m_items.size() >= m_bound) return false;
        bool wake = m_items.empty();
        AppendLocked(std::move(item));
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
        bool ok = !m_closed, wake = false;
        for (size_t i = 0; ok && i < items.size();) {
            if (WaitingLocked(items[i])) {
                ++i;
                continue;
            }
            if (m_bound != 0 && m_items.size() >= m_bound) {
                // The consumers take what is queued so far while this waits for room.
                m_ready.notify_all();
                wake = false;
                ok = WaitForRoomLocked(g, items[i]);
                continue;
            }
            // Consumers wait only on an empty queue: only then is a wake-up needed.
            wake = wake || m_items.empty();
            AppendLocked(std::move(items[i++]));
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
        if constexpr (Coalesce) m_queued.erase(m_items.front());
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
        if constexpr (Coalesce) m_queued.clear();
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
            DropLocked(dropped);
        }
        m_ready.notify_all();
        m_room.notify_all();
    }

    // Empties the queue and takes items again after a Close.
    void Reopen() {
        std::deque<T> dropped;
        std::lock_guard<std::mutex> g(m_lock);
        m_closed = false;
        DropLocked(dropped);
    }

    // Drops the queued items and keeps the queue open.
    void Clear() {
        std::deque<T> dropped;
        {
            std::lock_guard<std::mutex> g(m_lock);
            DropLocked(dropped);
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
    struct NoSet {};

    // True when an equal item waits in a coalescing queue.
    bool WaitingLocked(const T& item) const {
        if constexpr (Coalesce)
            return m_queued.count(item) != 0;
        else
            return false;
    }
    void AppendLocked(T item) {
        if constexpr (Coalesce) m_queued.insert(item);
        m_items.push_back(std::move(item));
        // Pushers of an equal item wait for room in vain once the queue is full again.
        if constexpr (Coalesce)
            if (m_bound != 0 && m_items.size() >= m_bound) m_room.notify_all();
    }
    void DropLocked(std::deque<T>& dropped) {
        if constexpr (Coalesce) m_queued.clear();
        dropped.swap(m_items);
    }

    // Waits until there is room for item or an equal one waits; false once closed.
    bool WaitForRoomLocked(std::unique_lock<std::mutex>& g, const T& item) {
        if (m_bound != 0)
            m_room.wait(
                g, [&] { return m_closed || m_items.size() < m_bound || WaitingLocked(item); });
        return !m_closed;
    }

    const size_t m_bound;
    mutable std::mutex m_lock;  // guards m_items, m_queued and m_closed
    std::condition_variable m_ready;
    std::condition_variable m_room;
    std::deque<T> m_items;
    std::conditional_t<Coalesce, std::set<T>, NoSet> m_queued;  // the items of m_items
    bool m_closed = false;
};

}  // namespace tzbase
