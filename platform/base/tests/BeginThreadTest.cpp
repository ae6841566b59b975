/*
 * Checks that a thread handle becomes signalled once its procedure returns, and that closing the
 * handle does not stop the thread. The procedure waits on an event held by the test, so the thread
 * cannot finish before the test lets it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <tzbase/BeginThread.h>
#include <tzbase/Sync.h>
#include <tzbase/Threads.h>

namespace {

struct Work {
    std::atomic<int> runs{0};
    HANDLE release = nullptr;
};

unsigned Body(void* p) {
    auto* w = static_cast<Work*>(p);
    WaitForSingleObject(w->release, INFINITE);
    ++w->runs;
    return 7;
}

}  // namespace

TEST(BeginThreadTest, HandleIsSignalledWhenTheProcedureReturns) {
    Work w;
    w.release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    unsigned id = 0;
    HANDLE h = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, &Body, &w, 0, &id));
    ASSERT_NE(h, nullptr);
    EXPECT_NE(id, 0u);
    EXPECT_NE(id, static_cast<unsigned>(GetCurrentThreadId()));
    EXPECT_EQ(WaitForSingleObject(h, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "still running";
    SetEvent(w.release);
    EXPECT_EQ(WaitForSingleObject(h, 5000), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_EQ(w.runs.load(), 1);
    CloseHandle(h);
    CloseHandle(w.release);
}

TEST(BeginThreadTest, ClosingTheHandleEarlyLeavesTheThreadRunningAndRefusals) {
    Work w;
    w.release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE h = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, &Body, &w, 0, nullptr));
    ASSERT_NE(h, nullptr);
    CloseHandle(h);
    SetEvent(w.release);
    while (w.runs.load() == 0) std::this_thread::yield();
    // The event and the stack-held Work must outlive the thread's use of them. With the handle
    // closed there is nothing to wait on, so the run count shows that Body has passed its wait.
    CloseHandle(w.release);

    EXPECT_EQ(_beginthreadex(nullptr, 0, nullptr, nullptr, 0, nullptr), 0u);
    EXPECT_EQ(_beginthreadex(nullptr, 0, &Body, &w, CREATE_SUSPENDED, nullptr), 0u);
}
