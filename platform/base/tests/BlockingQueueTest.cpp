/*
 * Exercises the blocking queue: order, the bound, closing, deadlines and the variant that merges
 * equal items. Producer or consumer threads run against the test thread, and their plain vectors
 * are compared only after a join. Where a thread has to be waiting, it raises a flag just before
 * the call, so the checks hold whether or not it has blocked yet.
 */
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
        // The size is tested first, so the consumer stops after 1000 items without the queue being
        // closed.
        while (got.size() < 1000 && q.PopAll(batch)) {
            got.insert(got.end(), batch.begin(), batch.end());
            batch.clear();
        }
    });
    std::vector<int> batch;
    for (int i = 0; i < 1000; ++i) {
        if (i % 5 == 0) {
            // The pending batch has to go in before the single item to keep the order: 1 to 4 are
            // pushed together, then 5. At i = 0 the batch is empty, which must succeed too.
            // PushAll has to leave the batch empty, or its items would be sent again.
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
        // Five items pass through a queue of two, so PushAll has to hand them over in portions
        // while the consumer makes room.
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
        // A bound of 0 means no limit rather than no room, since Push(2) succeeds on such a queue
        // after Reopen.
        CBlockingQueue<int> q(c.bound);
        for (int i = 0; i < c.queued; ++i) ASSERT_TRUE(q.Push(i));
        // answer starts as true, so the false expected below can only come from the queue call.
        std::atomic<bool> started{false}, answer{true}, done{false};
        std::thread waiter([&] {
            started = true;
            int item = 0;
            answer = c.queued == 0 ? q.Pop(item) : q.Push(99);
            done = true;
        });
        ASSERT_TRUE(tztesting::Eventually([&] { return started.load(); }));
        // Close may run before or after the waiter has blocked, and the call must return false
        // either way.
        q.Close();
        waiter.join();
        EXPECT_TRUE(done) << c.what;
        EXPECT_FALSE(answer) << c.what;
        EXPECT_EQ(q.Size(), 0u) << c.what;
        EXPECT_FALSE(q.Push(1)) << c.what;
        std::vector<int> out;
        // False means closed. Reaching the deadline on an open queue returns true with nothing
        // added, as the next test shows, so callers can tell the two apart.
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
    // The deadline has long passed, yet the waiting item is still delivered: items are taken
    // before the time counts.
    EXPECT_TRUE(q.PopAllUntil(out, CBlockingQueue<int>::Clock::time_point::min()));
    EXPECT_EQ(out, std::vector<int>{5});
}

// Equal items waiting at once are one; the order is that of the first of each, and an item
// popped may queue again. An equal item never waits for room, even in a full queue.
TEST(BlockingQueueTest, ACoalescingQueueHoldsOneOfEqualItems) {
    CBlockingQueue<int, true> q(3);
    // The batch shrinks to 7, 3 and the second 7 merges, so 5 fills the third place. Popping 7
    // leaves 3, 5, and the new 7 goes to the end.
    std::vector<int> batch = {7, 3, 7, 3};
    ASSERT_TRUE(q.PushAll(batch));
    ASSERT_TRUE(q.Push(7));
    ASSERT_TRUE(q.Push(5));
    EXPECT_EQ(q.Size(), 3u);
    EXPECT_TRUE(q.Push(3)) << "full, but an equal one waits";
    EXPECT_TRUE(q.TryPush(5));
    EXPECT_FALSE(q.TryPush(9)) << "full";
    int first = 0;
    ASSERT_TRUE(q.Pop(first));
    EXPECT_EQ(first, 7);
    ASSERT_TRUE(q.TryPush(7)) << "popped, so it queues again";
    std::vector<int> out;
    ASSERT_TRUE(q.PopAll(out));
    EXPECT_EQ(out, (std::vector<int>{3, 5, 7}));
    ASSERT_TRUE(q.Push(3));
    // Clear must also forget which items were waiting, or the next Push(3) would be merged with
    // one that is gone.
    q.Clear();
    ASSERT_TRUE(q.Push(3));
    EXPECT_EQ(q.Size(), 1u) << "a cleared item is no longer waiting";
    q.Close();
    EXPECT_FALSE(q.TryPush(3));
    EXPECT_FALSE(q.Push(3));
}

// A pusher held by the bound goes once an equal item is queued, whoever takes the room first.
TEST(BlockingQueueTest, APusherWaitingForRoomCoalescesWithWhatCameMeanwhile) {
    // Either thread may win the freed place, so the race is repeated to meet both orders.
    for (int round = 0; round < 200; ++round) {
        CBlockingQueue<int, true> q(1);
        ASSERT_TRUE(q.Push(1));
        std::atomic<bool> started{false};
        std::thread pusher([&] {
            started = true;
            q.Push(2);
        });
        ASSERT_TRUE(tztesting::Eventually([&] { return started.load(); }));
        int item = 0;
        ASSERT_TRUE(q.Pop(item));
        // If this 2 gets in first, the pusher must wake and merge with it; if it kept waiting for
        // room, the join would hang.
        EXPECT_TRUE(q.Push(2));
        pusher.join();
        std::vector<int> out;
        ASSERT_TRUE(q.PopAll(out));
        ASSERT_EQ(out, std::vector<int>{2});
    }
}
