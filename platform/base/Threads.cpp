/*
 * Supplies sleeping, tick counts, thread and process ids, thread start and multimedia timers. Each
 * timer has a thread of its own that runs Loop, and a table maps timer ids to timers. Tick counts
 * can come from a replaceable source, and timers can be created in a manual mode where only
 * FireTimer makes them run. The table lock guards the ids, while each timer's own lock guards its
 * progress and is released around the callback.
 */
#include <tzbase/Threads.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "KernelObjects.h"

void Sleep(DWORD milliseconds) {
    // Only the thread with a wait service sleeps through WaitOn, which lets the service run
    // meanwhile; other threads sleep plainly.
    if (!tzbase::detail::SleepWithService(milliseconds))
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

namespace {
std::atomic<tzbase::TickCountSource> g_tickSource{nullptr};
std::atomic<bool> g_timersManual{false};
}  // namespace

ULONGLONG GetTickCount64() {
    if (tzbase::TickCountSource source = g_tickSource.load()) return source();
    using namespace std::chrono;
    return (ULONGLONG)duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

DWORD GetTickCount() {
    // Keeps the low 32 bits, so the count wraps to 0 after 2^32 ms, about 49.7 days. Unsigned
    // subtraction of two readings still gives the right interval across one wrap.
    return (DWORD)GetTickCount64();
}

DWORD GetCurrentThreadId() {
    // Cached for each thread, so the system call is made once per thread.
    thread_local DWORD id = (DWORD)syscall(SYS_gettid);
    return id;
}

DWORD GetCurrentProcessId() {
    return (DWORD)getpid();
}

// Only createFlags is passed on; priority, stack size and security are ignored. When the thread
// does not start, the object is deleted here and the caller gets null.
CWinThread* AfxBeginThread(AFX_THREADPROC proc, LPVOID param, int, UINT, DWORD createFlags,
                           LPSECURITY_ATTRIBUTES) {
    if (!proc) return nullptr;
    CWinThread* thread = new CWinThread(proc, param);
    if (!thread->CreateThread(createFlags)) {
        delete thread;
        return nullptr;
    }
    return thread;
}

namespace {

struct Timer {
    UINT id = 0;
    std::chrono::milliseconds period{0};
    LPTIMECALLBACK callback = nullptr;
    DWORD_PTR user = 0;
    bool periodic = true;
    bool manual = false;

    std::mutex mutex;
    // Shared by the timer thread and the callers of FireTimer, so it has to be signalled with
    // notify_all.
    std::condition_variable changed;
    bool killed = false;
    bool oneShotDone = false;
    unsigned long long requested = 0;  // FireTimer calls made
    unsigned long long served = 0;     // FireTimer calls answered
    std::thread thread;
    std::thread::id threadId;

    // Expects the lock held and returns with it held again. During the callback it is free, so the
    // callback can kill or fire its own timer; killed may therefore have changed on return.
    void RunCallback(std::unique_lock<std::mutex>& lock) {
        lock.unlock();
        callback(id, 0, user, 0, 0);
        lock.lock();
    }

    void Loop() {
        using clock = std::chrono::steady_clock;
        std::unique_lock<std::mutex> lock(mutex);
        auto next = clock::now() + period;
        while (!killed) {
            // Requests from FireTimer come before scheduled ticks and leave the schedule alone.
            // They also run in manual mode and after a one-shot timer has fired.
            if (served < requested) {
                RunCallback(lock);
                ++served;
                changed.notify_all();
                continue;
            }
            bool ticking = !manual && !(oneShotDone);
            if (ticking && clock::now() >= next) {
                RunCallback(lock);
                if (!periodic) oneShotDone = true;
                next += period;
                // After a long callback, carry on from now instead of firing a burst.
                auto now = clock::now();
                // With a period of 10 ms and a tick due at 100, a callback that ends at 135 finds
                // next at 110, already past, so the next tick moves to 145.
                if (next <= now) next = now + period;
                continue;
            }
            // A manual timer or a finished one-shot has no next tick, so its thread sleeps until
            // it is fired by hand or killed.
            if (ticking)
                changed.wait_until(lock, next);
            else
                changed.wait(lock);
        }
    }
};

struct TimerTable {
    std::mutex mutex;
    std::map<UINT, std::shared_ptr<Timer>> timers;
    UINT nextId = 1;
};

TimerTable& Timers() {
    static TimerTable* table = new TimerTable;  // never destroyed: timer threads may outlive exit
    return *table;
}

std::shared_ptr<Timer> FindTimer(UINT id) {
    TimerTable& table = Timers();
    std::lock_guard<std::mutex> lock(table.mutex);
    auto it = table.timers.find(id);
    return it == table.timers.end() ? nullptr : it->second;
}

}  // namespace

MMRESULT timeSetEvent(UINT delay, UINT, LPTIMECALLBACK callback, DWORD_PTR user, UINT eventType) {
    if (delay == 0 || !callback) return 0;
    auto timer = std::make_shared<Timer>();
    timer->period = std::chrono::milliseconds(delay);
    timer->callback = callback;
    timer->user = user;
    timer->periodic = (eventType & TIME_PERIODIC) != 0;
    // Read once at creation, so SetTimersManual affects only timers made afterwards.
    timer->manual = g_timersManual.load();
    TimerTable& table = Timers();
    // Held until the timer is in the table, so a callback that runs early and kills its own id
    // waits here and then finds it.
    std::lock_guard<std::mutex> lock(table.mutex);
    // Zero is the failure result, so it is skipped when the counter wraps, as are ids still in
    // use.
    UINT id = table.nextId;
    while (id == 0 || table.timers.count(id)) ++id;
    table.nextId = id + 1;
    timer->id = id;
    {
        // Loop takes this lock first, so no callback can run before threadId is set.
        std::lock_guard<std::mutex> timerLock(timer->mutex);
        try {
            // The thread holds its own reference, which keeps the timer alive after it has left
            // the table.
            timer->thread = std::thread([timer] { timer->Loop(); });
        } catch (const std::system_error&) {
            return 0;
        }
        timer->threadId = timer->thread.get_id();
    }
    table.timers.emplace(id, timer);
    return id;
}

MMRESULT timeKillEvent(UINT timerId) {
    std::shared_ptr<Timer> timer;
    {
        TimerTable& table = Timers();
        std::lock_guard<std::mutex> lock(table.mutex);
        auto it = table.timers.find(timerId);
        if (it == table.timers.end()) return MMSYSERR_INVALPARAM;
        timer = it->second;
        // Removing the entry under the table lock lets only one caller go on to join or detach; a
        // second kill of the same id gets MMSYSERR_INVALPARAM. The table lock is released before
        // joining because a running callback may need it.
        table.timers.erase(it);
    }
    {
        std::lock_guard<std::mutex> lock(timer->mutex);
        timer->killed = true;
    }
    timer->changed.notify_all();
    if (std::this_thread::get_id() == timer->threadId) {
        // From inside the callback: it finishes, then the thread ends by itself.
        timer->thread.detach();
    } else {
        // Waits for a running callback to finish, so none runs after the return.
        timer->thread.join();
    }
    return TIMERR_NOERROR;
}

namespace tzbase {

void SetTickCountSource(TickCountSource source) {
    g_tickSource.store(source);
}

void SetTimersManual(bool manual) {
    g_timersManual.store(manual);
}

bool FireTimer(UINT timerId) {
    std::shared_ptr<Timer> timer = FindTimer(timerId);
    if (!timer) return false;
    std::unique_lock<std::mutex> lock(timer->mutex);
    if (timer->killed) return false;
    // The timer's thread cannot wait for a ticket that only it can serve, so it calls the callback
    // directly.
    if (std::this_thread::get_id() == timer->threadId) {
        timer->RunCallback(lock);
        return true;
    }
    // With 3 requests made so far this one gets ticket 4 and waits until served reaches 4, or
    // until the timer is killed.
    unsigned long long ticket = ++timer->requested;
    timer->changed.notify_all();
    timer->changed.wait(lock, [&] { return timer->served >= ticket || timer->killed; });
    return timer->served >= ticket;
}

}  // namespace tzbase
