/*
 * Turns each trade operation into a Request with a kind and text arguments and passes it to Add,
 * which assigns the serial and stores the callback both in the record and in m_live. An entry in
 * m_live is a callback still owed: Deliver or DelCallback removes it, whichever comes first, and
 * the other then returns false. One mutex guards the record and m_live and is released before a
 * callback runs, so callbacks can issue new requests.
 */
#include "FakeTradeSource.h"

#include <thread>

std::vector<FakeTradeSource::Request> FakeTradeSource::Requests(const std::string& kind) {
    std::lock_guard<std::mutex> g(m_lock);
    std::vector<Request> out;
    for (const Request& r : m_requests)
        if (kind.empty() || r.kind == kind) out.push_back(r);
    return out;
}

FakeTradeSource::Request FakeTradeSource::Last(const std::string& kind) {
    std::lock_guard<std::mutex> g(m_lock);
    // Tests before decrementing, so the unsigned index is valid in the body: with 3 requests i is
    // 2, 1, 0, and with none the body never runs.
    for (size_t i = m_requests.size(); i-- > 0;)
        if (m_requests[i].kind == kind) return m_requests[i];
    return Request{};
}

bool FakeTradeSource::Deliver(uint64_t serial, std::shared_ptr<tzproto::BaseMsg> answer) {
    MsgCallback cb;
    {
        std::lock_guard<std::mutex> g(m_lock);
        auto it = m_live.find(serial);
        if (it == m_live.end()) return false;
        // Removing the callback under the lock is what limits it to one call: a second Deliver for
        // the serial finds nothing. The record is marked answered before the callback runs.
        cb = std::move(it->second);
        m_live.erase(it);
        for (Request& r : m_requests)
            if (r.serial == serial) r.answered = true;
    }
    // Capturing by reference works because the join keeps both locals alive until the thread ends.
    // A caller holding a lock the callback needs would deadlock here. An empty callback starts no
    // thread, yet the result is still true.
    if (cb) std::thread([&cb, &answer] { cb(std::move(answer)); }).join();
    return true;
}

bool FakeTradeSource::DeliverLast(const std::string& kind,
                                  std::shared_ptr<tzproto::BaseMsg> answer) {
    // Looks only at the newest request: with orders 101 and 102 and 102 already answered, this
    // returns false and 101 keeps waiting.
    const uint64_t serial = Last(kind).serial;
    return serial != 0 && Deliver(serial, std::move(answer));
}

void FakeTradeSource::DeliverAll(const std::string& kind,
                                 std::shared_ptr<tzproto::BaseMsg> answer) {
    // Walks a snapshot, so requests made by the callbacks during the loop are not answered. The
    // callbacks share one message object, so a change made by one is seen by the next.
    for (const Request& r : Requests(kind)) Deliver(r.serial, answer);
}

size_t FakeTradeSource::Waiting() {
    std::lock_guard<std::mutex> g(m_lock);
    return m_live.size();
}

void FakeTradeSource::Forget() {
    std::lock_guard<std::mutex> g(m_lock);
    // m_live and m_next are untouched: serials continue, but DeliverLast and DeliverAll no longer
    // reach the forgotten requests.
    m_requests.clear();
}

uint64_t FakeTradeSource::Add(Request r, MsgCallback cb) {
    std::lock_guard<std::mutex> g(m_lock);
    r.serial = ++m_next;
    r.cb = cb;
    m_requests.push_back(r);
    m_live[r.serial] = std::move(cb);
    return r.serial;
}

uint64_t FakeTradeSource::Add(const char* kind, std::vector<std::string> args, MsgCallback cb) {
    Request r;
    r.kind = kind;
    r.args = std::move(args);
    return Add(std::move(r), std::move(cb));
}

void FakeTradeSource::SetKeyAndIvparameter(const std::string& key, const std::string& iv) {
    std::lock_guard<std::mutex> g(m_lock);
    keys.emplace_back(key, iv);
}

// Does not wait for a callback that Deliver has already taken; the result is then false and the
// callback may still be running.
bool FakeTradeSource::DelCallback(uint64_t serial) {
    std::lock_guard<std::mutex> g(m_lock);
    if (m_live.erase(serial) == 0) return false;
    for (Request& r : m_requests)
        if (r.serial == serial) r.dropped = true;
    return true;
}

// Only counts the call; waiting callbacks stay deliverable.
void FakeTradeSource::DeleteTradeApi() {
    std::lock_guard<std::mutex> g(m_lock);
    ++deletes;
}

uint64_t FakeTradeSource::Login(const std::string& account, const std::string& password,
                                MsgCallback cb) {
    return Add("Login", {account, password}, std::move(cb));
}

uint64_t FakeTradeSource::UpExchPwd(const std::string& oldPwd, const std::string& newPwd,
                                    MsgCallback cb) {
    return Add("UpExchPwd", {oldPwd, newPwd}, std::move(cb));
}

uint64_t FakeTradeSource::UpFundPwd(const std::string& oldPwd, const std::string& newPwd,
                                    MsgCallback cb) {
    return Add("UpFundPwd", {oldPwd, newPwd}, std::move(cb));
}

uint64_t FakeTradeSource::Order(const std::string& prodCode, const std::string& bs,
                                const std::string& offsetFlag, double price, int quantity,
                                MsgCallback cb) {
    Request r;
    r.kind = "Order";
    // to_string writes six decimals, so a price of 3.5 is recorded as "3.500000" and a quantity of
    // 2 as "2". The price field below keeps the exact double.
    r.args = {prodCode, bs, offsetFlag, std::to_string(price), std::to_string(quantity)};
    r.code = prodCode, r.bs = bs, r.flag = offsetFlag, r.price = price, r.quantity = quantity;
    return Add(std::move(r), std::move(cb));
}

uint64_t FakeTradeSource::CancelOrder(const std::string& prodCode, const std::string& orderNo,
                                      MsgCallback cb) {
    Request r;
    r.kind = "CancelOrder";
    r.args = {prodCode, orderNo};
    r.code = prodCode, r.orderNo = orderNo;
    return Add(std::move(r), std::move(cb));
}

uint64_t FakeTradeSource::OrderQuery(int pageSize, int page, MsgCallback cb) {
    return Add("OrderQuery", {std::to_string(pageSize), std::to_string(page)}, std::move(cb));
}

// The filters follow the callback in the signature but come last in args: page size is args[2],
// page args[3] and product code args[4].
uint64_t FakeTradeSource::OrderHisQuery(const std::string& startDate, const std::string& endDate,
                                        int pageSize, int page, MsgCallback cb,
                                        const std::string& prodCode, const std::string& exchType,
                                        const std::string& offsetFlag) {
    return Add("OrderHisQuery",
               {startDate, endDate, std::to_string(pageSize), std::to_string(page), prodCode,
                exchType, offsetFlag},
               std::move(cb));
}

uint64_t FakeTradeSource::MatchQuery(int pageSize, int page, MsgCallback cb) {
    return Add("MatchQuery", {std::to_string(pageSize), std::to_string(page)}, std::move(cb));
}

uint64_t FakeTradeSource::MatchHisQuery(const std::string& startDate, const std::string& endDate,
                                        int pageSize, int page, MsgCallback cb,
                                        const std::string& prodCode, const std::string& exchType,
                                        const std::string& offsetFlag) {
    return Add("MatchHisQuery",
               {startDate, endDate, std::to_string(pageSize), std::to_string(page), prodCode,
                exchType, offsetFlag},
               std::move(cb));
}

// The amount is text with six decimals, so 1000.5 appears as "1000.500000" in args[1].
uint64_t FakeTradeSource::FundTransfer(const std::string& accessWay, double amount,
                                       const std::string& exchPwd, const std::string& fundPwd,
                                       MsgCallback cb) {
    return Add("FundTransfer", {accessWay, std::to_string(amount), exchPwd, fundPwd},
               std::move(cb));
}

uint64_t FakeTradeSource::FundQuery(MsgCallback cb) {
    return Add("FundQuery", {}, std::move(cb));
}

uint64_t FakeTradeSource::PositionQuery(MsgCallback cb) {
    return Add("PositionQuery", {}, std::move(cb));
}

uint64_t FakeTradeSource::FundDetailQuery(int pageSize, int page, const std::string& accessWay,
                                          MsgCallback cb) {
    return Add("FundDetailQuery", {std::to_string(pageSize), std::to_string(page), accessWay},
               std::move(cb));
}

// The access way is args[4] here but args[2] in FundDetailQuery, since the two dates come first.
uint64_t FakeTradeSource::FundDetailHisQuery(const std::string& startDate,
                                             const std::string& endDate, int pageSize, int page,
                                             const std::string& accessWay, MsgCallback cb) {
    return Add("FundDetailHisQuery",
               {startDate, endDate, std::to_string(pageSize), std::to_string(page), accessWay},
               std::move(cb));
}

uint64_t FakeTradeSource::NoticeQuery(const std::string& startDate, const std::string& endDate,
                                      const std::string& bulletinId, const std::string& title,
                                      MsgCallback cb) {
    return Add("NoticeQuery", {startDate, endDate, bulletinId, title}, std::move(cb));
}

uint64_t FakeTradeSource::RiskQuery(MsgCallback cb) {
    return Add("RiskQuery", {}, std::move(cb));
}

// The kind keeps the Req prefix, and lookups compare the whole name, so "AccountInfoQuery" would
// match nothing.
uint64_t FakeTradeSource::ReqAccountInfoQuery(const std::string& acctNo,
                                              const std::string& certType,
                                              const std::string& certNum, MsgCallback cb) {
    return Add("ReqAccountInfoQuery", {acctNo, certType, certNum}, std::move(cb));
}

// A separate kind from FundDetailHisQuery, with four arguments and no access way.
uint64_t FakeTradeSource::FundHistoryQuery(const std::string& startDate, const std::string& endDate,
                                           int pageSize, int page, MsgCallback cb) {
    return Add("FundHistoryQuery",
               {startDate, endDate, std::to_string(pageSize), std::to_string(page)}, std::move(cb));
}
