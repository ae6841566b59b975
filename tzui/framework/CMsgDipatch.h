// CMsgDipatch: the notification dispatcher. Ids raised with Dispatch (any thread) wait in one
// queue; the dispatcher thread takes them in order and, for every attached target whose table
// lists the id, posts the handler call to its hidden window (mode 0, run on the UI thread) or
// calls it at once (other modes). The mode-0 calls of one id travel as one heap-allocated call
// object in one message 0x5770, run in the order the targets were attached. Ids raised with
// DispatchDelayMsg wait in a set that the one-second timer moves into the queue, so they reach the
// targets at most once a second.
//
// Threads:
// - GetInstance, Dispatch, DispatchDelayMsg, Attach and DisAttach: any thread, any time (also
//   before Init and after UnInit).
// - Init and UnInit: the UI thread (the hidden window lives there); UnInit does not return while
//   the thread or the timer runs a handler.
// - An id already waiting in the queue is not queued again. At most kMaxQueued ids wait; a
//   Dispatch beyond that waits for room, except on the dispatcher thread itself and while the
//   thread is not running (then the id is dropped, since nobody would make room).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include <tzbase/CBlockingQueue.h>
#include <tzbase/Windows.h>

#include "CTimerEx.h"

class CTzCmdTarget;
struct TzTargetState;
class CMsgDispatchWnd;

class CMsgDipatch {
public:
    static constexpr UINT WM_TZ_DISPATCH_CALL = 0x5770;
    static constexpr size_t kMaxQueued = 50000;
    static constexpr UINT kDelayPeriodMs = 1000;

    static CMsgDipatch* GetInstance();

    bool Init();
    void UnInit();

    void Dispatch(int id);
    void DispatchDelayMsg(int id);
    void Attach(CTzCmdTarget* target);
    void DisAttach(CTzCmdTarget* target);

    // The hidden dispatch window (nullptr outside Init/UnInit) and the delayed path's timer id
    // (0 when none), for the main program's diagnostics and for tests.
    HWND GetDispatchWnd() const;
    UINT GetDelayTimerId() const;
    // Ids waiting in the queue and in the delayed set.
    size_t QueuedCount() const;
    size_t DelayedCount() const;

private:
    CMsgDipatch() = default;
    ~CMsgDipatch() = default;
    CMsgDipatch(const CMsgDipatch&) = delete;
    CMsgDipatch& operator=(const CMsgDipatch&) = delete;

    void Push(int id);
    void ThreadLoop();
    void Deliver(int id);
    void MoveDelayed();

    // The ids raised, each at most once; closed while UnInit stops the thread.
    tzbase::CBlockingQueue<int, true> m_queue{kMaxQueued};

    // Whether the thread runs (from Init to the end of UnInit) and which it is, for the pushers.
    std::atomic<bool> m_running{false};
    std::atomic<std::thread::id> m_threadId{};

    // Guarded by m_lock: the delayed set, the targets, the window and the timer.
    mutable std::mutex m_lock;
    std::set<int> m_delayed;
    std::vector<std::shared_ptr<TzTargetState>> m_targets;
    HWND m_hWnd = nullptr;
    UINT m_timerId = 0;

    // UI thread only (Init, UnInit).
    std::unique_ptr<CMsgDispatchWnd> m_pWnd;
    std::thread m_thread;
    CTimerEx m_delayTimer{[this] { MoveDelayed(); }};
};
