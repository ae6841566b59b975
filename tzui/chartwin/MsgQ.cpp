/*
 * Passes copied answers from data callbacks to a window through a locked list, with one wake-up
 * message per batch.
 */
#include "MsgQ.h"

#include "CTZLock.h"

namespace MsgQ {

bool MsgQ::Push(Item item) {
    CTZLock lock(m_lock);
    const bool wasEmpty = m_items.empty();
    m_items.push_back(std::move(item));
    return wasEmpty;
}

std::list<MsgQ::Item> MsgQ::TakeAll() {
    std::list<Item> out;
    CTZLock lock(m_lock);
    // Swapping keeps the lock short and leaves the list empty, so the next Push returns true and
    // triggers a new wake-up.
    out.swap(m_items);
    return out;
}

DataCallback QueueCallback(std::shared_ptr<MsgQ> queue, HWND hWnd, UINT message) {
    return [queue = std::move(queue), hWnd, message](int, google::protobuf::Message* msg) {
        auto* base = dynamic_cast<tzproto::BaseMsg*>(msg);
        if (!base) return;
        if (queue->Push(std::make_shared<tzproto::BaseMsg>(*base)) && hWnd)
            ::PostMessage(hWnd, message);
    };
}

}  // namespace MsgQ
