/*
 * Sends text commands to handlers registered by name and checks how removal behaves while handlers
 * run. SendCmdToWnd takes target?params, calls the target's handler with both parts on the
 * sender's own thread and returns its result. UnRegister shuts out new commands and waits until
 * running calls of that handler have ended; called from within that handler, it returns without
 * waiting, since that wait could not end. Promises stop a handler at a known point, so that the
 * threads meet in a fixed order. The tests share one CCmdCenter instance and free their names
 * afterwards.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "CCmdCenter.h"

namespace {
// Holds what the last call delivered. The count tells a refused command from a handler that
// answered false, as Send returns false for both.
struct Received {
    std::string target, params;
    int calls = 0;
};

bool Send(const std::string& text) {
    std::string cmd = text;
    return CCmdCenter::getInstance()->SendCmdToWnd(cmd);
}

class CmdCenterTest : public ::testing::Test {
protected:
    // Handlers capture locals of their test by reference, so none may stay registered for the next
    // one. UnRegister just returns false for an unknown name, so the whole list can be tried each
    // time.
    void TearDown() override {
        for (const char* name : {"t1", "t2", "self", "slow"})
            CCmdCenter::getInstance()->UnRegister(name);
    }
};
}  // namespace

TEST_F(CmdCenterTest, SplitsAtFirstQuestionMarkAndReturnsHandlerResult) {
    Received got;
    ASSERT_TRUE(CCmdCenter::getInstance()->Register("t1", [&](std::string t, std::string p) {
        got.target = t;
        got.params = p;
        ++got.calls;
        return p != "no";
    }));
    struct Case {
        const char* cmd;
        bool result;
        const char* params;
    } cases[] = {
        {"t1?Status=Open&Wnd=userLoginWnd", true, "Status=Open&Wnd=userLoginWnd"},
        {"t1?", true, ""},
        {"t1?a=1?b=2", true, "a=1?b=2"},
        {"t1?no", false, "no"},
    };
    // Only the first question mark separates: t1?a=1?b=2 gives the target t1 and the parameters
    // a=1?b=2. A command that ends at the question mark is valid and delivers empty parameters.
    for (const Case& c : cases) {
        EXPECT_EQ(Send(c.cmd), c.result) << c.cmd;
        EXPECT_EQ(got.target, "t1");
        EXPECT_EQ(got.params, c.params) << c.cmd;
    }
    EXPECT_EQ(got.calls, 4);
    // Not deliverable: no question mark, empty target, unknown target.
    for (const char* cmd : {"t1", "?a=1", "T1?a=1", "unknown?x"}) EXPECT_FALSE(Send(cmd)) << cmd;
    // The count has not moved, so none of the four reached the handler; T1 shows that names are
    // case-sensitive.
    EXPECT_EQ(got.calls, 4);
}

TEST_F(CmdCenterTest, SecondRegisterKeepsFirstAndUnRegisterFreesName) {
    CCmdCenter* cc = CCmdCenter::getInstance();
    ASSERT_TRUE(cc->Register("t1", [](std::string, std::string) { return true; }));
    EXPECT_FALSE(cc->Register("t1", [](std::string, std::string) { return false; }));
    // True can come only from the first handler, as the refused one would answer false.
    EXPECT_TRUE(Send("t1?"));
    EXPECT_TRUE(cc->UnRegister("t1"));
    EXPECT_FALSE(cc->UnRegister("t1"));
    EXPECT_FALSE(Send("t1?"));
    EXPECT_TRUE(cc->Register("t1", [](std::string, std::string) { return false; }));
    // This false is the new handler's own answer; the successful Register above is what shows that
    // the name was free.
    EXPECT_FALSE(Send("t1?"));
}

TEST_F(CmdCenterTest, HandlersMaySendToOthersAndThemselves) {
    CCmdCenter* cc = CCmdCenter::getInstance();
    int depth = 0;
    cc->Register("t2", [](std::string, std::string p) { return p == "ok"; });
    cc->Register("self", [&](std::string, std::string p) {
        if (p == "again") return Send("t2?ok");
        ++depth;
        return Send("self?again");
    });
    // self?start raises depth to 1 and sends self?again, which sends t2?ok. The true from t2
    // travels back through both calls of the self handler.
    EXPECT_TRUE(Send("self?start"));
    EXPECT_EQ(depth, 1);
}

TEST_F(CmdCenterTest, ThrowingHandlerStillCountsBack) {
    CCmdCenter* cc = CCmdCenter::getInstance();
    // The exception passes through to the sender, but the call must still count as ended, or the
    // UnRegister below would wait for ever.
    cc->Register("t1", [](std::string, std::string) -> bool { throw std::runtime_error("x"); });
    EXPECT_THROW(Send("t1?"), std::runtime_error);
    // Not running any more: UnRegister returns at once.
    EXPECT_TRUE(cc->UnRegister("t1"));
}

TEST_F(CmdCenterTest, UnRegisterFromOwnHandlerDoesNotDeadlock) {
    CCmdCenter* cc = CCmdCenter::getInstance();
    bool unregistered = false;
    cc->Register("t2", [&](std::string, std::string) {
        unregistered = CCmdCenter::getInstance()->UnRegister("self");
        return true;
    });
    cc->Register("self", [&](std::string, std::string p) {
        if (p == "direct") return CCmdCenter::getInstance()->UnRegister("self");
        // Nested: another target unregisters us while our handler is still on the stack.
        bool r = Send("t2?");
        // Once unregistered, no new command reaches us, even before our call has ended.
        return r && !Send("self?direct");
    });
    // The handler calls t2, which unregisters self without waiting because the running call is on
    // its own stack. self?direct is then refused, so the handler returns true && !false, which is
    // true.
    EXPECT_TRUE(Send("self?nested"));
    EXPECT_TRUE(unregistered);
    EXPECT_FALSE(Send("self?direct"));
    EXPECT_TRUE(cc->Register("self", [](std::string, std::string p) {
        return CCmdCenter::getInstance()->UnRegister("self") && p == "direct";
    }));
    // The handler removes itself while it runs, and its result still reaches the sender.
    EXPECT_TRUE(Send("self?direct"));
    EXPECT_FALSE(cc->UnRegister("self"));
}

// Two threads unregister a handler that is held in a call. Both must return true, and neither
// before handlerDone is set, so the end of the call has to wake all waiters, not just one.
TEST_F(CmdCenterTest, UnRegisterWaitsForRunningCallsAndWakesEveryWaiter) {
    CCmdCenter* cc = CCmdCenter::getInstance();
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> releaseFuture = release.get_future().share();
    std::atomic<bool> handlerDone{false};
    cc->Register("slow", [&](std::string, std::string) {
        entered.set_value();
        releaseFuture.wait();
        handlerDone = true;
        return true;
    });
    auto sender = std::async(std::launch::async, [] { return Send("slow?"); });
    entered.get_future().wait();

    std::atomic<int> woke{0};
    auto waiter = [&] {
        bool r = CCmdCenter::getInstance()->UnRegister("slow");
        EXPECT_TRUE(handlerDone.load());
        ++woke;
        return r;
    };
    auto w1 = std::async(std::launch::async, waiter);
    auto w2 = std::async(std::launch::async, waiter);
    // The 50 ms give an UnRegister that does not wait the time to return and be caught.
    EXPECT_EQ(w1.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    EXPECT_EQ(woke.load(), 0);
    release.set_value();
    EXPECT_TRUE(w1.get());
    EXPECT_TRUE(w2.get());
    EXPECT_TRUE(sender.get());
    EXPECT_FALSE(Send("slow?"));
}

// While another thread waits to unregister a target, its running handler may still send
// commands to itself; other senders are refused so that the wait ends.
TEST_F(CmdCenterTest, RunningHandlerReachesItselfWhileUnRegisterWaits) {
    CCmdCenter* cc = CCmdCenter::getInstance();
    std::promise<void> entered;
    std::promise<void> go;
    std::shared_future<void> goFuture = go.get_future().share();
    std::atomic<bool> innerRan{false};
    cc->Register("self", [&](std::string, std::string p) {
        if (p == "inner") {
            innerRan = true;
            return true;
        }
        // Answers the probes here, because only "outer" may reach the promise: a second set_value
        // would throw.
        if (p != "outer") return true;
        entered.set_value();
        goFuture.wait();
        return Send("self?inner");
    });
    auto sender = std::async(std::launch::async, [] { return Send("self?outer"); });
    entered.get_future().wait();
    auto waiter = std::async(std::launch::async,
                             [] { return CCmdCenter::getInstance()->UnRegister("self"); });
    // Outside commands run until the UnRegister waits, then they are refused.
    while (Send("self?probe")) std::this_thread::yield();
    // A refused probe proves that UnRegister is already waiting, so "inner" is sent in just that
    // state without relying on a delay.
    go.set_value();
    EXPECT_TRUE(sender.get());
    EXPECT_TRUE(innerRan.load());
    EXPECT_TRUE(waiter.get());
    EXPECT_FALSE(Send("self?probe"));
}

// Looking for the name and adding it must be one step. If they were separate, two of the eight
// threads could both find t1 free and both get true.
TEST_F(CmdCenterTest, ConcurrentRegisterOfOneNameHasOneWinner) {
    std::atomic<int> winners{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&] {
            if (CCmdCenter::getInstance()->Register("t1",
                                                    [](std::string, std::string) { return true; }))
                ++winners;
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(winners.load(), 1);
}

TEST_F(CmdCenterTest, NoHandlerRunsAfterUnRegisterReturned) {
    CCmdCenter* cc = CCmdCenter::getInstance();
    std::atomic<bool> gone{false};
    std::atomic<int> lateCalls{0};
    std::atomic<int> calls{0};
    cc->Register("t1", [&](std::string, std::string) {
        // gone is set only after UnRegister has returned, so a handler that sees it ran too late.
        if (gone) ++lateCalls;
        ++calls;
        return true;
    });
    std::atomic<bool> stop{false};
    std::vector<std::thread> senders;
    for (int i = 0; i < 4; ++i)
        senders.emplace_back([&] {
            while (!stop) Send("t1?x");
        });
    while (calls < 100) std::this_thread::yield();
    // At least 100 calls have run by now, so the name is removed while four threads are sending to
    // it.
    EXPECT_TRUE(cc->UnRegister("t1"));
    gone = true;
    for (int i = 0; i < 1000; ++i) Send("t1?x");
    stop = true;
    // The senders must end before the locals they refer to go out of scope.
    for (auto& t : senders) t.join();
    EXPECT_EQ(lateCalls.load(), 0);
}
