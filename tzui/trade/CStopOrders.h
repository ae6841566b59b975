// The process-wide copy of the brackets (stop-loss and take-profit orders) that the configuration
// service keeps: keyed by contract code + "b" (the closing order buys) or "s" (it sells), then by
// bracket id, each a vector of its halves in the order of the answer.
//
// Threads: every member runs on the UI thread. Answers are read on the configuration client's
// delivery thread and the parsed copy is handed to the UI thread; the store is changed there
// only. An answer arriving after the store was destroyed is dropped.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TradeReply.h"
#include "TradeServices.h"

struct TStopOrderInfo {
    std::string ContractCode;
    std::string OrderId = "-1";
    double OnEventPrice = 0;
    int32_t BracketSetEnum = 0;  // 1 the closing order buys, 2 it sells
    int32_t CountNumber = 0;
    int32_t bracketFlagSetEnum = 0;  // 1 take-profit, 2 stop-loss
    std::string idNum;
    int32_t bracketActionSetEnum = 0;
    std::string LastUpdateTime;  // local time, "y-m-d  h:m:s\r\n"
    double OrderPrice = 0;
    bool isActive = false;
};

using StopOrderMap = std::map<std::string, std::map<std::string, std::vector<TStopOrderInfo>>>;

class CStopOrders {
public:
    CStopOrders(IConfigSource& cfg, TradeUiPoster post);
    ~CStopOrders();
    CStopOrders(const CStopOrders&) = delete;
    CStopOrders& operator=(const CStopOrders&) = delete;

    const StopOrderMap& Map() const { return m_map; }

    // Reloads the store from the service (after a login only). A failed, refused or unreadable
    // answer leaves the store as it was.
    void ReqAllInstrumentStop();
    // Withdraws every bracket of the key contract + side on the service and forgets the key.
    void UpdateStopOrderList(const std::string& contract, const std::string& side);
    // Cancel records for every bracket under the key (none for an unknown key).
    std::vector<BracketRecord> CancelRecords(const std::string& key) const;
    void Clear() { m_map.clear(); }

    // Called on the UI thread after each reload that changed the store, and after the answer to
    // a withdrawal (the store is then reloaded).
    std::function<void()> onReloaded;
    // The last reload's outcome (for the windows and tests).
    const TradeReply& LastReload() const { return m_lastReload; }

    // Reads a stored-orders answer (Config_RspTradeRspBracketsOrderGet) into a map; any thread.
    static TradeReply ReadAnswer(const std::shared_ptr<tzproto::BaseMsg>& answer,
                                 StopOrderMap& out);
    // Milliseconds since 1970 (decimal text) as local "y-m-d  h:m:s" + CRLF.
    static std::string FormatUpdateTime(const std::string& millis);
    // A fresh 16-character bracket id made from the account, the time of day and a counter.
    static std::string newGUID(const std::string& account);

private:
    void Track(uint64_t serial);

    IConfigSource& m_cfg;
    TradeUiPoster m_post;
    std::shared_ptr<CStopOrders*> m_alive;  // the answers' weak handle to this store
    StopOrderMap m_map;
    TradeReply m_lastReload;
    std::vector<uint64_t> m_pending;
};
