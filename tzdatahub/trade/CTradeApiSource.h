// The trade source over the process's trade client (CTradeApi::GetTradeApi at every call, so a
// source outlives the client that DeleteTradeApi ends).
//
// Threads: any; each call forwards at once to the client, which keeps its own threads' contract.
// Ownership: holds nothing; Instance() is one process-wide object, and any number of others may
// be made.
#pragma once

#include "trade/ITradeSource.h"

// A stateless adapter: it has no data members, so sources are interchangeable, and a login or key
// set through one acts on the client that the others use too. The override marks turn a signature
// that drifts from ITradeSource into a compile error. A new request needs a declaration here and a
// forwarding body in the .cpp file.
class CTradeApiSource : public ITradeSource {
public:
    // Serves callers that want a source pointer without managing a lifetime; the object differs in
    // nothing from one made on the spot.
    static CTradeApiSource* Instance();

    void SetKeyAndIvparameter(const std::string& key, const std::string& iv) override;
    bool DelCallback(uint64_t serial) override;
    // Ends the client for all sources at once, not just for this one. Serials returned before this
    // belong to the client that is gone.
    void DeleteTradeApi() override;
    uint64_t Login(const std::string& account, const std::string& password,
                   MsgCallback cb) override;
    uint64_t UpExchPwd(const std::string& oldPwd, const std::string& newPwd,
                       MsgCallback cb) override;
    uint64_t UpFundPwd(const std::string& oldPwd, const std::string& newPwd,
                       MsgCallback cb) override;
    uint64_t Order(const std::string& prodCode, const std::string& bs,
                   const std::string& offsetFlag, double price, int quantity,
                   MsgCallback cb) override;
    uint64_t CancelOrder(const std::string& prodCode, const std::string& orderNo,
                         MsgCallback cb) override;
    // Both values are ints with pageSize first: OrderQuery(20, 1) passes pageSize 20 and page 1,
    // while OrderQuery(1, 20) also compiles and passes pageSize 1 and page 20.
    uint64_t OrderQuery(int pageSize, int page, MsgCallback cb) override;
    // No default arguments are declared here, so a call made through this type must supply the
    // filters after cb. C++ takes defaults from the static type of the call, not from the
    // overridden function.
    uint64_t OrderHisQuery(const std::string& startDate, const std::string& endDate, int pageSize,
                           int page, MsgCallback cb, const std::string& prodCode,
                           const std::string& exchType, const std::string& offsetFlag) override;
    uint64_t MatchQuery(int pageSize, int page, MsgCallback cb) override;
    uint64_t MatchHisQuery(const std::string& startDate, const std::string& endDate, int pageSize,
                           int page, MsgCallback cb, const std::string& prodCode,
                           const std::string& exchType, const std::string& offsetFlag) override;
    uint64_t FundTransfer(const std::string& accessWay, double amount, const std::string& exchPwd,
                          const std::string& fundPwd, MsgCallback cb) override;
    uint64_t FundQuery(MsgCallback cb) override;
    uint64_t PositionQuery(MsgCallback cb) override;
    uint64_t FundDetailQuery(int pageSize, int page, const std::string& accessWay,
                             MsgCallback cb) override;
    uint64_t FundDetailHisQuery(const std::string& startDate, const std::string& endDate,
                                int pageSize, int page, const std::string& accessWay,
                                MsgCallback cb) override;
    uint64_t NoticeQuery(const std::string& startDate, const std::string& endDate,
                         const std::string& bulletinId, const std::string& title,
                         MsgCallback cb) override;
    uint64_t RiskQuery(MsgCallback cb) override;
    uint64_t ReqAccountInfoQuery(const std::string& acctNo, const std::string& certType,
                                 const std::string& certNum, MsgCallback cb) override;
    uint64_t FundHistoryQuery(const std::string& startDate, const std::string& endDate,
                              int pageSize, int page, MsgCallback cb) override;
};
