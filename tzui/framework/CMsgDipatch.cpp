#include "CMsgDipatch.h"

#include <algorithm>

#include <tzbase/Threads.h>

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
        m_stop = false;
        m_running = true;
    }
    m_pWnd = std::move(wnd);
    m_thread = std::thread([this] { ThreadLoop(); });
    UINT timer = timeSetEvent(kDelayPeriodMs, 0, &CMsgDipatch::OnDelayTimer, (DWORD_PTR)this,
                              TIME_PERIODIC | TIME_CALLBACK_FUNCTION);
    std::lock_guard<std::mutex> g(m_lock);
    m_timerId = timer;
    return true;
}

void CMsgDipatch::UnInit() {
    if (!m_pWnd) return;
    UINT timer;
    {
        std::lock_guard<std::mutex> g(m_lock);
        timer = m_timerId;
        m_timerId = 0;
    }
    if (timer) timeKillEvent(timer);
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_stop = true;
    }
    m_hasWork.notify_all();
    m_hasRoom.notify_all();
    if (m_thread.joinable()) m_thread.join();
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_running = false;
        m_hWnd = nullptr;
        // Nobody is left to deliver them to.
        m_queue.clear();
        m_waiting.clear();
        m_delayed.clear();
    }
    m_hasRoom.notify_all();
    // Calls still posted to the window are freed with its queue entries.
    m_pWnd->DestroyWindow();
    m_pWnd.reset();
}

void CMsgDipatch::PushLocked(std::unique_lock<std::mutex>& g, int id) {
    if (m_waiting.count(id)) return;
    if (m_queue.size() >= kMaxQueued) {
        if (!m_running || std::this_thread::get_id() == m_threadId) return;
        m_hasRoom.wait(g, [&] { return m_queue.size() < kMaxQueued || m_stop || !m_running; });
        if (m_stop || !m_running || m_waiting.count(id)) return;
    }
    m_queue.push_back(id);
    m_waiting.insert(id);
    m_hasWork.notify_one();
}

void CMsgDipatch::Dispatch(int id) {
    std::unique_lock<std::mutex> g(m_lock);
    PushLocked(g, id);
}

void CMsgDipatch::DispatchDelayMsg(int id) {
    std::lock_guard<std::mutex> g(m_lock);
    m_delayed.insert(id);
}

void CMsgDipatch::MoveDelayed() {
    std::unique_lock<std::mutex> g(m_lock);
    std::set<int> ids;
    ids.swap(m_delayed);
    for (int id : ids) PushLocked(g, id);
}

void CALLBACK CMsgDipatch::OnDelayTimer(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
    reinterpret_cast<CMsgDipatch*>(user)->MoveDelayed();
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
    std::lock_guard<std::mutex> g(m_lock);
    return m_queue.size();
}

size_t CMsgDipatch::DelayedCount() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_delayed.size();
}

void CMsgDipatch::ThreadLoop() {
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_threadId = std::this_thread::get_id();
    }
    for (;;) {
        int id;
        bool wasFull;
        {
            std::unique_lock<std::mutex> g(m_lock);
            m_hasWork.wait(g, [&] { return m_stop || !m_queue.empty(); });
            if (m_stop) break;
            wasFull = m_queue.size() >= kMaxQueued;
            id = m_queue.front();
            m_queue.pop_front();
            m_waiting.erase(id);
        }
        if (wasFull) m_hasRoom.notify_all();
        Deliver(id);
    }
    std::lock_guard<std::mutex> g(m_lock);
    m_threadId = std::thread::id();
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
            TzDispatchCall direct;
            direct.id = id;
            direct.targets.push_back({state, entry->pfn});
            CMsgDispatchWnd::RunCall(direct);
        }
    }
    if (!posted->targets.empty()) PostMessageOwned(wnd, WM_TZ_DISPATCH_CALL, 0, std::move(posted));
}
