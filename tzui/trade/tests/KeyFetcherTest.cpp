// The trading window's key fetcher against a key server that holds its answer: the fetcher's end
// cancels the request and ends its worker before it returns.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include <tztesting/Lifetime.h>
#include <tztesting/Wait.h>

#include "LoopbackHttpServer.h"
#include "TradeWndServices.h"

TEST(KeyFetcherTest, TheFetchInProgressEndsWithTheLastCopyOfItsFetcher) {
    std::atomic<int> asked{0};
    nettest::LoopbackHttpServer holding(nettest::LoopbackHttpServer::Holding(asked));
    tztesting::Lifetime callback;
    std::atomic<int> answers{0};
    auto fetcher =
        std::make_unique<CTradeSysModel::KeyFetcher>(HttpKeyFetcher(holding.Url("/key")));
    CTradeSysModel::KeyFetcher copy = *fetcher;
    (*fetcher)([token = callback.Token(), &answers](std::string) { ++answers; });
    callback.Release();
    ASSERT_TRUE(tztesting::Eventually([&] { return asked.load() > 0; }));
    fetcher.reset();
    EXPECT_FALSE(callback.Gone()) << "a copy still holds the fetch";
    copy = nullptr;
    EXPECT_TRUE(callback.Gone()) << "the fetch outlived its fetcher";
    EXPECT_EQ(answers.load(), 0);
}
