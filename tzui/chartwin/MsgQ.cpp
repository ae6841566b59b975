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
    out.swap(m_items);
    return out;
}

}  // namespace MsgQ
