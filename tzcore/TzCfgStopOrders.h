// The stop-loss and take-profit orders attached to matched trades, kept in
// tradematchstoporder.json.
//
// Threads: any thread. The list lives under its own lock, which a change holds until the file
// is written, so that the file follows the changes in their order; the getter copies out.
// Ownership: static functions over the module-wide list, which lives as long as the library.
#pragma once

#include <string>

// A stop-loss and take-profit pair attached to one matched trade.
struct TTradeMatchStopOrder {
    std::string UserName;
    std::string ContractID;
    std::string TradeNo;
    std::string StopLossID;
    std::string StopPlusID;
    std::string strBS;
};

class TzCfgStopOrders {
public:
    // Replaces the list with that of the file when the file holds one; otherwise keeps it.
    static void Load();

    // The changes rewrite the file's list, keeping its other members, whether or not anything
    // changed; false when it could not be written (the list in memory keeps the change).
    static bool Add(const TTradeMatchStopOrder& order);
    // Removes the first order of that user and trade.
    static bool RemoveTrade(const std::string& userName, const std::string& tradeNo);
    // Removes every order of that contract and side.
    static bool RemoveContractSide(const std::string& contract, const std::string& bs);
    // The first order of that user, trade and side; six empty texts when there is none.
    static TTradeMatchStopOrder Find(const std::string& userName, const std::string& tradeNo,
                                     const std::string& bs);

private:
    friend class TzCfg;
    // Empties the list.
    static void Reset();
};
