// The answer queue between the data callbacks of a chart window and its UI thread: callbacks
// push copied answers, the window takes the whole list and decodes it after releasing the lock.
// Windows and their callbacks share the queue through std::shared_ptr, so a callback that runs
// late never touches a freed queue.
//
// Threads: Push from any thread, TakeAll on the UI thread; everything under m_lock.
#pragma once

#include "CDataCenter.h"
#include "CTZCriticalSection.h"
#include "base.pb.h"

#include <list>
#include <memory>

#include <tzwin/Afx.h>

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

// The data callback of a chart window: copies each answer envelope into the queue and, when the
// queue was empty, posts the wake-up message to the window (none for a null handle: the window
// drains the queue on a timer). It holds the queue and the window's
// handle, never the window.
DataCallback QueueCallback(std::shared_ptr<MsgQ> queue, HWND hWnd, UINT message);

}  // namespace MsgQ
