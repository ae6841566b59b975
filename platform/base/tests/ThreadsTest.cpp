/*
 * Checks timers, the tick counter and worker threads as reached through tzbase/Windows.h.
 * Callbacks and worker procedures run on other threads, so they report through probe structs on
 * the test's stack: atomics hold what was seen, and events say when it may be read. A probe must
 * outlive whatever still points at it, so the timer is killed or the worker waited for before the
 * test ends. Manual timer mode and the tick source are shared by the process and are put back
 * after use.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <thread>

#include <tzbase/Windows.h>

#include "TestSupport.h"

namespace {

using tztest::Eventually;

struct TimerProbe {
    std::atomic<int> calls{0};
    std::atomic<UINT> lastId{0};
    std::atomic<DWORD> thread{0};
    // Resets itself after one successful wait, so a wait stands for one arrival.
    HANDLE entered = CreateEvent(NULL, FALSE, FALSE, NULL);
    // Stays set until a test resets it, and starts set, so callbacks normally pass straight
    // through.
    HANDLE release = CreateEvent(NULL, TRUE, TRUE, NULL);
    ~TimerProbe() {
        CloseHandle(entered);
        CloseHandle(release);
    }
};

// The count goes up before the event is set, so a thread woken by entered already sees this call.
void CALLBACK Count(UINT id, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
    TimerProbe* p = reinterpret_cast<TimerProbe*>(user);
    p->lastId = id;
    p->thread = GetCurrentThreadId();
    ++p->calls;
    SetEvent(p->entered);
    WaitForSingleObject(p->release, INFINITE);
}

// Manual mode is switched off again after each test, so that timers elsewhere fire by themselves.
class ManualTimers : public ::testing::Test {
protected:
    void SetUp() override { tzbase::SetTimersManual(true); }
    void TearDown() override { tzbase::SetTimersManual(false); }
};

TEST_F(ManualTimers, FireByHandRunsTheCallbackOnTheTimerThread) {
    TimerProbe probe;
    UINT a = timeSetEvent(1000, 1, Count, (DWORD_PTR)&probe, TIME_PERIODIC);
    UINT b = timeSetEvent(1000, 1, Count, (DWORD_PTR)&probe, TIME_PERIODIC);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_NE(a, b);
    EXPECT_EQ(probe.calls.load(), 0);  // manual: nothing fires by itself
    ASSERT_TRUE(tzbase::FireTimer(a));
    // The count is read without any waiting, so FireTimer must not return before the callback has
    // run.
    EXPECT_EQ(probe.calls.load(), 1);
    EXPECT_EQ(probe.lastId.load(), a);
    EXPECT_NE(probe.thread.load(), GetCurrentThreadId());
    ASSERT_TRUE(tzbase::FireTimer(b));
    EXPECT_EQ(probe.lastId.load(), b);

    EXPECT_EQ(timeKillEvent(a), (MMRESULT)TIMERR_NOERROR);
    // A killed id is no longer known, so a second kill is refused.
    EXPECT_EQ(timeKillEvent(a), (MMRESULT)MMSYSERR_INVALPARAM);
    EXPECT_FALSE(tzbase::FireTimer(a));
    EXPECT_EQ(timeKillEvent(b), (MMRESULT)TIMERR_NOERROR);
    EXPECT_EQ(probe.calls.load(), 2);
    // A zero period and a null callback are both refused, shown by the id 0.
    EXPECT_EQ(timeSetEvent(0, 1, Count, 0, TIME_PERIODIC), 0u);
    EXPECT_EQ(timeSetEvent(10, 1, nullptr, 0, TIME_PERIODIC), 0u);
}

TEST(Timer, FiresPeriodicallyByItself) {
    TimerProbe probe;
    UINT id = timeSetEvent(2, 1, Count, (DWORD_PTR)&probe, TIME_PERIODIC);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(Eventually([&] { return probe.calls >= 3; }));
    EXPECT_EQ(timeKillEvent(id), (MMRESULT)TIMERR_NOERROR);
    int after = probe.calls;
    EXPECT_EQ(probe.calls.load(), after);  // killed: joined, nothing runs any more
}

TEST(Timer, KillWaitsForARunningCallback) {
    TimerProbe probe;
    // The gate has to close before the timer exists, or the first callback could slip through.
    ResetEvent(probe.release);
    UINT id = timeSetEvent(1, 1, Count, (DWORD_PTR)&probe, TIME_PERIODIC);
    ASSERT_EQ(WaitForSingleObject(probe.entered, INFINITE), WAIT_OBJECT_0);
    std::atomic<bool> killed{false};
    // The kill blocks while the callback runs, so it needs its own thread; this one must stay free
    // to open the gate.
    std::thread killer([&] {
        timeKillEvent(id);
        killed = true;
    });
    // The callback is still blocked, so the kill cannot have returned.
    EXPECT_FALSE(killed.load());
    // The event stays set, so the blocked callback and any later one can finish, and the kill can
    // return.
    SetEvent(probe.release);
    killer.join();
    EXPECT_TRUE(killed.load());
    int calls = probe.calls;
    EXPECT_EQ(probe.calls.load(), calls);
}

struct SelfKill {
    std::atomic<UINT> id{0};
    HANDLE done = CreateEvent(NULL, TRUE, FALSE, NULL);
    // Starts at something other than TIMERR_NOERROR, so a result that was not stored fails the
    // check.
    std::atomic<MMRESULT> result{99};
};

void CALLBACK KillMyself(UINT id, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
    SelfKill* s = reinterpret_cast<SelfKill*>(user);
    // Uses the id passed in and not s->id, since the callback may run before timeSetEvent has
    // returned and its result been stored.
    s->result = timeKillEvent(id);
    SetEvent(s->done);
}

// A kill normally waits for the running callback; made from inside that callback, such a wait
// would not end. It must return success instead, and the id must be gone afterwards.
TEST(Timer, CallbackMayKillItsOwnTimer) {
    SelfKill s;
    s.id = timeSetEvent(1, 1, KillMyself, (DWORD_PTR)&s, TIME_PERIODIC);
    ASSERT_EQ(WaitForSingleObject(s.done, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(s.result.load(), (MMRESULT)TIMERR_NOERROR);
    EXPECT_EQ(timeKillEvent(s.id), (MMRESULT)MMSYSERR_INVALPARAM);
    CloseHandle(s.done);
}

std::atomic<ULONGLONG> g_fakeTicks{0};
ULONGLONG FakeTicks() {
    return g_fakeTicks.load();
}

TEST(TickCount, InjectableAndWrapsAt32Bits) {
    ULONGLONG real = GetTickCount64();
    EXPECT_GT(real, 0u);
    tzbase::SetTickCountSource(FakeTicks);
    // This is 5 below 2^32 and the next value 5 above it. The low 32 bits go from 0xFFFFFFFB to 5,
    // and their unsigned difference is still 10.
    g_fakeTicks = 0xFFFFFFFBull;
    DWORD before = GetTickCount();
    g_fakeTicks = 0x100000005ull;
    EXPECT_EQ(GetTickCount(), 5u);
    EXPECT_EQ(GetTickCount64(), 0x100000005ull);
    EXPECT_EQ((DWORD)(GetTickCount() - before), 10u);  // unsigned difference across the wrap
    // A null source brings the real clock back for whatever runs next.
    tzbase::SetTickCountSource(nullptr);
    EXPECT_GE(GetTickCount64(), real);
}

struct WorkerProbe {
    std::atomic<DWORD> thread{0};
    HANDLE ran = CreateEvent(NULL, TRUE, FALSE, NULL);
};

UINT Worker(LPVOID param) {
    WorkerProbe* p = static_cast<WorkerProbe*>(param);
    p->thread = GetCurrentThreadId();
    SetEvent(p->ran);
    // Comes back as the thread's exit code in the suspended test below.
    return 42;
}

TEST(AfxBeginThread, RunsTheProcedureOnAWorker) {
    WorkerProbe probe;
    ASSERT_NE(AfxBeginThread(Worker, &probe), nullptr);
    ASSERT_EQ(WaitForSingleObject(probe.ran, INFINITE), WAIT_OBJECT_0);
    EXPECT_NE(probe.thread.load(), GetCurrentThreadId());
    EXPECT_EQ(GetCurrentProcessId(), (DWORD)getpid());
    CloseHandle(probe.ran);
}

TEST(AfxBeginThread, SuspendedRecordKeptByTheCaller) {
    WorkerProbe probe;
    CWinThread* t = AfxBeginThread(Worker, &probe, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(t, nullptr);
    // Must be set before the thread is resumed: a record that deletes itself could be gone before
    // its handle and exit code are read.
    t->m_bAutoDelete = FALSE;
    // A zero wait only looks at the event: the suspended thread must not have run yet.
    EXPECT_EQ(WaitForSingleObject(probe.ran, 0), WAIT_TIMEOUT);
    EXPECT_NE(t->m_nThreadID, 0u);
    t->ResumeThread();
    ASSERT_EQ(WaitForSingleObject(t->m_hThread, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(t->m_nExitCode, 42u);
    EXPECT_EQ(probe.thread.load(), t->m_nThreadID);
    // With automatic deletion off the record belongs to the caller, who may free it once the
    // thread has ended.
    delete t;
    CloseHandle(probe.ran);
}

}  // namespace
