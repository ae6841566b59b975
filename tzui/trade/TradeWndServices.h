// What the trading window and its views work with: the trade and configuration services, the
// UI data store, the user's boxes, the UI poster and the key fetcher. The real ones are used
// unless a test installs its own (a null member stands for the real one).
//
// Threads: install and read on the UI thread, while no trading window exists.
#pragma once

#include "CTradeSysModel.h"
#include "TradeServices.h"

struct TradeWndServices {
    ITradeSource* trade = nullptr;
    IConfigSource* cfg = nullptr;
    ITradeQuotes* quotes = nullptr;
    ITradePrompt* prompt = nullptr;
    TradeUiPoster post;
    CTradeSysModel::KeyFetcher fetcher;
};

// The services in use, every member set.
const TradeWndServices& GetTradeWndServices();
// Installs services; returns the previous set (as installed, nulls included).
TradeWndServices SetTradeWndServices(const TradeWndServices& services);

// The key service's answer over HTTP: POST with an empty body to the configured key address +
// "?token=" + the session's token, on the fetcher's own thread; the body (empty on failure) goes
// to the callback on that thread. Without a key address nothing is fetched and the callback gets
// the empty body at once, on the caller's thread. When the last copy of a fetcher goes, its fetch
// in progress is cancelled and its thread joined, and its callback is not called.
CTradeSysModel::KeyFetcher HttpKeyFetcher();
// The same against a given address (tests).
CTradeSysModel::KeyFetcher HttpKeyFetcher(const std::string& keyUrl);
