#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <tzbase/Windows.h>

#include "TestSupport.h"

namespace {

using tztest::Eventually;

// Waits until exactly n threads are blocked in a wait of this layer.
bool Blocked(int n) {
    return Eventually([n] { return tzbase::BlockedWaitCount() == n; });
}

struct Handles {
    HANDLE mutex = CreateMutex(NULL, FALSE, NULL);
    HANDLE event;
    explicit Handles(BOOL manualReset) : event(CreateEvent(NULL, manualReset, FALSE, NULL)) {}
    ~Handles() {
        CloseHandle(mutex);
        CloseHandle(event);
    }
    const HANDLE* Both() const { return &mutex; }
};

TEST(WaitAll, ReturnsOnlyWhenMutexAndManualEventAreBothFree) {
    Handles h(TRUE);
    std::atomic<int> stage{0};
    std::atomic<DWORD> result{0};
    std::thread waiter([&] {
        result = WaitForMultipleObjects(2, h.Both(), TRUE, INFINITE);
        stage = 1;
        // It holds the mutex now: another thread cannot take it.
        ReleaseMutex(h.mutex);
    });
    ASSERT_TRUE(Blocked(1));
    // The event is not set, so the waiter has not taken the free mutex.
    ASSERT_EQ(WaitForSingleObject(h.mutex, 0), WAIT_OBJECT_0);
    // Event set but mutex owned here: the waiter must keep waiting, and must not have reset the
    // event or taken anything.
    SetEvent(h.event);
    std::thread poller([&] {
        EXPECT_EQ(WaitForMultipleObjects(2, h.Both(), TRUE, 0), WAIT_TIMEOUT);
        EXPECT_EQ(WaitForSingleObject(h.event, 0), WAIT_OBJECT_0);
    });
    poller.join();
    EXPECT_EQ(stage.load(), 0);
    // Freeing the last one wakes the blocked waiter.
    ASSERT_TRUE(ReleaseMutex(h.mutex));
    waiter.join();
    EXPECT_EQ(result.load(), WAIT_OBJECT_0);
    EXPECT_EQ(stage.load(), 1);
    EXPECT_EQ(WaitForSingleObject(h.event, 0), WAIT_OBJECT_0);  // manual: still set
}

TEST(WaitAll, TakesAnAutoResetEventOnlyTogetherWithTheMutex) {
    Handles h(FALSE);
    ASSERT_EQ(WaitForSingleObject(h.mutex, 0), WAIT_OBJECT_0);  // owned by this thread
    SetEvent(h.event);
    std::thread other([&] {
        // Mutex busy: the event must not be consumed.
        EXPECT_EQ(WaitForMultipleObjects(2, h.Both(), TRUE, 0), WAIT_TIMEOUT);
    });
    other.join();
    ReleaseMutex(h.mutex);
    std::thread taker([&] {
        EXPECT_EQ(WaitForMultipleObjects(2, h.Both(), TRUE, 0), WAIT_OBJECT_0);
        // Both taken in one step: the event is reset and the mutex is ours.
        EXPECT_EQ(WaitForSingleObject(h.event, 0), WAIT_TIMEOUT);
        EXPECT_TRUE(ReleaseMutex(h.mutex));
    });
    taker.join();
}

TEST(WaitAll, RefusesBadArguments) {
    Handles h(TRUE);
    HANDLE twice[2] = {h.event, h.event};
    EXPECT_EQ(WaitForMultipleObjects(2, twice, TRUE, 0), WAIT_FAILED);
    EXPECT_EQ(WaitForMultipleObjects(0, twice, TRUE, 0), WAIT_FAILED);
    HANDLE bogus = reinterpret_cast<HANDLE>(0x7777);
    EXPECT_EQ(WaitForSingleObject(bogus, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
    EXPECT_EQ(WaitForSingleObject(INVALID_HANDLE_VALUE, 0), WAIT_FAILED);
}

TEST(WaitAny, GivesTheLowestSignalledIndex) {
    HANDLE events[3];
    for (HANDLE& e : events) e = CreateEvent(NULL, TRUE, FALSE, NULL);
    EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 0), WAIT_TIMEOUT);
    SetEvent(events[2]);
    SetEvent(events[1]);
    EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 0), WAIT_OBJECT_0 + 1);
    for (HANDLE e : events) CloseHandle(e);
}

TEST(Event, AutoResetReleasesExactlyOneOfTwoWaiters) {
    HANDLE event = CreateEvent(NULL, FALSE, FALSE, NULL);
    std::atomic<int> released{0};
    auto wait = [&] {
        EXPECT_EQ(WaitForSingleObject(event, INFINITE), WAIT_OBJECT_0);
        ++released;
    };
    std::thread a(wait), b(wait);
    ASSERT_TRUE(Blocked(2));
    SetEvent(event);
    ASSERT_TRUE(Eventually([&] { return released == 1; }));
    ASSERT_TRUE(Blocked(1));  // the other one went back to waiting
    EXPECT_EQ(released.load(), 1);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);  // and the event reset itself
    SetEvent(event);
    a.join();
    b.join();
    EXPECT_EQ(released.load(), 2);
    CloseHandle(event);
}

TEST(Event, ManualResetReleasesEveryoneAndStaysSet) {
    HANDLE event = CreateEvent(NULL, TRUE, FALSE, NULL);
    std::atomic<int> released{0};
    std::thread a([&] { WaitForSingleObject(event, INFINITE), ++released; });
    std::thread b([&] { WaitForSingleObject(event, INFINITE), ++released; });
    ASSERT_TRUE(Blocked(2));
    SetEvent(event);
    a.join();
    b.join();
    EXPECT_EQ(released.load(), 2);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    ResetEvent(event);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(event, 5), WAIT_TIMEOUT);  // a short wait times out
    CloseHandle(event);
    EXPECT_FALSE(CloseHandle(event));
}

TEST(Mutex, IsOwnedByAThreadAndRecursive) {
    HANDLE mutex = CreateMutex(NULL, FALSE, NULL);
    ASSERT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
    ASSERT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
    auto otherCanTake = [&] {
        DWORD r = WAIT_FAILED;
        std::thread t([&] {
            r = WaitForSingleObject(mutex, 0);
            if (r == WAIT_OBJECT_0) ReleaseMutex(mutex);
            SetLastError(0);
            EXPECT_FALSE(ReleaseMutex(mutex));
            EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_OWNER);
        });
        t.join();
        return r == WAIT_OBJECT_0;
    };
    EXPECT_FALSE(otherCanTake());
    ReleaseMutex(mutex);
    EXPECT_FALSE(otherCanTake());  // one hold left
    ReleaseMutex(mutex);
    EXPECT_TRUE(otherCanTake());
    EXPECT_FALSE(ReleaseMutex(mutex));
    CloseHandle(mutex);
}

TEST(Mutex, OwnerEndingWhileHoldingItAbandonsIt) {
    HANDLE mutex = CreateMutex(NULL, FALSE, NULL);
    std::thread([&] { EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0); }).join();
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_ABANDONED);
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
    ReleaseMutex(mutex);
    CloseHandle(mutex);
}

TEST(Mutex, NamesAreSharedWithinTheProcess) {
    HANDLE a = CreateMutexW(NULL, FALSE, L"tzbase-test-name");
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_SUCCESS);
    HANDLE b = CreateMutexW(NULL, FALSE, L"tzbase-test-name");
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ALREADY_EXISTS);
    ASSERT_NE(a, b);
    ASSERT_EQ(WaitForSingleObject(a, 0), WAIT_OBJECT_0);
    std::thread([&] { EXPECT_EQ(WaitForSingleObject(b, 0), WAIT_TIMEOUT); }).join();
    ReleaseMutex(a);
    EXPECT_EQ(CreateEventW(NULL, TRUE, FALSE, L"tzbase-test-name"), nullptr);
    CloseHandle(a);
    CloseHandle(b);
}

TEST(CriticalSection, IsRecursiveOnTheOwningThread) {
    CRITICAL_SECTION cs;
    ASSERT_TRUE(InitializeCriticalSectionAndSpinCount(&cs, 4000));
    EnterCriticalSection(&cs);
    EnterCriticalSection(&cs);
    auto otherCanEnter = [&] {
        BOOL entered = FALSE;
        std::thread t([&] {
            entered = TryEnterCriticalSection(&cs);
            if (entered) LeaveCriticalSection(&cs);
        });
        t.join();
        return entered != FALSE;
    };
    EXPECT_FALSE(otherCanEnter());
    LeaveCriticalSection(&cs);
    EXPECT_FALSE(otherCanEnter());
    LeaveCriticalSection(&cs);
    EXPECT_TRUE(otherCanEnter());
    DeleteCriticalSection(&cs);
}

TEST(CriticalSection, ClassAndScopedLock) {
    CCriticalSection cs;
    int counter = 0;
    {
        CSingleLock outer(&cs, TRUE);
        EXPECT_TRUE(outer.IsLocked());
        CSingleLock inner(&cs, TRUE);  // recursive
        EXPECT_TRUE(inner.IsLocked());
        std::thread([&] { EXPECT_FALSE(cs.TryLock()); }).join();
    }
    std::thread([&] {
        ASSERT_TRUE(cs.TryLock());
        cs.Unlock();
    }).join();
    std::thread threads[4];
    for (auto& t : threads)
        t = std::thread([&] {
            for (int i = 0; i < 1000; ++i) {
                CSingleLock lock(&cs);
                lock.Lock();
                ++counter;
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(counter, 4000);
}

TEST(Interlocked, Operations) {
    volatile LONG v = 5;
    EXPECT_EQ(InterlockedIncrement(&v), 6);
    EXPECT_EQ(InterlockedDecrement(&v), 5);
    EXPECT_EQ(InterlockedExchange(&v, 9), 5);
    EXPECT_EQ(InterlockedCompareExchange(&v, 1, 9), 9);
    EXPECT_EQ(v, 1);
    EXPECT_EQ(InterlockedCompareExchange(&v, 7, 9), 1);
    EXPECT_EQ(InterlockedExchangeAdd(&v, 3), 1);
    EXPECT_EQ(v, 4);
}

// The wait service of the test thread: counts its runs and, when asked, sets an event (as the
// UI thread answers a message sent to it).
class WaitService : public ::testing::Test {
protected:
    static std::atomic<int> runs;
    static std::atomic<HANDLE> setOnRun;
    static void Service() {
        ++runs;
        if (HANDLE e = setOnRun.exchange(nullptr)) SetEvent(e);
    }
    void SetUp() override {
        tzbase::SetWaitService(&Service);
        // Runs it once for what may have come before. A wait without end, answered by the
        // service itself: a short Sleep whose time is up before it looks (a loaded machine)
        // would leave that run to the test's first wait.
        setOnRun = event;
        EXPECT_EQ(WaitForSingleObject(event, INFINITE), WAIT_OBJECT_0);
        runs = 0;
    }
    void TearDown() override {
        tzbase::SetWaitService(nullptr);
        CloseHandle(event);
    }
    HANDLE event = CreateEvent(NULL, FALSE, FALSE, NULL);
};
std::atomic<int> WaitService::runs{0};
std::atomic<HANDLE> WaitService::setOnRun{nullptr};

TEST_F(WaitService, AWakeBeforeOrDuringAWaitIsAnswered) {
    setOnRun = event;
    tzbase::WakeWaitService();  // before the wait: kept for it
    EXPECT_EQ(WaitForSingleObject(event, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(runs.load(), 1);

    setOnRun = event;
    std::thread waker([] {
        ASSERT_TRUE(Blocked(1));
        tzbase::WakeWaitService();
    });
    EXPECT_EQ(WaitForSingleObject(event, INFINITE), WAIT_OBJECT_0);
    waker.join();
    EXPECT_EQ(runs.load(), 2);

    setOnRun = event;  // Sleep answers too
    tzbase::WakeWaitService();
    Sleep(1);
    EXPECT_EQ(runs.load(), 3);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
}

TEST_F(WaitService, AnIdleWaitDoesNotPollAndTimeoutsHold) {
    std::thread setter([this] {
        ASSERT_TRUE(Blocked(1));
        Sleep(100);
        SetEvent(event);
    });
    EXPECT_EQ(WaitForSingleObject(event, INFINITE), WAIT_OBJECT_0);
    setter.join();
    EXPECT_EQ(runs.load(), 0);  // nothing asked for it in 100 ms: it never ran

    std::atomic<bool> stop{false};
    std::thread waker([&] {
        while (!stop) tzbase::WakeWaitService(), std::this_thread::yield();
    });
    HANDLE both[2] = {event, CreateMutex(NULL, FALSE, NULL)};
    EXPECT_EQ(WaitForSingleObject(event, 20), WAIT_TIMEOUT);  // served all along, still times out
    EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 20), WAIT_TIMEOUT);
    stop = true;
    waker.join();
    EXPECT_GT(runs.load(), 0);
    EXPECT_EQ(WaitForSingleObject(both[1], 0), WAIT_OBJECT_0);  // the failed wait-all took nothing
    ReleaseMutex(both[1]);
    CloseHandle(both[1]);
}

}  // namespace
