// What callbacks hand over from other threads, kept in order for a test to wait on and read.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include <tztesting/Wait.h>

namespace tztesting {

template <class T>
class Recorder {
public:
    Recorder() : m_state(std::make_shared<State>()) {}

    // Keeps one value and wakes the waiters.
    void Add(T value) { Adder()(std::move(value)); }
    // A function that keeps values in this record; the record lives as long as the function.
    std::function<void(T)> Adder() const {
        auto st = m_state;
        return [st](T value) {
            // Notified under the lock: a waiter may destroy the recorder as soon as it wakes.
            std::lock_guard<std::mutex> g(st->lock);
            st->items.push_back(std::move(value));
            st->changed.notify_all();
        };
    }

    // Waits until at least n values were kept.
    bool WaitFor(size_t n, std::chrono::milliseconds limit = kPatience) const {
        return WaitUntil([n](const std::vector<T>& items) { return items.size() >= n; }, limit);
    }
    // Waits until pred holds for the values kept so far (pred runs under the record's lock).
    bool WaitUntil(const std::function<bool(const std::vector<T>&)>& pred,
                   std::chrono::milliseconds limit = kPatience) const {
        std::unique_lock<std::mutex> g(m_state->lock);
        return m_state->changed.wait_for(g, limit, [&] { return pred(m_state->items); });
    }

    std::vector<T> Items() const {
        std::lock_guard<std::mutex> g(m_state->lock);
        return m_state->items;
    }
    size_t Count() const {
        std::lock_guard<std::mutex> g(m_state->lock);
        return m_state->items.size();
    }
    void Clear() {
        std::lock_guard<std::mutex> g(m_state->lock);
        m_state->items.clear();
    }

private:
    struct State {
        std::mutex lock;
        std::condition_variable changed;
        std::vector<T> items;
    };
    std::shared_ptr<State> m_state;
};

}  // namespace tztesting
