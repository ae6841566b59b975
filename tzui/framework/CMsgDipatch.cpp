#include "CMsgDipatch.h"

#include <algorithm>

#include "CMsgDispatchWnd.h"
#include "CTzCmdTarget.h"

CMsgDipatch* CMsgDipatch::GetInstance() {
    // Never freed: targets that are function-local singletons detach after every static of
    // this library may have gone.
    static CMsgDipatch* instance = new CMsgDipatch();
    return instance;
}

bool CMsgDipatch::Init() {
    if (m_pWnd) return true;
    auto wnd = std::make_unique<CMsgDispatchWnd>();
    if (!wnd->CreateMessageWindow(L"TzMsgDispatch")) return false;
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_hWnd = wnd->m_hWnd;
    }
    m_pWnd = std::move(wnd);
    m_running = true;
    m_thread = std::thread([this] { ThreadLoop(); });
    m_delayTimer.StartTimerEx(kDelayPeriodMs);
    std::lock_guard<std::mutex> g(m_lock);
    m_timerId = m_delayTimer.GetTimerId();
    return true;
}

void CMsgDipatch::UnInit() {
    if (!m_pWnd) return;
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_timerId = 0;
    }
    m_delayTimer.KillTimerEx();
    // Ends the thread's wait and every pusher's; nobody is left to deliver the queued ids to.
    m_queue.Close();
    if (m_thread.joinable()) m_thread.join();
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_hWnd = nullptr;
        m_delayed.clear();
    }
    m_running = false;
    m_threadId = std::thread::id();
    // The calls still posted belong to this run: freed below, they raise nothing.
    ++m_generation;
    for (Mark& mark : m_marks) mark.bits.store(0);
    // Ids raised from now on wait for the next Init. A push that saw the thread running and comes
    // only now finds the queue emptied here (and the ids are far fewer than its bound), so it
    // does not wait for room that nobody makes.
    m_queue.Reopen();
    // Calls still posted to the window are freed with its queue entries.
    m_pWnd->DestroyWindow();
    m_pWnd.reset();
}

void CMsgDipatch::Push(int id) {
    if (MergeRaise(id)) return;
    if (!QueueId(id)) Unqueued(id);
}

bool CMsgDipatch::QueueId(int id) {
    // Only the running thread makes room, and never while it waits itself.
    if (m_running.load() && std::this_thread::get_id() != m_threadId.load())
        return m_queue.Push(id);
    return m_queue.TryPush(id);
}

bool CMsgDipatch::MergeRaise(int id) {
    if (id < 0 || id >= kMarkedIds) return false;
    std::atomic<uint8_t>& bits = m_marks[id].bits;
    uint8_t old = bits.load(std::memory_order_relaxed);
    bool merged;
    uint8_t next;
    // A read-modify-write even when nothing changes: whoever takes the bits next (the delivery,
    // the end of the call) then sees what the raiser wrote before it raised. Without a posted
    // call the "again" bit says nothing: the delivery that posts the next call starts anew.
    do {
        merged = (old & kQueued) || ((old & kPosted) && !(old & kDirect));
        next = uint8_t(old | kAgain | (merged ? 0 : kQueued));
    } while (!bits.compare_exchange_weak(old, next, std::memory_order_acq_rel,
                                         std::memory_order_relaxed));
    return merged;
}

void CMsgDipatch::Unqueued(int id) {
    if (id >= 0 && id < kMarkedIds)
        m_marks[id].bits.fetch_and(uint8_t(~kQueued), std::memory_order_acq_rel);
}

bool CMsgDipatch::MarkPosted(int id, bool direct) {
    if (id < 0 || id >= kMarkedIds) return true;
    std::atomic<uint8_t>& bits = m_marks[id].bits;
    const uint8_t mode = direct ? kDirect : 0;
    uint8_t old = bits.load(std::memory_order_relaxed);
    uint8_t next;
    // A new call covers the raises merged so far; one queued again since keeps its bit.
    do {
        next = (old & kPosted) ? uint8_t(old | kAgain | mode)
                               : uint8_t((old & kQueued) | kPosted | mode);
    } while (!bits.compare_exchange_weak(old, next, std::memory_order_acq_rel,
                                         std::memory_order_relaxed));
    return !(old & kPosted);
}

void CMsgDipatch::CallOver(int id, unsigned generation) {
    if (generation != m_generation.load()) return;
    std::atomic<uint8_t>& bits = m_marks[id].bits;
    uint8_t old = bits.load(std::memory_order_relaxed);
    bool queue;
    do {
        queue = (old & kAgain) && !(old & kQueued);
    } while (!bits.compare_exchange_weak(old, uint8_t((old & kQueued) | (queue ? kQueued : 0)),
                                         std::memory_order_acq_rel, std::memory_order_relaxed));
    if (queue && !QueueId(id)) Unqueued(id);
}

void CMsgDipatch::Dispatch(int id) {
    Push(id);
}

void CMsgDipatch::DispatchDelayMsg(int id) {
    std::lock_guard<std::mutex> g(m_lock);
    m_delayed.insert(id);
}

void CMsgDipatch::MoveDelayed() {
    std::set<int> ids;
    {
        std::lock_guard<std::mutex> g(m_lock);
        ids.swap(m_delayed);
    }
    for (int id : ids) Push(id);
}

void CMsgDipatch::Attach(CTzCmdTarget* target) {
    if (!target) return;
    std::lock_guard<std::mutex> g(m_lock);
    const auto& state = target->TzState();
    if (std::find(m_targets.begin(), m_targets.end(), state) == m_targets.end())
        m_targets.push_back(state);
}

void CMsgDipatch::DisAttach(CTzCmdTarget* target) {
    if (!target) return;
    std::lock_guard<std::mutex> g(m_lock);
    const auto& state = target->TzState();
    m_targets.erase(std::remove(m_targets.begin(), m_targets.end(), state), m_targets.end());
}

HWND CMsgDipatch::GetDispatchWnd() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_hWnd;
}

UINT CMsgDipatch::GetDelayTimerId() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_timerId;
}

size_t CMsgDipatch::QueuedCount() const {
    return m_queue.Size();
}

size_t CMsgDipatch::DelayedCount() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_delayed.size();
}

void CMsgDipatch::ThreadLoop() {
    // Before the first delivery: a handler that raises an id sees its thread as the dispatcher.
    m_threadId = std::this_thread::get_id();
    int id;
    while (m_queue.Pop(id)) {
        // Raises from here on queue the id again: its handlers may read what they changed.
        Unqueued(id);
        Deliver(id);
    }
}

void CMsgDipatch::Deliver(int id) {
    std::vector<std::shared_ptr<TzTargetState>> targets;
    HWND wnd;
    {
        std::lock_guard<std::mutex> g(m_lock);
        targets = m_targets;
        wnd = m_hWnd;
    }
    // Every mode-0 call of the id travels in one posted message, in the order of attachment.
    auto posted = std::make_unique<TzDispatchCall>();
    posted->id = id;
    bool direct = false;
    for (const auto& state : targets) {
        const TZ_MSGMAP_ENTRY* entry = nullptr;
        {
            std::lock_guard<std::mutex> g(state->mapLock);
            if (!state->alive.load()) continue;
            entry = CTzCmdTarget::FindEntry(state->map, id);
        }
        if (!entry) continue;
        if (entry->nMode == 0) {
            posted->targets.push_back({state, entry->pfn});
        } else {
            TzDispatchCall call;
            call.id = id;
            call.targets.push_back({state, entry->pfn});
            CMsgDispatchWnd::RunCall(call);
            direct = true;
        }
    }
    if (posted->targets.empty()) return;
    // A call of the id still before the UI thread runs this one's handlers again once it is over.
    if (!MarkPosted(id, direct)) return;
    if (id >= 0 && id < kMarkedIds) {
        // Freed with the call: after its handlers ran on the UI thread, with the window's queue,
        // or here when the post fails.
        class Over {
        public:
            Over(CMsgDipatch* owner, int id, unsigned generation)
                : m_owner(owner), m_id(id), m_generation(generation) {}
            Over(const Over&) = delete;
            Over& operator=(const Over&) = delete;
            ~Over() { m_owner->CallOver(m_id, m_generation); }

        private:
            CMsgDipatch* m_owner;
            int m_id;
            unsigned m_generation;
        };
        posted->over = std::make_shared<Over>(this, id, m_generation.load());
    }
    PostMessageOwned(wnd, WM_TZ_DISPATCH_CALL, 0, std::move(posted));
}
