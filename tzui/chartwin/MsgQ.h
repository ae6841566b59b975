// The answer queue between the data callbacks of a chart window and its UI thread: callbacks
// push copied answers, the window takes the whole list and decodes it after releasing the lock.
// Windows and their callbacks share the queue through std::shared_ptr, so a callback that runs
// late never touches a freed queue.
//
// Threads: Push from any thread, TakeAll on the UI thread; everything under m_lock.
#pragma once

#include "CTZCriticalSection.h"
#include "base.pb.h"

#include <list>
#include <memory>

namespace MsgQ {

class MsgQ {
public:
    using Item = std::shared_ptr<tzproto::BaseMsg>;

    // True when the queue was empty before: the caller posts its wake-up message then.
    bool Push(Item item);
    std::list<Item> TakeAll();

private:
    CTZCriticalSection m_lock;
    std::list<Item> m_items;  // guarded by m_lock
};

}  // namespace MsgQ
