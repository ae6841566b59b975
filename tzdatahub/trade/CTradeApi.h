#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "trade/ITradeSource.h"
#include "trade/MsgCallback.h"

class tz_trade_api;

// The trade service facade: one process-wide object reached through AfxGetTradeApi, ended by
// DeleteTradeApi. Its operations keep ITradeSource's contract (the serials, the callbacks'
// threads, the withdrawn queries); windows and pages reach it through CTradeApiSource, which
// outlives each instance.
class CTradeApi {
public:
    static CTradeApi* GetTradeApi();
    static void DeleteTradeApi();

    // Without an implementation.
    static constexpr uint64_t kNoRequest = ITradeSource::kNoRequest;

    // Key and vector must be 16 bytes each; anything else counts as no key.
    void SetKeyAndIvparameter(std::string key, std::string iv);
    bool DelCallback(uint64_t serial);

    uint64_t Login(const std::string& account, const std::string& password, MsgCallback cb);
    uint64_t UpExchPwd(const std::string& oldPwd, const std::string& newPwd, MsgCallback cb);
    uint64_t UpFundPwd(const std::string& oldPwd, const std::string& newPwd, MsgCallback cb);
    uint64_t Order(const std::string& prodCode, const std::string& bs,
                   const std::string& offsetFlag, double price, int quantity, MsgCallback cb);
    uint64_t CancelOrder(const std::string& prodCode, const std::string& orderNo, MsgCallback cb);
    uint64_t OrderQuery(int pageSize, int page, MsgCallback cb);
    uint64_t OrderHisQuery(const std::string& startDate, const std::string& endDate, int pageSize,
                           int page, MsgCallback cb, std::string prodCode, std::string exchType,
                           std::string offsetFlag);
    uint64_t MatchQuery(int pageSize, int page, MsgCallback cb);
    uint64_t MatchHisQuery(const std::string& startDate, const std::string& endDate, int pageSize,
                           int page, MsgCallback cb, std::string prodCode, std::string exchType,
                           std::string offsetFlag);
    uint64_t FundTransfer(const std::string& accessWay, double amount, const std::string& exchPwd,
                          const std::string& fundPwd, MsgCallback cb);
    uint64_t FundQuery(MsgCallback cb);
    uint64_t StorageQuery(MsgCallback cb);
    uint64_t PositionQuery(MsgCallback cb);
    uint64_t FundDetailQuery(int pageSize, int page, std::string accessWay, MsgCallback cb);
    uint64_t FundDetailHisQuery(const std::string& startDate, const std::string& endDate,
                                int pageSize, int page, std::string accessWay, MsgCallback cb);
    uint64_t NoticeQuery(const std::string& startDate, const std::string& endDate,
                         const std::string& bulletinId, const std::string& title, MsgCallback cb);
    uint64_t RiskQuery(MsgCallback cb);
    uint64_t ReqAccountInfoQuery(const std::string& acctNo, const std::string& certType,
                                 const std::string& certNum, MsgCallback cb);
    uint64_t FundHistoryQuery(const std::string& startDate, const std::string& endDate,
                              int pageSize, int page, MsgCallback cb);

    // The serial last sent for a kind of request (its operation's name), kNoRequest for none.
    uint64_t LastRequest(const std::string& kind) const;
    // The implementation, for tests and tools that look at the session.
    tz_trade_api* Impl() const { return m_impl.get(); }

protected:
    explicit CTradeApi(MsgCallback defaultCallback);
    ~CTradeApi();
    CTradeApi(const CTradeApi&) = delete;
    CTradeApi& operator=(const CTradeApi&) = delete;

private:
    template <class Send>
    uint64_t Keyed(const char* kind, bool withdrawEarlier, Send send);

    mutable std::mutex m_lastLock;
    std::map<std::string, uint64_t> m_lastRequests;
    std::unique_ptr<tz_trade_api> m_impl;
};

CTradeApi* AfxGetTradeApi();
