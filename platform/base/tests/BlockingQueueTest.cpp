#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <tzbase/CBlockingQueue.h>
#include <tztesting/Wait.h>

using tzbase::CBlockingQueue;

TEST(BlockingQueueTest, KeepsOrderAcrossSinglesAndBatches) {
    CBlockingQueue<int> q;
    std::vector<int> got;
    std::thread consumer([&] {
        std::vector<int> batch;
        while (got.size() < 1000 && q.PopAll(batch)) {
            got.insert(got.end(), batch.begin(), batch.end());
            batch.clear();
        }
    });
    std::vector<int> batch;
    for (int i = 0; i < 1000; ++i) {
        if (i % 5 == 0) {
            ASSERT_TRUE(q.PushAll(batch));
            ASSERT_TRUE(q.Push(i));
        } else {
            batch.push_back(i);
        }
    }
    ASSERT_TRUE(q.PushAll(batch));
    consumer.join();
    std::vector<int> want(1000);
    for (int i = 0; i < 1000; ++i) want[i] = i;
    EXPECT_EQ(got, want);
    EXPECT_TRUE(batch.empty());
}

TEST(BlockingQueueTest, BoundHoldsProducersUntilThereIsRoom) {
    CBlockingQueue<std::string> q(2);
    std::atomic<int> pushed{0};
    std::thread producer([&] {
        std::vector<std::string> items = {"a", "b", "c", "d", "e"};
        q.PushAll(items);
        pushed = 5;
        q.Push("f");
        pushed = 6;
    });
    // The producer fills the queue and waits: the consumer sees at most the bound at a time.
    std::vector<std::string> got;
    while (got.size() < 6) {
        std::vector<std::string> batch;
        ASSERT_TRUE(q.PopAll(batch));
        EXPECT_LE(batch.size(), 2u);
        got.insert(got.end(), batch.begin(), batch.end());
    }
    producer.join();
    EXPECT_EQ(got, (std::vector<std::string>{"a", "b", "c", "d", "e", "f"}));
    EXPECT_EQ(pushed, 6);
}

TEST(BlockingQueueTest, CloseEndsEveryWaitAndDropsTheRest) {
    struct Case {
        const char* what;
        size_t bound;
        int queued;  // items queued before the waiting thread starts
    } cases[] = {
        {"a consumer waiting for an item", 0, 0},
        {"a producer waiting for room", 1, 1},
    };
    for (const auto& c : cases) {
        CBlockingQueue<int> q(c.bound);
        for (int i = 0; i < c.queued; ++i) ASSERT_TRUE(q.Push(i));
        std::atomic<bool> started{false}, answer{true}, done{false};
        std::thread waiter([&] {
            started = true;
            int item = 0;
            answer = c.queued == 0 ? q.Pop(item) : q.Push(99);
            done = true;
        });
        ASSERT_TRUE(tztesting::Eventually([&] { return started.load(); }));
        q.Close();
        waiter.join();
        EXPECT_TRUE(done) << c.what;
        EXPECT_FALSE(answer) << c.what;
        EXPECT_EQ(q.Size(), 0u) << c.what;
        EXPECT_FALSE(q.Push(1)) << c.what;
        std::vector<int> out;
        EXPECT_FALSE(q.PopAllUntil(out, CBlockingQueue<int>::Clock::now())) << c.what;
        q.Reopen();
        EXPECT_TRUE(q.Push(2)) << c.what;
        EXPECT_TRUE(q.PopAll(out)) << c.what;
        EXPECT_EQ(out, std::vector<int>{2}) << c.what;
    }
}

TEST(BlockingQueueTest, PopAllUntilGivesUpAtTheDeadline) {
    CBlockingQueue<int> q;
    std::vector<int> out;
    auto deadline = CBlockingQueue<int>::Clock::now() + std::chrono::milliseconds(20);
    EXPECT_TRUE(q.PopAllUntil(out, deadline));
    EXPECT_TRUE(out.empty());
    EXPECT_GE(CBlockingQueue<int>::Clock::now(), deadline);
    q.Push(5);
    EXPECT_TRUE(q.PopAllUntil(out, CBlockingQueue<int>::Clock::time_point::min()));
    EXPECT_EQ(out, std::vector<int>{5});
}
