// The local trade server on loopback with one funded account, and the process's CTradeApi
// logged in to it: the set-up the trade benchmarks share. Start() runs once, before any
// benchmark thread; the members are then read-only for the benchmarks.
#pragma once

#include <memory>
#include <string>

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
};
