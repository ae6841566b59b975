/*
 * Runs a start routine on a detached std::thread and gives the caller an event handle that stands
 * for the thread, signaled once the routine has returned. The routine's return value is not kept.
 */
#include <tzbase/BeginThread.h>

#include <cerrno>
#include <future>
#include <system_error>
#include <thread>

#include <tzbase/Sync.h>
#include <tzbase/Threads.h>

#include "KernelObjects.h"

uintptr_t _beginthreadex(void*, unsigned, unsigned (*start)(void*), void* arg, unsigned initFlag,
                         unsigned* threadId) {
    // Creation flags, such as a suspended start, are refused rather than ignored.
    if (!start || initFlag != 0) {
        errno = EINVAL;
        return 0;
    }
    // Manual reset, so every wait on the handle succeeds once the thread has ended, not just the
    // first.
    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!done) return 0;
    // The thread signals its own handle on the same event, so the caller may close theirs at
    // any time.
    HANDLE own = tzbase::detail::RegisterHandle(tzbase::detail::LookupHandle(done));
    std::promise<unsigned> started;
    std::future<unsigned> id = started.get_future();
    try {
        std::thread([start, arg, own, &started] {
            started.set_value(static_cast<unsigned>(GetCurrentThreadId()));
            start(arg);
            SetEvent(own);
            CloseHandle(own);
        }).detach();
    } catch (const std::system_error&) {
        CloseHandle(own);
        CloseHandle(done);
        errno = EAGAIN;
        return 0;
    }
    // Blocks until the new thread has reported its id, so threadId is filled before the return.
    unsigned tid = id.get();
    if (threadId) *threadId = tid;
    return reinterpret_cast<uintptr_t>(done);
}
