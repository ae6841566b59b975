// What the UI data store asks of the configuration client (its market data comes through
// IMarketDataSource). The real one, CTzTradeCfgSource, forwards to the tzdatahub singleton; tests
// put fakes in its place that record requests and answer on any thread.
//
// Every call may come from any thread; callbacks run on the source's own threads (or at once on
// the caller's), never under a lock of the store.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <google/protobuf/message.h>

#include "IMarketDataSource.h"
#include "base.pb.h"
#include "config.pb.h"
#include "push.pb.h"
#include "service.pb.h"

using TzMsgCallback = std::function<void(std::shared_ptr<tzproto::BaseMsg>)>;

class ITzConfigSource {
public:
    using WarningRecord = tzproto::TradeReqGoldPriceWarningSet_ReqGoldPriceWarningSet;
    using WarningDelete = tzproto::TradeReqGoldPriceWarningDelete_ReqGoldPriceWarningDelete;

    virtual ~ITzConfigSource() = default;
    // The market-data user whose configuration the requests read and write, with his token.
    virtual void SetQuoteUser(const std::string& userId, const std::string& token) = 0;
    virtual bool DelCallback(uint64_t serial) = 0;
    virtual uint64_t TradeReqBaseConfigSet(bool isShowFundsColumn, bool isOrdersConfirm,
                                           bool isFastPcFsConfirm, bool isOrderRemoveConfirm,
                                           bool isOrderAllRemoveConfirm, bool isAutoBrackets,
                                           TzMsgCallback cb) = 0;
    virtual uint64_t TradeReqBaseConfigGet(TzMsgCallback cb) = 0;
    virtual uint64_t TradeReqGoldPriceWarningSet(const std::vector<WarningRecord>& list,
                                                 TzMsgCallback cb) = 0;
    virtual uint64_t TradeReqGoldPriceWarningGet(TzMsgCallback cb) = 0;
    virtual uint64_t TradeReqGoldPriceWarningDelete(const std::string& contractCode,
                                                    const std::string& idNum, TzMsgCallback cb) = 0;
    virtual uint64_t TradeReqGoldPriceWarningDeleteAll(const std::vector<WarningDelete>& list,
                                                       TzMsgCallback cb) = 0;
    virtual uint64_t TradeReqWarningResultGet(TzMsgCallback cb) = 0;
    virtual uint64_t TradeReqWarningResultClearAll(TzMsgCallback cb) = 0;
    virtual uint64_t TradeReqActiveContractCodeGet(TzMsgCallback cb) = 0;
    virtual uint64_t CfgOptionalShareSet(const std::vector<tzproto::CommonOptionalShare>& list,
                                         TzMsgCallback cb) = 0;
    virtual uint64_t CfgOptionalShareGet(TzMsgCallback cb) = 0;
    virtual uint64_t CfgOptionalShareDelete(const std::vector<tzproto::CommonOptionalShare>& list,
                                            TzMsgCallback cb) = 0;
};

// The configuration client singleton (CTradeCfgApi::GetInstance on first use).
class CTzTradeCfgSource : public ITzConfigSource {
public:
    void SetQuoteUser(const std::string& userId, const std::string& token) override;
    bool DelCallback(uint64_t serial) override;
    uint64_t TradeReqBaseConfigSet(bool a, bool b, bool c, bool d, bool e, bool f,
                                   TzMsgCallback cb) override;
    uint64_t TradeReqBaseConfigGet(TzMsgCallback cb) override;
    uint64_t TradeReqGoldPriceWarningSet(const std::vector<WarningRecord>& list,
                                         TzMsgCallback cb) override;
    uint64_t TradeReqGoldPriceWarningGet(TzMsgCallback cb) override;
    uint64_t TradeReqGoldPriceWarningDelete(const std::string& contractCode,
                                            const std::string& idNum, TzMsgCallback cb) override;
    uint64_t TradeReqGoldPriceWarningDeleteAll(const std::vector<WarningDelete>& list,
                                               TzMsgCallback cb) override;
    uint64_t TradeReqWarningResultGet(TzMsgCallback cb) override;
    uint64_t TradeReqWarningResultClearAll(TzMsgCallback cb) override;
    uint64_t TradeReqActiveContractCodeGet(TzMsgCallback cb) override;
    uint64_t CfgOptionalShareSet(const std::vector<tzproto::CommonOptionalShare>& list,
                                 TzMsgCallback cb) override;
    uint64_t CfgOptionalShareGet(TzMsgCallback cb) override;
    uint64_t CfgOptionalShareDelete(const std::vector<tzproto::CommonOptionalShare>& list,
                                    TzMsgCallback cb) override;
};
