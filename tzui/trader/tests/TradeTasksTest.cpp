// Trade business tasks: replies stored from service threads, notifications, the task registry.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "CTradeTaskMgr.h"
#include "ITradeBusiness.h"

namespace {

class CountingTask : public ITradeBusiness {
public:
    explicit CountingTask(std::atomic<int>* raised) {
        SetRaise([raised](int) { ++*raised; });
    }
    void Run() override { ++runs; }
    bool ReqTradeCallBack() override {
        ++tradeCalls;
        taken = Flag().tradeReplies.Take().size();
        return true;
    }
    size_t QuoteReplies() { return Flag().quoteReplies.Size(); }
    std::shared_ptr<tzproto::BaseMsg> QuoteReply(int64_t id) {
        return Flag().quoteReplies.Take()[id];
    }
    int runs = 0, tradeCalls = 0;
    size_t taken = 0;
};

std::shared_ptr<tzproto::BaseMsg> Msg(uint64_t reqId) {
    auto m = std::make_shared<tzproto::BaseMsg>();
    m->mutable_head()->set_reqid(reqId);
    return m;
}

}  // namespace

TEST(TradeTasks, RepliesFromServiceThreadsReachTheTaskOnce) {
    std::atomic<int> raised{0};
    auto task = std::make_shared<CountingTask>(&raised);
    auto trade = task->CreateTradeCallBack();
    std::thread([&] {
        trade(Msg(7));
        trade(Msg(8));
    }).join();
    EXPECT_EQ(raised, 2);
    // Two notifications, one call: the second finds its flag cleared.
    EXPECT_TRUE(task->DispatchCallBack(tzui_data::notify_proc_tradebusiness_trade_srv));
    EXPECT_TRUE(task->DispatchCallBack(tzui_data::notify_proc_tradebusiness_trade_srv));
    EXPECT_EQ(task->tradeCalls, 1);
    EXPECT_EQ(task->taken, 2u);
    EXPECT_FALSE(task->DispatchCallBack(99));

    // Two quote answers of one request keep the second.
    auto quote = task->CreateQuoteCallBack();
    tzproto::BaseMsg first, second;
    first.mutable_head()->set_reqid(1);
    second.mutable_head()->set_reqid(2);
    std::thread([&] {
        quote(5, &first);
        quote(5, &second);
    }).join();
    EXPECT_EQ(task->QuoteReplies(), 1u);
    EXPECT_EQ(task->QuoteReply(5)->head().reqid(), 2u);

    // An answer after the task is gone stores nothing and raises nothing.
    raised = 0;
    task.reset();
    std::thread([&] { trade(Msg(9)); }).join();
    EXPECT_EQ(raised, 0);
}

TEST(TradeTasks, ManagerStartsReadyTasksOnceAndReleasesFinishedOnes) {
    std::atomic<int> raised{0};
    CTradeTaskMgr mgr;
    EXPECT_TRUE(mgr.ExcuteTask());  // an empty registry does nothing
    auto a = std::make_shared<CountingTask>(&raised);
    auto b = std::make_shared<CountingTask>(&raised);
    a->SetTaskId(1), b->SetTaskId(2);
    b->SetStatus(RunStatus_Running);
    mgr.Register(a);
    mgr.Register(b);
    mgr.ExcuteTask();
    mgr.ExcuteTask();
    EXPECT_EQ(a->runs, 1);
    EXPECT_EQ(a->GetStatus(), RunStatus_Running);
    EXPECT_EQ(b->runs, 0);

    std::weak_ptr<CountingTask> weak = a;
    mgr.Finish(a);
    a.reset();
    EXPECT_FALSE(weak.expired());  // the finished list holds it
    mgr.ClearWasteVec();
    EXPECT_TRUE(weak.expired());
    mgr.ClearAll();
    b.reset();
}
