// What the trade windows need of the trade and configuration clients, as interfaces, so that the
// windows and their logic run against the real clients (the data library's CTradeApiSource and
// CTradeCfgApiSource) or against fakes whose answers come from another thread.
//
// Threads: requests are made on the UI thread; callbacks run on the clients' delivery threads
// (never on the caller's, except error 141 of a trade request made without a key). Answers
// reach the windows' state through TradeUiPost only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "config.pb.h"
#include "trade/IConfigSource.h"
#include "trade/ITradeSource.h"
#include "trade/MsgCallback.h"

using BracketRecord = IConfigSource::BracketRecord;

// What the trade windows read of a contract in the UI data store.
struct TradeQuote {
    std::string nameUtf8;  // InstrumentName
    int decimals = 2;
    double tick = 0;  // the smallest price step; 0 when unknown (then one unit of the decimals)
    double bid1 = 0, ask1 = 0;  // best prices of the order book, 0 when absent
    double last = 0;            // latest price, 0 when absent
    double preSettle = 0;       // previous settlement price
    double marginRatio = 0, feeRatio = 0;
    double upperLimit = 0, lowerLimit = 0;  // the day's limit prices, 0 when unknown
    double preClose = 0;
    // The five levels of the order book (level 1 first), 0 when empty.
    double bids[5] = {0, 0, 0, 0, 0}, asks[5] = {0, 0, 0, 0, 0};
    int64_t bidVolumes[5] = {0, 0, 0, 0, 0}, askVolumes[5] = {0, 0, 0, 0, 0};
};

// The UI data store as the trade windows see it. UI thread only.
class ITradeQuotes {
public:
    virtual ~ITradeQuotes() = default;
    // key: code + "." + exchange ("Au(T+D).SGE"); false when the store lacks the contract.
    virtual bool Find(const std::string& key, TradeQuote& out) = 0;
    // The active contracts, as keys.
    virtual std::vector<std::string> ActiveContracts() = 0;
};

// Queues work to the UI thread (tzwin::RunOnUiThread unless a test replaces it).
using TradeUiPoster = std::function<void(std::function<void()>)>;
TradeUiPoster DefaultTradeUiPoster();

// Questions and notices to the user. Ask answers IDOK, IDCANCEL...; type 0 = OK only, 1 = OK and
// Cancel. Called on the UI thread only.
class ITradePrompt {
public:
    virtual ~ITradePrompt() = default;
    virtual int Ask(const std::wstring& text, const std::wstring& caption, int type) = 0;
    // The order confirmation box: its title and content lines; IDOK to send.
    virtual int ConfirmOrder(const std::wstring& title, const std::vector<std::wstring>& lines) = 0;
    // The funds-shortage box ("立即转账"); IDOK to open the transfer page.
    virtual int FundsShortage() = 0;
};

// The identity of the trade session: the trading account and the market-data token, set by the
// trade login and cleared at logout. Nothing is sent to the trade or configuration service
// under an account before a login set it. The trading password is never kept. UI thread only.
class TradeSession {
public:
    static void SetLogin(const std::string& account, const std::string& token);
    static void Clear();
    static bool IsLoggedIn();
    static const std::string& Account();
    static const std::string& Token();
};
