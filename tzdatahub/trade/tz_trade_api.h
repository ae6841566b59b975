#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include <google/protobuf/message.h>

#include "trade.pb.h"
#include "trade/CTradeClientHolder.h"
#include "trade/MsgCallback.h"

// The implementation behind CTradeApi: the trade connection, the session (account, session
// token, AES key and vector) and the callbacks of the outstanding requests by serial. Every
// request is built from a copy of the session taken under its lock, and its reply is decrypted
// with the key and vector the request was sent with.
class tz_trade_api {
public:
    tz_trade_api(const std::string& host, const std::string& port, MsgCallback defaultCallback,
                 int tradeDelayMs);
    ~tz_trade_api();
    tz_trade_api(const tz_trade_api&) = delete;
    tz_trade_api& operator=(const tz_trade_api&) = delete;

    void SetKeyAndIv(const std::string& key, const std::string& iv);
    bool DelCallback(uint64_t serial);
    size_t PendingCount() const;
    // Requests whose connection is still open.
    size_t OpenTransactions() const { return m_client.OpenTransactions(); }
    std::string UserId() const;
    std::string SessionToken() const;

    // The local answer while no usable key and vector are set: Error 141, no id, no body.
    static std::shared_ptr<tzproto::BaseMsg> MakeNoKeyError();
    static constexpr int64_t kNoKeyCode = 141;
    static constexpr const char* kNoKeyText = "未设置加密密钥";
    static constexpr const char* kNoKeySource = "tradeapi";

    // The serial text (for the request head) and serial (for the envelope) of a request of the
    // account userId.
    struct RequestSerial {
        std::string text;
        uint64_t serial = 0;
    };
    static RequestSerial MakeRequestSerial(const std::string& userId);

    uint64_t Login(const std::string& account, const std::string& password, MsgCallback cb);
    uint64_t UpExchPwd(const std::string& oldPwd, const std::string& newPwd, MsgCallback cb);
    uint64_t UpFundPwd(const std::string& oldPwd, const std::string& newPwd, MsgCallback cb);
    uint64_t Order(const std::string& prodCode, const std::string& bs,
                   const std::string& offsetFlag, double price, int quantity, MsgCallback cb);
    uint64_t CancelOrder(const std::string& prodCode, const std::string& orderNo, MsgCallback cb);
    uint64_t OrderQuery(int pageSize, int page, MsgCallback cb, std::string prodCode,
                        std::string exchType, std::string offsetFlag);
    uint64_t OrderHisQuery(const std::string& startDate, const std::string& endDate, int pageSize,
                           int page, MsgCallback cb, std::string prodCode, std::string exchType,
                           std::string offsetFlag);
    uint64_t MatchQuery(int pageSize, int page, MsgCallback cb, std::string prodCode,
                        std::string exchType, std::string offsetFlag);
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

private:
    struct Session {
        std::string userId;
        std::string sessionToken;
        std::string key;
        std::string iv;
    };
    struct Pending {
        MsgCallback callback;
        std::string key;  // the key and vector the request went out with
        std::string iv;
    };

    // Builds, registers and sends one request; fill receives the request message and the
    // request head to fill. loginAccount, when given, becomes the session's account first.
    uint64_t SendRequest(int msgId, google::protobuf::Message& request, tzproto::ReqHead* head,
                         const MsgCallback& cb, const std::string* loginAccount);
    // The envelope of a request: ReqID, Sender, the enciphered session token and the two
    // extensions; an empty body.
    static std::shared_ptr<tzproto::BaseMsg> MakeRequestEnvelope(uint64_t serial,
                                                                 const Session& session);
    static tzproto::ReqHead MakeReqHead(const std::string& serialText, const Session& session);
    void RegisterCallback(uint64_t serial, const MsgCallback& cb, const Session& session);
    bool TakeCallback(uint64_t serial, Pending& out);
    void OnTradeMessage(std::shared_ptr<tzproto::BaseMsg> msg);

    MsgCallback m_defaultCallback;
    std::map<uint64_t, Pending> m_callbacks;
    mutable std::mutex m_callbackLock;
    mutable std::mutex m_sessionLock;
    Session m_session;
    CTradeClientHolder m_client;
};
