// A trade source for the tests of the trade windows and the trade pages: records every request,
// key and session end, and answers when the test says, from a thread of its own (the client's
// reply worker) that it joins before it returns.
//
// Like the client, it calls a callback at most once and never after DelCallback withdrew it; a
// test that plays a late or repeated answer calls the recorded callback itself. Every request is
// sent, with serials from 101 up.
//
// Threads: requests from any thread; answers from the test's threads. Requests() and Last() copy
// the record under the lock at any time; keys and deletes are read on the test's thread once the
// code under test is idle.
// Ownership: keeps every callback it was given until it is destroyed.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base.pb.h"
#include "trade/ITradeSource.h"

class FakeTradeSource : public ITradeSource {
public:
    struct Request {
        std::string kind;  // the operation's name ("Order", "FundQuery", ...)
        // The arguments as text, in the operation's order (callback left out).
        std::vector<std::string> args;
        // An order's and a cancel's fields.
        std::string code, bs, flag, orderNo;
        double price = 0;
        int quantity = 0;
        uint64_t serial = 0;
        MsgCallback cb;
        bool dropped = false;   // withdrawn by DelCallback
        bool answered = false;  // its callback was called by Deliver
    };

    // The requests of a kind (all for ""), oldest first.
    std::vector<Request> Requests(const std::string& kind = "");
    // The newest request of the kind; an empty record (serial 0) when none.
    Request Last(const std::string& kind);
    // Calls the callback of request serial with the answer on another thread, unless it was
    // answered or withdrawn; false then.
    bool Deliver(uint64_t serial, std::shared_ptr<tzproto::BaseMsg> answer);
    bool DeliverLast(const std::string& kind, std::shared_ptr<tzproto::BaseMsg> answer);
    // Answers every request of the kind still waiting.
    void DeliverAll(const std::string& kind, std::shared_ptr<tzproto::BaseMsg> answer);
    // The requests whose callback may still be called.
    size_t Waiting();
    // Forgets the record; the callbacks stay, for Deliver by serial.
    void Forget();

    std::vector<std::pair<std::string, std::string>> keys;  // SetKeyAndIvparameter, in order
    int deletes = 0;                                        // DeleteTradeApi calls

    void SetKeyAndIvparameter(const std::string& key, const std::string& iv) override;
    bool DelCallback(uint64_t serial) override;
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
    uint64_t OrderQuery(int pageSize, int page, MsgCallback cb) override;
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

private:
    uint64_t Add(Request r, MsgCallback cb);
    uint64_t Add(const char* kind, std::vector<std::string> args, MsgCallback cb);

    std::mutex m_lock;
    std::vector<Request> m_requests;
    std::map<uint64_t, MsgCallback> m_live;
    uint64_t m_next = 100;
};
