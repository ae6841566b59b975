// CMsgDipatch and CTzCmdTarget: tables and their chains, the two delivery modes, the alive flag,
// the queue with its deduplication and its bound, the delayed path.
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

constexpr int kBlockId = 40;   // a dispatcher-thread handler that waits for the test
constexpr int kMarkerId = 41;  // a dispatcher-thread handler that records its turn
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
        int n = 0;
        for (auto& c : Calls()) n += c.id == id;
        return n;
    }

protected:
    bool Record(int id) {
        std::lock_guard<std::mutex> g(m_lock);
        m_calls.push_back({id, tzwin::IsUiThread()});
        return true;
    }

private:
    std::mutex m_lock;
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

protected:
    bool OnBlock(int id) {
        Record(id);
        entered.Open();
        release.Wait();
        return true;
    }
    bool OnMarker(int id) { return Record(id); }
};
TZ_BEGIN_MSGMAP(ThreadTarget, CTzCmdTarget)
TZ_ON_NOTIFY(kBlockId, 1, &ThreadTarget::OnBlock)
TZ_ON_NOTIFY(kMarkerId, 1, &ThreadTarget::OnMarker)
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
