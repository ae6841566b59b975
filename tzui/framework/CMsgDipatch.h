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

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include <tzbase/Windows.h>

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

    void PushLocked(std::unique_lock<std::mutex>& g, int id);
    void ThreadLoop();
    void Deliver(int id);
    void MoveDelayed();
    static void CALLBACK OnDelayTimer(UINT timerId, UINT msg, DWORD_PTR user, DWORD_PTR dw1,
                                      DWORD_PTR dw2);

    // Guarded by m_lock: the queue, its waiting set, the delayed set, the targets, the state.
    mutable std::mutex m_lock;
    std::condition_variable m_hasWork;
    std::condition_variable m_hasRoom;
    std::deque<int> m_queue;
    std::set<int> m_waiting;
    std::set<int> m_delayed;
    std::vector<std::shared_ptr<TzTargetState>> m_targets;
    bool m_running = false;
    bool m_stop = false;
    std::thread::id m_threadId;
    HWND m_hWnd = nullptr;
    UINT m_timerId = 0;

    // UI thread only (Init, UnInit).
    std::unique_ptr<CMsgDispatchWnd> m_pWnd;
    std::thread m_thread;
};
