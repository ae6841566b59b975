// CMsgDipatch and CTzCmdTarget: tables and their chains, the two delivery modes, the alive flag,
// the queue with its deduplication and its bound, the merging of raises with a call the UI thread
// has not finished, the delayed path.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include <tzbase/Threads.h>
#include <tztesting/MessagePump.h>
#include <tztesting/UiTestApp.h>
#include <tzwin/UiThread.h>

#include "CMsgDipatch.h"
#include "CTzCmdTarget.h"

namespace {

constexpr int kBlockId = 40;    // a dispatcher-thread handler that waits for the test
constexpr int kMarkerId = 41;   // a dispatcher-thread handler that records its turn
constexpr int kMixedId = 42;    // handled on the UI thread and on the dispatcher thread
constexpr int kSlowId = 43;     // a UI-thread handler that waits for the dispatcher thread
constexpr int kCountedId = 44;  // a UI-thread handler that reads what the raisers wrote
constexpr int kBeyondFull = 51000;

// A latch the test opens.
class Gate {
public:
    void Open() {
        std::lock_guard<std::mutex> g(m_lock);
        m_open = true;
        m_cv.notify_all();
    }
    void Wait() {
        std::unique_lock<std::mutex> g(m_lock);
        m_cv.wait(g, [&] { return m_open; });
    }

private:
    std::mutex m_lock;
    std::condition_variable m_cv;
    bool m_open = false;
};

// Records every handler call with its thread.
class Recorded : public CTzCmdTarget {
public:
    ~Recorded() override { TzDetach(); }
    struct Call {
        int id;
        bool onUi;
    };
    std::vector<Call> Calls() {
        std::lock_guard<std::mutex> g(m_lock);
        return m_calls;
    }
    int CountOf(int id) {
        std::lock_guard<std::mutex> g(m_lock);
        return CountLocked(id);
    }
    // Waits, without running the UI thread, until id has had count calls; false after the limit.
    bool WaitForCalls(int id, int count) {
        std::unique_lock<std::mutex> g(m_lock);
        return m_recorded.wait_for(g, tztesting::kPatience,
                                   [&] { return CountLocked(id) >= count; });
    }

protected:
    bool Record(int id) {
        {
            std::lock_guard<std::mutex> g(m_lock);
            m_calls.push_back({id, tzwin::IsUiThread()});
        }
        m_recorded.notify_all();
        return true;
    }

private:
    int CountLocked(int id) {
        int n = 0;
        for (auto& c : m_calls) n += c.id == id;
        return n;
    }
    std::mutex m_lock;
    std::condition_variable m_recorded;
    std::vector<Call> m_calls;
};

class QuoteTarget : public Recorded {
    TZ_DECLARE_MSGMAP()
protected:
    bool OnWarning(int id) { return Record(id); }
    bool OnLogin(int id) { return Record(id); }
    bool OnBeyondFull(int id) { return Record(id); }
};
TZ_BEGIN_MSGMAP(QuoteTarget, CTzCmdTarget)
TZ_ON_NOTIFY(tzui_data::notify_proc_warning_update, 0, &QuoteTarget::OnWarning)
TZ_ON_NOTIFY(tzui_data::notify_proc_quote_login, 0, &QuoteTarget::OnLogin)
TZ_ON_NOTIFY(kBeyondFull, 0, &QuoteTarget::OnBeyondFull)
TZ_ON_NOTIFY(kMixedId, 0, &QuoteTarget::OnBeyondFull)
TZ_END_MSGMAP()

// Its own table first, then the base's: 7 is answered here, 3 by the base.
class DerivedTarget : public QuoteTarget {
    TZ_DECLARE_MSGMAP()
public:
    ~DerivedTarget() override { TzDetach(); }

protected:
    bool OnOwnLogin(int id) { return Record(100 + id); }
    bool OnDyna(int id) { return Record(id); }
};
TZ_BEGIN_MSGMAP(DerivedTarget, QuoteTarget)
TZ_ON_NOTIFY(tzui_data::notify_proc_quote_login, 0, &DerivedTarget::OnOwnLogin)
TZ_ON_NOTIFY(tzui_data::notify_proc_dyna_update, 0, &DerivedTarget::OnDyna)
TZ_END_MSGMAP()

// Handlers on the dispatcher thread.
class ThreadTarget : public Recorded {
    TZ_DECLARE_MSGMAP()
public:
    Gate release;
    Gate entered;
    ~ThreadTarget() override { TzDetach(); }
    // Waits, without running the UI thread, until the dispatcher thread has handled every id
    // raised so far.
    void Settle() {
        int before = CountOf(kMarkerId);
        CMsgDipatch::GetInstance()->Dispatch(kMarkerId);
        ASSERT_TRUE(WaitForCalls(kMarkerId, before + 1));
    }

protected:
    bool OnBlock(int id) {
        Record(id);
        entered.Open();
        release.Wait();
        return true;
    }
    bool OnMarker(int id) { return Record(id); }
    bool OnMixed(int id) { return Record(id); }
};
TZ_BEGIN_MSGMAP(ThreadTarget, CTzCmdTarget)
TZ_ON_NOTIFY(kBlockId, 1, &ThreadTarget::OnBlock)
TZ_ON_NOTIFY(kMarkerId, 1, &ThreadTarget::OnMarker)
TZ_ON_NOTIFY(kMixedId, 1, &ThreadTarget::OnMixed)
TZ_END_MSGMAP()

class MsgDipatchTest : public tztesting::UiTest {
protected:
    void TearDown() override {
        CMsgDipatch::GetInstance()->UnInit();
        tzbase::SetTimersManual(false);
        tztesting::UiTest::TearDown();
    }
    CMsgDipatch* D() { return CMsgDipatch::GetInstance(); }
    // Waits until the dispatcher thread has handled every id raised so far.
    void Drain(ThreadTarget& marker) {
        int before = marker.CountOf(kMarkerId);
        D()->Dispatch(kMarkerId);
        ASSERT_TRUE(tztesting::PumpUntil([&] { return marker.CountOf(kMarkerId) > before; }));
    }
};

TEST_F(MsgDipatchTest, TablesAndTheirChainsPickTheHandlerAndTheThread) {
    QuoteTarget quote;
    DerivedTarget derived;
    ThreadTarget worker;
    ASSERT_TRUE(D()->Init());
    for (int id : {tzui_data::notify_proc_warning_update, tzui_data::notify_proc_quote_login,
                   tzui_data::notify_proc_dyna_update, tzui_data::notify_proc_push_data})
        D()->Dispatch(id);
    Drain(worker);
    tztesting::PumpUntilIdle();

    struct Row {
        Recorded* target;
        int id;
        int count;
    } rows[] = {
        {&quote, 3, 1},     {&quote, 7, 1},   {&quote, 0, 0},
        {&quote, 9, 0},     {&derived, 3, 1},  // from the base's table
        {&derived, 107, 1}, {&derived, 7, 0},  // its own entry wins over the base's
        {&derived, 0, 1},   {&derived, 9, 0},
    };
    for (const Row& r : rows) EXPECT_EQ(r.target->CountOf(r.id), r.count) << "id " << r.id;
    for (auto& c : quote.Calls()) EXPECT_TRUE(c.onUi) << "mode 0 runs on the UI thread";
    for (auto& c : worker.Calls()) EXPECT_FALSE(c.onUi) << "mode 1 runs on the dispatcher";
}

TEST_F(MsgDipatchTest, IdsRaisedBeforeInitWaitOnceEach) {
    QuoteTarget quote;  // attached before Init, as function-local singletons are
    for (int i = 0; i < 5; ++i) D()->Dispatch(tzui_data::notify_proc_warning_update);
    D()->Dispatch(tzui_data::notify_proc_quote_login);
    D()->Dispatch(tzui_data::notify_proc_warning_update);
    EXPECT_EQ(D()->QueuedCount(), 2u);
    ASSERT_TRUE(D()->Init());
    ASSERT_TRUE(tztesting::PumpUntil([&] { return quote.Calls().size() >= 2; }));
    ThreadTarget worker;
    Drain(worker);
    tztesting::PumpUntilIdle();
    ASSERT_EQ(quote.Calls().size(), 2u);
    EXPECT_EQ(quote.Calls()[0].id, 3);
    EXPECT_EQ(quote.Calls()[1].id, 7);
}

TEST_F(MsgDipatchTest, ACallPostedToATargetThatDiedIsDropped) {
    ThreadTarget worker;
    auto* quote = new QuoteTarget();
    auto* other = new QuoteTarget();
    ASSERT_TRUE(D()->Init());
    D()->Dispatch(tzui_data::notify_proc_warning_update);
    D()->Dispatch(kBlockId);
    worker.entered.Wait();  // the calls for id 3 are posted, not yet run
    delete quote;
    worker.release.Open();
    Drain(worker);
    tztesting::PumpUntilIdle();
    EXPECT_EQ(other->CountOf(3), 1);
    delete other;
}

TEST_F(MsgDipatchTest, DelayedIdsWaitForTheTimerAndArriveOnce) {
    tzbase::SetTimersManual(true);
    QuoteTarget quote;
    ThreadTarget worker;
    ASSERT_TRUE(D()->Init());
    ASSERT_NE(D()->GetDelayTimerId(), 0u);
    for (int i = 0; i < 100; ++i) D()->DispatchDelayMsg(tzui_data::notify_proc_warning_update);
    D()->DispatchDelayMsg(tzui_data::notify_proc_quote_login);
    Drain(worker);
    tztesting::PumpUntilIdle();
    EXPECT_TRUE(quote.Calls().empty()) << "nothing before the timer";
    EXPECT_EQ(D()->DelayedCount(), 2u);

    ASSERT_TRUE(tzbase::FireTimer(D()->GetDelayTimerId()));
    EXPECT_EQ(D()->DelayedCount(), 0u);
    Drain(worker);
    tztesting::PumpUntilIdle();
    EXPECT_EQ(quote.CountOf(3), 1);
    EXPECT_EQ(quote.CountOf(7), 1);
}

TEST_F(MsgDipatchTest, AFullQueueMakesThePusherWaitAndLosesNothing) {
    ThreadTarget worker;
    QuoteTarget quote;
    ASSERT_TRUE(D()->Init());
    D()->Dispatch(kBlockId);
    worker.entered.Wait();
    std::atomic<int> pushed{0};
    std::thread pusher([&] {
        for (int i = 0; i < (int)CMsgDipatch::kMaxQueued; ++i) {
            D()->Dispatch(1000 + i);
            ++pushed;
        }
        D()->Dispatch(kBeyondFull);  // waits for room
        ++pushed;
    });
    ASSERT_TRUE(
        tztesting::PumpUntil([&] { return pushed.load() == (int)CMsgDipatch::kMaxQueued; }));
    EXPECT_EQ(D()->QueuedCount(), CMsgDipatch::kMaxQueued);
    worker.release.Open();
    ASSERT_TRUE(tztesting::PumpUntil([&] { return quote.CountOf(kBeyondFull) == 1; }));
    pusher.join();
    EXPECT_LE(D()->QueuedCount(), CMsgDipatch::kMaxQueued);
}

// While a call of an id is posted and not over, its raises merge into one more call after it
// (other-mode handlers of the id still run on each raise); a later id shows that no further call
// follows.
TEST_F(MsgDipatchTest, RaisesWhileACallIsPostedMergeIntoOneMoreCall) {
    QuoteTarget quote;
    ThreadTarget worker;
    ASSERT_TRUE(D()->Init());
    for (int id : {int(tzui_data::notify_proc_warning_update), kMixedId}) {
        for (int i = 0; i < 6; ++i) {
            D()->Dispatch(id);
            worker.Settle();  // the first call is posted; the UI thread runs nothing meanwhile
        }
        EXPECT_EQ(worker.CountOf(id), id == kMixedId ? 6 : 0) << "id " << id;
    }
    // The calls' ends queue 3 and 42 again before this id's first call runs, so that they run
    // before its second.
    D()->Dispatch(tzui_data::notify_proc_quote_login);
    ASSERT_TRUE(tztesting::PumpUntil([&] { return quote.CountOf(7) == 1; }));
    D()->Dispatch(tzui_data::notify_proc_quote_login);
    ASSERT_TRUE(tztesting::PumpUntil([&] { return quote.CountOf(7) == 2; }));
    EXPECT_EQ(quote.CountOf(3), 2);
    EXPECT_EQ(quote.CountOf(42), 2);
}

// Raises its own id again from its first call, and an id handled on the dispatcher thread, and
// stays in the call until that handler has run.
class SlowUiTarget : public Recorded {
    TZ_DECLARE_MSGMAP()
public:
    explicit SlowUiTarget(ThreadTarget& worker) : m_worker(worker) {}
    bool ranBeside = false;

protected:
    bool OnSlow(int id) {
        Record(id);
        if (CountOf(id) == 1) {
            CMsgDipatch::GetInstance()->Dispatch(id);
            CMsgDipatch::GetInstance()->Dispatch(kMarkerId);
            ranBeside = m_worker.WaitForCalls(kMarkerId, 1);
        }
        return true;
    }

private:
    ThreadTarget& m_worker;
};
TZ_BEGIN_MSGMAP(SlowUiTarget, CTzCmdTarget)
TZ_ON_NOTIFY(kSlowId, 0, &SlowUiTarget::OnSlow)
TZ_END_MSGMAP()

// The dispatcher thread goes on while the UI thread is in a call: a dispatcher-thread handler of
// another id runs during it, and the raise made during the call brings one more call.
TEST_F(MsgDipatchTest, ASlowUiCallHoldsNoOtherIdAndKeepsARaiseMadeDuringIt) {
    ThreadTarget worker;
    SlowUiTarget slow(worker);
    ASSERT_TRUE(D()->Init());
    D()->Dispatch(kSlowId);
    ASSERT_TRUE(tztesting::PumpUntil([&] { return slow.CountOf(kSlowId) == 2; }));
    EXPECT_TRUE(slow.ranBeside);
}

// A call that UnInit frees unrun takes its merged raises with it and leaves the id to queue as
// usual in the next run.
TEST_F(MsgDipatchTest, ACallFreedByUnInitLeavesTheIdFreeInTheNextRun) {
    QuoteTarget quote;
    ThreadTarget worker;
    ASSERT_TRUE(D()->Init());
    D()->Dispatch(tzui_data::notify_proc_warning_update);
    worker.Settle();
    D()->Dispatch(tzui_data::notify_proc_warning_update);
    worker.Settle();
    D()->UnInit();
    ASSERT_TRUE(D()->Init());
    D()->Dispatch(tzui_data::notify_proc_warning_update);
    ASSERT_TRUE(tztesting::PumpUntil([&] { return quote.CountOf(3) == 1; }));
    D()->Dispatch(tzui_data::notify_proc_quote_login);
    ASSERT_TRUE(tztesting::PumpUntil([&] { return quote.CountOf(7) == 1; }));
    EXPECT_EQ(quote.CountOf(3), 1);
}

// What raisers wrote before raising, under their own lock, and what the UI-thread handler last
// saw, for a UI-only id and for one with a dispatcher-thread handler as well.
constexpr int kCountedIds[2] = {kCountedId, kMixedId};
struct Counted {
    std::mutex lock;
    long long written[2] = {};
    long long seen[2] = {};
};

class CountedUiTarget : public CTzCmdTarget {
    TZ_DECLARE_MSGMAP()
public:
    explicit CountedUiTarget(Counted& counted) : m_counted(counted) {}
    ~CountedUiTarget() override { TzDetach(); }

protected:
    bool OnCounted(int id) {
        int slot = id == kCountedIds[0] ? 0 : 1;
        std::lock_guard<std::mutex> g(m_counted.lock);
        m_counted.seen[slot] = m_counted.written[slot];
        return true;
    }

private:
    Counted& m_counted;
};
TZ_BEGIN_MSGMAP(CountedUiTarget, CTzCmdTarget)
TZ_ON_NOTIFY(kCountedId, 0, &CountedUiTarget::OnCounted)
TZ_ON_NOTIFY(kMixedId, 0, &CountedUiTarget::OnCounted)
TZ_END_MSGMAP()

// Every raise is followed by a call that sees what was written before it, however raises, calls
// and their ends interleave: the last values written are the last ones seen.
TEST_F(MsgDipatchTest, TheLastCallsSeeTheLastRaisesOfWorkers) {
    Counted counted;
    CountedUiTarget ui(counted);
    ThreadTarget direct;  // the mixed id on the dispatcher thread too
    ASSERT_TRUE(D()->Init());
    constexpr int kWorkers = 4, kRaises = 20000;
    std::atomic<int> done{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w)
        workers.emplace_back([&, w] {
            for (int i = 0; i < kRaises; ++i) {
                int slot = (i + w) % 2;
                {
                    std::lock_guard<std::mutex> g(counted.lock);
                    ++counted.written[slot];
                }
                D()->Dispatch(kCountedIds[slot]);
            }
            ++done;
        });
    ASSERT_TRUE(tztesting::PumpUntil([&] { return done.load() == kWorkers; }));
    for (auto& t : workers) t.join();
    const long long each = kWorkers * kRaises / 2;
    EXPECT_TRUE(tztesting::PumpUntil([&] {
        std::lock_guard<std::mutex> g(counted.lock);
        return counted.seen[0] == each && counted.seen[1] == each;
    }));
}

TEST_F(MsgDipatchTest, TargetsComeAndGoWhileWorkersRaise) {
    ASSERT_TRUE(D()->Init());
    std::atomic<bool> stop{false};
    std::vector<std::thread> raisers;
    // The raisers end on every way out of the test, a failed assertion too.
    struct Joiner {
        std::atomic<bool>& stop;
        std::vector<std::thread>& threads;
        ~Joiner() {
            stop = true;
            for (auto& t : threads)
                if (t.joinable()) t.join();
        }
    } joiner{stop, raisers};
    for (int t = 0; t < 4; ++t)
        raisers.emplace_back([&, t] {
            while (!stop.load()) {
                D()->Dispatch(t % 2 ? tzui_data::notify_proc_warning_update
                                    : tzui_data::notify_proc_quote_login);
                D()->Dispatch(kMarkerId);
                D()->DispatchDelayMsg(tzui_data::notify_proc_dyna_update);
                // Paced, so that a loaded machine still gives the UI thread its turn.
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });
    for (int round = 0; round < 200; ++round) {
        auto quote = std::make_unique<QuoteTarget>();
        auto derived = std::make_unique<DerivedTarget>();
        auto worker = std::make_unique<ThreadTarget>();
        // Built while ids flow, each gets the handlers of its own, most derived table.
        ASSERT_TRUE(tztesting::PumpUntil([&] {
            return worker->CountOf(kMarkerId) > 0 && !quote->Calls().empty() &&
                   derived->CountOf(3) + derived->CountOf(107) > 0 && derived->CountOf(7) == 0;
        }));
        tztesting::PumpUntilIdle();
    }
    stop = true;
    for (auto& t : raisers) t.join();
    ThreadTarget last;
    Drain(last);
    tztesting::PumpUntilIdle();
}

}  // namespace
