// What the UI data store and the trade windows ask of the configuration service: a user's trade
// settings, price warnings and their results, brackets and bracket orders, active contracts and
// watch list. They hold this interface so that a test can stand in for the service;
// CTradeCfgApiSource forwards to the real client (CTradeCfgApi).
//
// Threads: every call may come from any thread; each request's callback runs at most once, on
// the source's own threads (or at once on the caller's), never under a lock of the caller's.
// Ownership: the source keeps each callback until its answer came or DelCallback forgot it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "config.pb.h"
#include "trade/MsgCallback.h"

// One automatic bracket of the list form of the bracket setting.
struct CfgApiBrackets {
    std::string ContractCode;
    double EarnMinPrice = 0;
    double DeficitMinPrice = 0;
    bool isShow = false;
    std::string ContractMechanismCode;
};

class IConfigSource {
public:
    using WarningRecord = tzproto::TradeReqGoldPriceWarningSet_ReqGoldPriceWarningSet;
    using WarningDelete = tzproto::TradeReqGoldPriceWarningDelete_ReqGoldPriceWarningDelete;
    using BracketRecord = tzproto::TradeReqBracketsOrderSet_ReqBracketsOrderSet;

    // The serial of a request that was not sent: no answer will come, and there is nothing to
    // forget. Every other serial is the request's id in its answer's head.
    static constexpr uint64_t kNoRequest = ~0ULL;

    virtual ~IConfigSource() = default;

    // The market-data user whose configuration the requests read and write, with his token.
    virtual void SetQuoteUser(const std::string& userId, const std::string& token) = 0;
    // Forgets the callback of a request; false when none was waiting.
    virtual bool DelCallback(uint64_t serial) = 0;

    virtual uint64_t TradeReqBaseConfigSet(bool isShowFundsColumn, bool isOrdersConfirm,
                                           bool isFastPcFsConfirm, bool isOrderRemoveConfirm,
                                           bool isOrderAllRemoveConfirm, bool isAutoBrackets,
                                           MsgCallback cb) = 0;
    virtual uint64_t TradeReqBaseConfigGet(MsgCallback cb) = 0;

    virtual uint64_t TradeReqGoldPriceWarningSet(const std::vector<WarningRecord>& list,
                                                 MsgCallback cb) = 0;
    virtual uint64_t TradeReqGoldPriceWarningGet(MsgCallback cb) = 0;
    virtual uint64_t TradeReqGoldPriceWarningDelete(const std::string& contractCode,
                                                    const std::string& idNum, MsgCallback cb) = 0;
    virtual uint64_t TradeReqGoldPriceWarningDeleteAll(const std::vector<WarningDelete>& list,
                                                       MsgCallback cb) = 0;
    virtual uint64_t TradeReqWarningResultGet(MsgCallback cb) = 0;
    virtual uint64_t TradeReqWarningResultClearAll(MsgCallback cb) = 0;

    // The bracket orders of a trading account (userId, with the market-data token).
    virtual uint64_t TradeReqBracketsOrderSet(const std::string& userId, const std::string& token,
                                              const std::vector<BracketRecord>& list,
                                              MsgCallback cb) = 0;
    virtual uint64_t TradeReqBracketsOrderGet(const std::string& userId, const std::string& token,
                                              MsgCallback cb) = 0;
    // The automatic brackets of the saved trading user.
    virtual uint64_t TradeReqBracketsGet(MsgCallback cb) = 0;
    virtual uint64_t TradeReqBracketsSet(const std::vector<CfgApiBrackets>& list,
                                         MsgCallback cb) = 0;

    virtual uint64_t TradeReqActiveContractCodeGet(MsgCallback cb) = 0;

    virtual uint64_t CfgOptionalShareSet(const std::vector<tzproto::CommonOptionalShare>& list,
                                         MsgCallback cb) = 0;
    virtual uint64_t CfgOptionalShareGet(MsgCallback cb) = 0;
    virtual uint64_t CfgOptionalShareDelete(const std::vector<tzproto::CommonOptionalShare>& list,
                                            MsgCallback cb) = 0;
};
