// The local trade server on loopback with one funded account, and the process's CTradeApi
// logged in to it: the set-up the trade benchmarks share. Start() runs once, before any
// benchmark thread; the members are then read-only for the benchmarks.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "TzGlobal.h"
#include "TzGlobalKey.h"
#include "trade/CReplyWait.h"
#include "trade/CTradeApi.h"
#include "trade/SimKeyStore.h"
#include "trade/SimTradeServer.h"

struct BenchTradeSession {
    std::shared_ptr<SimKeyStore> keys;
    std::unique_ptr<SimTradeServer> server;
    CTradeApi* api = nullptr;

    // Every contract is priced at 560; the login's reply is waited for.
    void Start(const std::string& account, const std::string& password) {
        keys = std::make_shared<SimKeyStore>();
        server = std::make_unique<SimTradeServer>(keys, nullptr);
        server->AddAccount(account, password, 1e15);
        server->SetPrices([](const std::string&) { return 560.0; });
        server->Start(0);
        TzGlobal::GetInstance()->Set(GlobalKeyIpAddrTrade(),
                                     "127.0.0.1:" + std::to_string(server->Port()), false);
        api = CTradeApi::GetTradeApi();
        SimKeyPair key = keys->Issue("bench-token");
        api->SetKeyAndIvparameter(key.key, key.iv);
        CReplyWait login;
        api->Login(account, password, login.Callback());
        login.Wait();
    }

    // One order of a lot of Au(T+D) per iteration through the trade API, each round trip timed in
    // microseconds into us; the server forgets what it saw every clearEvery orders.
    void TimeOrders(benchmark::State& state, size_t clearEvery, std::vector<double>& us) {
        for (auto _ : state) {
            auto t0 = std::chrono::steady_clock::now();
            CReplyWait a;
            api->Order("Au(T+D)", "b", "0", 561.0, 1, a.Callback());
            auto msg = a.Wait();
            us.push_back(
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0)
                    .count());
            if (msg->head().has_error()) state.SkipWithError(msg->head().error().message().c_str());
            if (us.size() % clearEvery == 0) server->ClearReceived();
        }
        server->ClearReceived();
    }
};

// The p50 and p99 of the times in us (sorted here) as the benchmark's counters.
inline void RecordPercentiles(benchmark::State& state, std::vector<double>& us) {
    if (us.empty()) return;
    std::sort(us.begin(), us.end());
    state.counters["p50_us"] = us[us.size() / 2];
    state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
}
