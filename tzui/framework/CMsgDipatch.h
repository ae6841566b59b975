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
// - Ids 0 to kMarkedIds - 1 carry a mark beside the queue, so that a raise of one already
//   waiting merges without the queue's lock, and the UI thread has at most one call of each before
//   it: while one is posted and not over, a raise of the id only marks it raised again and queues
//   nothing, and a delivery of the id runs its other-mode handlers and posts nothing. The end of
//   the call (on the UI thread) queues the id once more if it was marked meanwhile, as a Dispatch
//   there would, so no raise is lost to a call that had already started. An id that has handlers
//   of other modes is still queued on such a raise, so that those run at once. The dispatcher
//   thread never waits for the UI thread.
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
    // The ids whose UI-thread calls are followed (see above); others post a call each delivery.
    static constexpr int kMarkedIds = 256;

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
    bool QueueId(int id);
    bool MergeRaise(int id);
    void Unqueued(int id);
    bool MarkPosted(int id, bool direct);
    void CallOver(int id, unsigned generation);

    // The bits of an id's mark.
    static constexpr uint8_t kQueued = 1;  // waits in the queue
    static constexpr uint8_t kPosted = 2;  // a UI-thread call of the id is posted and not over
    static constexpr uint8_t kAgain = 4;   // raised while that call was posted
    static constexpr uint8_t kDirect = 8;  // it has other-mode handlers: raises queue it anyway

    // The ids raised, each at most once; closed while UnInit stops the thread.
    tzbase::CBlockingQueue<int, true> m_queue{kMaxQueued};

    // Whether the thread runs (from Init to the end of UnInit) and which it is, for the pushers.
    std::atomic<bool> m_running{false};
    std::atomic<std::thread::id> m_threadId{};

    // The mark of each id below kMarkedIds, one to a cache line (raisers write them), and the run
    // (one for each Init) the posted calls belong to: a call freed after UnInit marks nothing.
    struct alignas(64) Mark {
        std::atomic<uint8_t> bits{0};
    };
    Mark m_marks[kMarkedIds];
    std::atomic<unsigned> m_generation{0};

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
