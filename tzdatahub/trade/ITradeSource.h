// What the trade windows and the trade pages ask of the trade client. They hold this interface so
// that a test can stand in for the client; CTradeApiSource forwards to the real one.
//
// Every request returns its serial at once; its answer reaches the callback later. A serial is
// one of three things, and the callers keep apart exactly these:
// - kNoRequest (all bits set): nothing was sent and the callback will never be called;
// - kNoKey (0): nothing was sent because no usable key and vector are set; the callback has
//   already received error 141, on the caller's thread, before the call returned;
// - anything else: the request went out and its callback is called at most once (not at all once
//   DelCallback withdrew it). IsSent tells this case, the one worth keeping for DelCallback.
// A new query withdraws the callback of the previous query of the same kind; orders, cancels,
// transfers, password changes and logins never withdraw another request's callback.
//
// Threads: every call may come from any thread; callbacks run on the client's reply worker, never
// on the caller's thread except error 141 above.
// Ownership: the source keeps each callback until its request is answered or withdrawn.
#pragma once

#include <cstdint>
#include <string>

#include "trade/MsgCallback.h"

class ITradeSource {
public:
    static constexpr uint64_t kNoRequest = ~0ULL;
    static constexpr uint64_t kNoKey = 0;
    static bool IsSent(uint64_t serial) { return serial != kNoRequest && serial != kNoKey; }

    virtual ~ITradeSource() = default;

    // Key and vector must be 16 bytes each; anything else counts as no key.
    virtual void SetKeyAndIvparameter(const std::string& key, const std::string& iv) = 0;
    // Withdraws the callback of a request still waiting; false when none was.
    virtual bool DelCallback(uint64_t serial) = 0;
    // Ends the session: the client, its connection and every waiting callback go; the next
    // request makes a new client.
    virtual void DeleteTradeApi() = 0;

    virtual uint64_t Login(const std::string& account, const std::string& password,
                           MsgCallback cb) = 0;
    virtual uint64_t UpExchPwd(const std::string& oldPwd, const std::string& newPwd,
                               MsgCallback cb) = 0;
    virtual uint64_t UpFundPwd(const std::string& oldPwd, const std::string& newPwd,
                               MsgCallback cb) = 0;
    virtual uint64_t Order(const std::string& prodCode, const std::string& bs,
                           const std::string& offsetFlag, double price, int quantity,
                           MsgCallback cb) = 0;
    virtual uint64_t CancelOrder(const std::string& prodCode, const std::string& orderNo,
                                 MsgCallback cb) = 0;
    virtual uint64_t OrderQuery(int pageSize, int page, MsgCallback cb) = 0;
    virtual uint64_t OrderHisQuery(const std::string& startDate, const std::string& endDate,
                                   int pageSize, int page, MsgCallback cb,
                                   const std::string& prodCode, const std::string& exchType,
                                   const std::string& offsetFlag) = 0;
    virtual uint64_t MatchQuery(int pageSize, int page, MsgCallback cb) = 0;
    virtual uint64_t MatchHisQuery(const std::string& startDate, const std::string& endDate,
                                   int pageSize, int page, MsgCallback cb,
                                   const std::string& prodCode, const std::string& exchType,
                                   const std::string& offsetFlag) = 0;
    virtual uint64_t FundTransfer(const std::string& accessWay, double amount,
                                  const std::string& exchPwd, const std::string& fundPwd,
                                  MsgCallback cb) = 0;
    virtual uint64_t FundQuery(MsgCallback cb) = 0;
    virtual uint64_t PositionQuery(MsgCallback cb) = 0;
    virtual uint64_t FundDetailQuery(int pageSize, int page, const std::string& accessWay,
                                     MsgCallback cb) = 0;
    virtual uint64_t FundDetailHisQuery(const std::string& startDate, const std::string& endDate,
                                        int pageSize, int page, const std::string& accessWay,
                                        MsgCallback cb) = 0;
    virtual uint64_t NoticeQuery(const std::string& startDate, const std::string& endDate,
                                 const std::string& bulletinId, const std::string& title,
                                 MsgCallback cb) = 0;
    virtual uint64_t RiskQuery(MsgCallback cb) = 0;
    virtual uint64_t ReqAccountInfoQuery(const std::string& acctNo, const std::string& certType,
                                         const std::string& certNum, MsgCallback cb) = 0;
    virtual uint64_t FundHistoryQuery(const std::string& startDate, const std::string& endDate,
                                      int pageSize, int page, MsgCallback cb) = 0;
};
