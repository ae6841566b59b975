#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "config.pb.h"
#include "trade/IConfigSource.h"
#include "trade/MsgCallback.h"

class CConfigCenter;

// The configuration service facade: a user's trade settings, price warnings and their results,
// brackets and bracket orders, active contracts and watch list on the configuration server.
// Every request returns its serial at once; its one answer reaches the callback on the
// configuration client's reply worker; a request is always sent (its serial is never
// IConfigSource::kNoRequest). The UI data store and the trade windows reach it through
// CTradeCfgApiSource.
class CTradeCfgApi {
public:
    static CTradeCfgApi* GetInstance();
    static void DestoryInstance();
    static CTradeCfgApi* m_pInstance;

    void SetQuoteUserId(const std::string& userId);
    // The market-data login token the requests carry (read from the user record at
    // construction; the UI store sets it again at each start).
    void SetToken(const std::string& token);
    void SetTraderId(const std::string& traderId);
    std::string GetQuoteUserId() const;
    bool DelCallback(uint64_t serial);

    uint64_t TradeReqBaseConfigSet(bool isShowFundsColumn, bool isOrdersConfirm,
                                   bool isFastPcFsConfirm, bool isOrderRemoveConfirm,
                                   bool isOrderAllRemoveConfirm, bool isAutoBrackets,
                                   MsgCallback cb);
    uint64_t TradeReqBaseConfigGet(MsgCallback cb);
    uint64_t TradeReqGoldPriceWarningSet(const std::string& ContractCode, double Scores,
                                         tzproto::WarnMethodEnum WarnMethod,
                                         tzproto::GoldPriceWarningSetEnum ActionEnum, bool isShow,
                                         double CurrentPrice, const std::string& Direction,
                                         bool WarningFlag, double OpenPrice,
                                         const std::string& idNum, bool subIsActive,
                                         const std::string& marketCode, MsgCallback cb);
    uint64_t TradeReqGoldPriceWarningSet(
        const std::vector<tzproto::TradeReqGoldPriceWarningSet_ReqGoldPriceWarningSet>& list,
        MsgCallback cb);
    uint64_t TradeReqGoldPriceWarningGet(MsgCallback cb);
    uint64_t TradeReqGoldPriceWarningDelete(const std::string& ContractCode,
                                            const std::string& idNum, MsgCallback cb);
    uint64_t TradeReqGoldPriceWarningDeleteAll(
        const std::vector<tzproto::TradeReqGoldPriceWarningDelete_ReqGoldPriceWarningDelete>& list,
        MsgCallback cb);
    uint64_t TradeReqWarningResultGet(MsgCallback cb);
    uint64_t TradeReqWarningResultClearAll(MsgCallback cb);
    uint64_t TradeReqBracketsOrderSet(const std::string& ContractCode, const std::string& OrderId,
                                      double OnEventPrice, double OrderPrice,
                                      tzproto::BracketSetEnum BracketSetEnum, int64_t CountNumber,
                                      tzproto::BracketFlagSetEnum bracketFlagSetEnum,
                                      const std::string& idNum,
                                      tzproto::BracketActionSetEnum bracketActionSetEnum,
                                      MsgCallback cb);
    uint64_t TradeReqBracketsOrderSet(
        const std::string& userId, const std::string& token,
        const std::vector<tzproto::TradeReqBracketsOrderSet_ReqBracketsOrderSet>& list,
        MsgCallback cb);
    uint64_t TradeReqBracketsOrderGet(const std::string& userId, const std::string& token,
                                      MsgCallback cb);
    uint64_t TradeReqBracketsGet(MsgCallback cb);
    uint64_t TradeReqBracketsSet(const std::string& ContractCode, double EarnMinPrice,
                                 double DeficitMinPrice, bool isShow,
                                 const std::string& ContractMechanismCode, MsgCallback cb);
    uint64_t TradeReqBracketsSet(const std::vector<CfgApiBrackets>& list, MsgCallback cb);
    uint64_t TradeReqActiveContractCodeGet(MsgCallback cb);
    uint64_t CfgOptionalShareSet(const std::vector<tzproto::CommonOptionalShare>& list,
                                 MsgCallback cb);
    uint64_t CfgOptionalShareGet(MsgCallback cb);
    uint64_t CfgOptionalShareDelete(const std::vector<tzproto::CommonOptionalShare>& list,
                                    MsgCallback cb);

    CConfigCenter* Impl() const { return m_impl; }

private:
    explicit CTradeCfgApi(MsgCallback callback);
    ~CTradeCfgApi();
    CTradeCfgApi(const CTradeCfgApi&) = delete;
    CTradeCfgApi& operator=(const CTradeCfgApi&) = delete;

    std::string QuoteUserId() const;
    std::string Token() const;
    static std::string TradeUserId();
    void LogSuspicious(const char* format, uint64_t serial, const std::string& userId);

    CConfigCenter* m_impl = nullptr;
    mutable std::mutex m_lock;
    std::string m_quoteUserId;
    std::string m_traderId;
    std::string m_token;
};
