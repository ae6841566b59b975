#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <vector>

#include "CConsumerThread.h"

// The consumer is held in the first item of a batch of two while a third waits in the queue; a
// close then lets the first finish and consumes neither of the others.
TEST(ConsumerThreadTest, CloseLetsTheCurrentItemFinishAndConsumesNothingMore) {
    std::promise<void> inFirst, release;
    std::shared_future<void> released = release.get_future().share();
    std::vector<int> consumed;  // the consumer's until Stop has returned
    CConsumerThread<std::shared_ptr<int>> worker([&](std::shared_ptr<int> item) {
        consumed.push_back(*item);
        if (*item == 1) {
            inFirst.set_value();
            released.wait();
        }
    });
    std::vector<std::shared_ptr<int>> batch{std::make_shared<int>(1), std::make_shared<int>(2)};
    ASSERT_TRUE(worker.PushAll(batch));
    worker.Start();
    inFirst.get_future().wait();
    auto third = std::make_shared<int>(3);
    std::weak_ptr<int> thirdLeft = third;
    ASSERT_TRUE(worker.Push(std::move(third)));

    worker.Close();
    EXPECT_TRUE(thirdLeft.expired());  // released by the close, unconsumed
    EXPECT_FALSE(worker.Push(std::make_shared<int>(4)));
    release.set_value();
    worker.Stop();
    EXPECT_EQ(consumed, std::vector<int>{1});
}
