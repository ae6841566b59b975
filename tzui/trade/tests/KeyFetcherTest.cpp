// The trading window's key fetcher against a key server that holds its answer: the fetcher's end
// cancels the request and ends its worker before it returns.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>

#include <tztesting/Wait.h>

#include "LoopbackHttpServer.h"
#include "TradeWndServices.h"

TEST(KeyFetcherTest, TheFetchInProgressEndsWithTheLastCopyOfItsFetcher) {
    std::atomic<int> asked{0};
    nettest::LoopbackHttpServer stalling([&](const nettest::LoopbackHttpServer::Request&) {
        ++asked;
        nettest::LoopbackHttpServer::Reply reply;
        reply.hang = true;
        return reply;
    });
    // Signals when the callback is destroyed, that is, when nothing can call it any more.
    struct Released {
        std::promise<void> done;
        ~Released() { done.set_value(); }
    };
    auto released = std::make_shared<Released>();
    std::future<void> gone = released->done.get_future();
    std::atomic<int> answers{0};

    auto fetcher =
        std::make_unique<CTradeSysModel::KeyFetcher>(HttpKeyFetcher(stalling.Url("/key")));
    CTradeSysModel::KeyFetcher copy = *fetcher;
    (*fetcher)([released, &answers](std::string) { ++answers; });
    released.reset();
    ASSERT_TRUE(tztesting::Eventually([&] { return asked.load() > 0; }));
    fetcher.reset();
    EXPECT_EQ(gone.wait_for(std::chrono::seconds(0)), std::future_status::timeout)
        << "a copy still holds the fetch";
    copy = nullptr;
    EXPECT_EQ(gone.wait_for(std::chrono::seconds(0)), std::future_status::ready)
        << "the fetch outlived its fetcher";
    EXPECT_EQ(answers.load(), 0);
}
