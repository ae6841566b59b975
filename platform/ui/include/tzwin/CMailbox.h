// A mailbox between worker threads and a window: any thread pushes answers in, the UI thread
// takes the whole batch out. The push that finds the box empty wakes the window by posting the
// window's own message to it; later pushes join that batch without posting again. A box without
// a message posts nothing: its window drains it on its own timer. CMailbox keeps every item in
// the order pushed; CLatestMailbox keeps the latest item per key (an answer replaces the one of
// the same key still waiting) and hands them out in key order.
//
// Threads: Push, Open and Close from any thread; TakeAll on the thread that drains
// (the UI thread). Everything under the box's one lock; the wake is posted and replaced or
// dropped items are released after the lock is let go, so nothing runs under it.
// Ownership: the window owns the box through std::shared_ptr; callbacks hold a std::weak_ptr
// (or a shared_ptr), so a callback that runs after the window is gone finds the box gone, or
// closed, and its item is dropped: never a freed queue. The box holds the window only as an
// HWND, which finds nothing once the window died.
#pragma once

#include <tzbase/WinTypes.h>

#include <map>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace tzwin {

// The lock, the open flag and the wake target the two boxes share.
class CMailboxBase {
public:
    CMailboxBase(const CMailboxBase&) = delete;
    CMailboxBase& operator=(const CMailboxBase&) = delete;

    // Takes pushes (again, after a Close) and names the window woken when a push finds the box
    // empty, with the message posted to it; message 0 (or a null window) posts nothing. When
    // items wait already, the message is posted at once. A new box is open without a target.
    void Open(HWND hWnd = nullptr, UINT message = 0, WPARAM wParam = 0, LPARAM lParam = 0);

protected:
    struct Wake {
        HWND hWnd = nullptr;
        UINT message = 0;
        WPARAM wParam = 0;
        LPARAM lParam = 0;
    };

    CMailboxBase() = default;
    ~CMailboxBase() = default;

    // Posts the wake message, if there is one. Called outside m_lock.
    static void Post(const Wake& wake);

    std::mutex m_lock;
    Wake m_wake;             // guarded by m_lock
    bool m_open = true;      // guarded by m_lock
    bool m_waiting = false;  // items wait to be taken; guarded by m_lock
};

// What CMailbox and CLatestMailbox share over their containers.
template <typename Items>
class CMailboxOf : public CMailboxBase {
public:
    // Takes every waiting item; the next push wakes the window again.
    Items TakeAll() {
        Items out;
        std::lock_guard<std::mutex> g(m_lock);
        out.swap(m_items);
        m_waiting = false;
        return out;
    }

    // Refuses later pushes, forgets the target and drops the waiting items (the window's
    // OnDestroy calls it; its OnCreate opens the box again).
    void Close() {
        Items dropped;
        std::lock_guard<std::mutex> g(m_lock);
        m_open = false;
        m_wake = Wake();
        dropped.swap(m_items);
        m_waiting = false;
    }

protected:
    // Runs add(m_items) under the lock unless closed; posts the wake when the box was empty.
    // True when this push woke the window's batch (the first of a batch, message or not).
    template <typename Add>
    bool PushWith(Add&& add) {
        Wake wake;
        {
            std::lock_guard<std::mutex> g(m_lock);
            if (!m_open) return false;
            add(m_items);
            if (m_waiting) return false;
            m_waiting = true;
            wake = m_wake;
        }
        Post(wake);
        return true;
    }

private:
    Items m_items;  // guarded by m_lock
};

template <typename T>
class CMailbox : public CMailboxOf<std::vector<T>> {
public:
    // Queues item behind the waiting ones. True when it started a batch; false when it joined
    // one or the box is closed (the item dropped).
    bool Push(T item) {
        return this->PushWith([&](std::vector<T>& items) { items.push_back(std::move(item)); });
    }
};

template <typename Key, typename T>
class CLatestMailbox : public CMailboxOf<std::map<Key, T>> {
public:
    // Files item under key, replacing the item of that key still waiting. True when it started
    // a batch; false when it joined one or the box is closed (the item dropped).
    bool Push(const Key& key, T item) {
        std::optional<T> replaced;
        return this->PushWith([&](std::map<Key, T>& items) {
            auto it = items.find(key);
            if (it == items.end()) {
                items.emplace(key, std::move(item));
            } else {
                replaced.emplace(std::move(it->second));
                it->second = std::move(item);
            }
        });
    }
};

}  // namespace tzwin
