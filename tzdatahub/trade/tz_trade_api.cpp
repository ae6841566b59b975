/*
 * Turns trading calls into encrypted requests and brings each answer back to the callback given
 * with its request. The request methods fill a protobuf message and pass it to SendRequest, which
 * copies the session, draws a serial, registers the callback and hands the envelope to m_client.
 * Answers enter through OnTradeMessage, which finds the callback by serial and decrypts with the
 * key pair kept from sending. SetKeyAndIv must come first, then Login, whose answer supplies the
 * session token for later requests. One lock guards the session and another the pending callbacks;
 * the two are never held together.
 */
#include "trade/tz_trade_api.h"

#include "CLog.h"
#include "DataHubLog.h"
#include "trade/CReqSerial.h"
#include "trade/ITradeSource.h"
#include "trade/TradeCrypto.h"

using namespace tzproto;

// The client's message handler is bound to this object, so the client must be stopped before the
// object goes.
tz_trade_api::tz_trade_api(const std::string& host, const std::string& port,
                           MsgCallback defaultCallback, int tradeDelayMs)
    : m_defaultCallback(std::move(defaultCallback)),
      m_client(
          host, port, [this](std::shared_ptr<BaseMsg> m) { OnTradeMessage(std::move(m)); },
          tradeDelayMs) {}

// Pending callbacks are dropped without being called. Clearing them first means that an answer
// arriving during Stop finds no entry and is ignored. The lock is released before Stop, since a
// handler in progress may need it in TakeCallback and could otherwise block a Stop that waits for
// it.
tz_trade_api::~tz_trade_api() {
    {
        std::lock_guard<std::mutex> g(m_callbackLock);
        m_callbacks.clear();
        m_defaultCallback = nullptr;
    }
    m_client.Stop();
}

// The pair is stored unchecked; SendRequest tests whether it is usable. Requests already under way
// keep their own copy of the old pair, and the user id and session token are left as they were.
void tz_trade_api::SetKeyAndIv(const std::string& key, const std::string& iv) {
    std::lock_guard<std::mutex> g(m_sessionLock);
    m_session.key = key;
    m_session.iv = iv;
}

std::string tz_trade_api::UserId() const {
    std::lock_guard<std::mutex> g(m_sessionLock);
    return m_session.userId;
}

std::string tz_trade_api::SessionToken() const {
    std::lock_guard<std::mutex> g(m_sessionLock);
    return m_session.sessionToken;
}

// True means the request was still waiting and its callback will not be called; a later answer is
// dropped. False means the serial is unknown or its answer has already been taken, in which case
// the callback may be running now.
bool tz_trade_api::DelCallback(uint64_t serial) {
    std::lock_guard<std::mutex> g(m_callbackLock);
    return m_callbacks.erase(serial) > 0;
}

size_t tz_trade_api::PendingCount() const {
    std::lock_guard<std::mutex> g(m_callbackLock);
    return m_callbacks.size();
}

// Builds a local answer with the error in the head, where OnTradeMessage also looks for server
// errors, so a callback can treat both alike.
std::shared_ptr<BaseMsg> tz_trade_api::MakeNoKeyError() {
    auto msg = std::make_shared<BaseMsg>();
    auto* error = msg->mutable_head()->mutable_error();
    error->set_code(kNoKeyCode);
    error->set_message(kNoKeyText);
    error->set_source(kNoKeySource);
    return msg;
}

void tz_trade_api::RegisterCallback(uint64_t serial, const MsgCallback& cb,
                                    const Session& session) {
    {
        std::lock_guard<std::mutex> g(m_callbackLock);
        // A serial that is already waiting keeps its first callback.
        if (m_callbacks.count(serial)) return;
        // Without a callback of its own the request gets the default one. Key and vector are
        // copied in so that the answer can still be decrypted after SetKeyAndIv has changed the
        // session.
        m_callbacks.emplace(serial, Pending{cb ? cb : m_defaultCallback, session.key, session.iv});
    }
    if (cb)
        tz_log::CLog::GetInstance().OutputA(tz_log::debug, kDataHubLogCategory, "%lld",
                                            static_cast<long long>(serial));
}

// Finding and erasing under one lock means that a second answer with the same serial finds
// nothing. Moving the entry out lets the caller run the callback without the lock, so the callback
// may send or cancel requests itself.
bool tz_trade_api::TakeCallback(uint64_t serial, Pending& out) {
    std::lock_guard<std::mutex> g(m_callbackLock);
    auto it = m_callbacks.find(serial);
    if (it == m_callbacks.end()) return false;
    out = std::move(it->second);
    m_callbacks.erase(it);
    return true;
}

tz_trade_api::RequestSerial tz_trade_api::MakeRequestSerial(const std::string& userId) {
    CReqSerial maker(userId);
    // The number is parsed back from the text, so the request id in the envelope and the serial
    // text in the request head name the same request.
    return {maker.GetSerialText(), ReqSerialFromText(maker.GetSerialText())};
}

std::shared_ptr<BaseMsg> tz_trade_api::MakeRequestEnvelope(uint64_t serial,
                                                           const Session& session) {
    auto msg = std::make_shared<BaseMsg>();
    auto* h = msg->mutable_head();
    h->set_reqid(serial);
    h->set_sender(session.userId);
    // The session token travels encrypted while the user id stays readable. Before the first login
    // the token is empty, which still encrypts to one block of padding.
    h->set_token(TradeAesEncrypt(session.sessionToken, session.key, session.iv));
    auto* ext = h->mutable_extensions();
    auto* source = ext->add_elements();
    source->set_key("source");
    source->set_value("pcclient");
    auto* version = ext->add_elements();
    version->set_key("version");
    version->set_value("v1.0");
    msg->mutable_body();
    return msg;
}

ReqHead tz_trade_api::MakeReqHead(const std::string& serialText, const Session& session) {
    ReqHead head;
    head.set_huserid(session.userId);
    head.set_hserialno(serialText);
    return head;
}

// The head must point into the request, because it is filled here just before the request is
// serialised. loginAccount is set by Login alone. The result is the serial that DelCallback
// accepts, or kNoKey when nothing was sent.
uint64_t tz_trade_api::SendRequest(int msgId, google::protobuf::Message& request, ReqHead* head,
                                   const MsgCallback& cb, const std::string* loginAccount) {
    Session session;
    {
        // Check and copy happen under one lock, so key, vector, user id and token belong together;
        // encryption and sending then work on the copy without holding it.
        std::lock_guard<std::mutex> g(m_sessionLock);
        if (!TradeAesKeyUsable(m_session.key) || !TradeAesKeyUsable(m_session.iv)) {
            // An empty key marks the failure for the test below, so that the callback runs after
            // the lock is released.
            session.key.clear();
        } else {
            // Set before the copy so that the login request itself carries the new account. It is
            // not undone if the login is refused, and it is not touched when the key is unusable.
            if (loginAccount) m_session.userId = *loginAccount;
            session = m_session;
        }
    }
    if (session.key.empty()) {
        // The error is delivered on the calling thread before this method returns. The default
        // callback is not used here.
        if (cb) cb(MakeNoKeyError());
        return ITradeSource::kNoKey;
    }
    const RequestSerial serial = MakeRequestSerial(session.userId);
    // Registered before sending, because the answer may arrive on another thread before Send
    // returns and would be dropped if its serial were unknown.
    RegisterCallback(serial.serial, cb, session);

    auto msg = MakeRequestEnvelope(serial.serial, session);
    *head = MakeReqHead(serial.text, session);
    msg->mutable_head()->set_msgid(static_cast<EnumMsgID>(msgId));
    // Partial serialisation does not insist on required fields, so a request with some left unset
    // is still sent.
    msg->mutable_body()->set_msgdata(
        TradeAesEncrypt(request.SerializePartialAsString(), session.key, session.iv));
    m_client.Send(std::move(msg));
    return serial.serial;
}

void tz_trade_api::OnTradeMessage(std::shared_ptr<BaseMsg> msg) {
    // A message without a head counts as serial 0, which no request uses.
    const uint64_t id = msg->has_head() ? msg->head().reqid() : 0;
    Pending pending;
    // Unknown, cancelled and already answered serials end here. This comes before the login token
    // is read, so a login whose callback was deleted leaves the session token as it was.
    if (!TakeCallback(id, pending) || !pending.callback) return;
    const auto& head = msg->head();
    if (head.msgid() == Msg_LoginRsp && head.has_token() && !head.has_error()) {
        std::string token = TradeAesDecrypt(head.token(), pending.key, pending.iv);
        // A token that cannot be decrypted comes back empty and the previous one stays. A good
        // token is stored before the callback runs, so the callback can send its next request at
        // once.
        if (!token.empty()) {
            std::lock_guard<std::mutex> g(m_sessionLock);
            m_session.sessionToken = token;
        }
    }
    if (msg->has_body() && msg->body().has_msgdata()) {
        // Decrypted in place. If decryption fails, the callback still gets the message, with empty
        // data.
        msg->mutable_body()->set_msgdata(
            TradeAesDecrypt(msg->body().msgdata(), pending.key, pending.iv));
    }
    pending.callback(std::move(msg));
}

// The password goes out as its MD5 hex text inside the encrypted body. Passing the account makes
// SendRequest switch the session to it.
uint64_t tz_trade_api::Login(const std::string& account, const std::string& password,
                             MsgCallback cb) {
    TradeReqLogin req;
    req.mutable_login()->set_userpwd(TradeMd5Hex(password));
    return SendRequest(Msg_LoginReq, req, req.mutable_head(), cb, &account);
}

uint64_t tz_trade_api::UpExchPwd(const std::string& oldPwd, const std::string& newPwd,
                                 MsgCallback cb) {
    TradeReqUpExchPwd req;
    // The plain field takes the new password and the old one has its own field, the reverse of the
    // parameter order; swapping them would still compile.
    req.mutable_upexchpwd()->set_exchpwd(TradeMd5Hex(newPwd));
    req.mutable_upexchpwd()->set_oldexchpwd(TradeMd5Hex(oldPwd));
    return SendRequest(Msg_ReqUpExchPwd, req, req.mutable_head(), cb, nullptr);
}

uint64_t tz_trade_api::UpFundPwd(const std::string& oldPwd, const std::string& newPwd,
                                 MsgCallback cb) {
    TradeReqUpFundPwd req;
    req.mutable_upfundpwd()->set_fundpwd(TradeMd5Hex(newPwd));
    req.mutable_upfundpwd()->set_oldfundpwd(TradeMd5Hex(oldPwd));
    return SendRequest(Msg_ReqUpFundPwd, req, req.mutable_head(), cb, nullptr);
}

uint64_t tz_trade_api::Order(const std::string& prodCode, const std::string& bs,
                             const std::string& offsetFlag, double price, int quantity,
                             MsgCallback cb) {
    TradeReqOrder req;
    auto* o = req.mutable_order();
    o->set_prodcode(prodCode);
    o->set_bs(bs);
    o->set_offsetflag(offsetFlag);
    o->set_entrprice(price);
    o->set_entramount(static_cast<int64_t>(quantity));
    return SendRequest(Msg_ReqOrder, req, req.mutable_head(), cb, nullptr);
}

// The cancellation has its own serial and answer; a pending entry of the original order request is
// not affected.
uint64_t tz_trade_api::CancelOrder(const std::string& prodCode, const std::string& orderNo,
                                   MsgCallback cb) {
    TradeReqCancelOrder req;
    req.mutable_cancelorder()->set_prodcode(prodCode);
    req.mutable_cancelorder()->set_orderno(orderNo);
    return SendRequest(Msg_ReqCancelOrder, req, req.mutable_head(), cb, nullptr);
}

namespace {
// A template because the query messages are separate generated types that share setter names but
// no base class declaring them. The page number is passed on unchanged, so the caller must count
// pages as the server does.
template <class Q>
void FillDayQuery(Q* q, int pageSize, int page, const std::string& prodCode,
                  const std::string& exchType, const std::string& offsetFlag) {
    q->set_paginalnum(static_cast<int64_t>(pageSize));
    q->set_currpage(static_cast<int64_t>(page));
    q->set_prodcode(prodCode);
    q->set_exchtype(exchType);
    q->set_offsetflag(offsetFlag);
}
// Adds the date range and leaves the rest to FillDayQuery, so a field added there reaches the
// history queries too.
template <class Q>
void FillHisQuery(Q* q, const std::string& start, const std::string& end, int pageSize, int page,
                  const std::string& prodCode, const std::string& exchType,
                  const std::string& offsetFlag) {
    q->set_startdate(start);
    q->set_enddate(end);
    FillDayQuery(q, pageSize, page, prodCode, exchType, offsetFlag);
}
}  // namespace

uint64_t tz_trade_api::OrderQuery(int pageSize, int page, MsgCallback cb, std::string prodCode,
                                  std::string exchType, std::string offsetFlag) {
    TradeReqOrderQuery req;
    // Filters are set even when empty, so the server sees them as present but empty.
    FillDayQuery(req.mutable_orderquery(), pageSize, page, prodCode, exchType, offsetFlag);
    return SendRequest(Msg_ReqOrderQuery, req, req.mutable_head(), cb, nullptr);
}

uint64_t tz_trade_api::OrderHisQuery(const std::string& startDate, const std::string& endDate,
                                     int pageSize, int page, MsgCallback cb, std::string prodCode,
                                     std::string exchType, std::string offsetFlag) {
    TradeReqOrderHisQuery req;
    // Dates are passed on as text exactly as given, with no check of their format or order.
    FillHisQuery(req.mutable_orderhisquery(), startDate, endDate, pageSize, page, prodCode,
                 exchType, offsetFlag);
    return SendRequest(Msg_ReqOrderHisQuery, req, req.mutable_head(), cb, nullptr);
}

uint64_t tz_trade_api::MatchQuery(int pageSize, int page, MsgCallback cb, std::string prodCode,
                                  std::string exchType, std::string offsetFlag) {
    TradeReqMatchQuery req;
    FillDayQuery(req.mutable_matchquery(), pageSize, page, prodCode, exchType, offsetFlag);
    return SendRequest(Msg_ReqMatchQuery, req, req.mutable_head(), cb, nullptr);
}

uint64_t tz_trade_api::MatchHisQuery(const std::string& startDate, const std::string& endDate,
                                     int pageSize, int page, MsgCallback cb, std::string prodCode,
                                     std::string exchType, std::string offsetFlag) {
    TradeReqMatchHisQuery req;
    FillHisQuery(req.mutable_matchhisquery(), startDate, endDate, pageSize, page, prodCode,
                 exchType, offsetFlag);
    return SendRequest(Msg_ReqMatchHisQuery, req, req.mutable_head(), cb, nullptr);
}

uint64_t tz_trade_api::FundTransfer(const std::string& accessWay, double amount,
                                    const std::string& exchPwd, const std::string& fundPwd,
                                    MsgCallback cb) {
    TradeReqFundTransfer req;
    auto* t = req.mutable_fundtransfer();
    t->set_accessway(accessWay);
    t->set_exchbal(amount);
    // The two passwords are hashed separately, each into its own field.
    t->set_exchpwd(TradeMd5Hex(exchPwd));
    t->set_fundpwd(TradeMd5Hex(fundPwd));
    return SendRequest(Msg_ReqFundTransfer, req, req.mutable_head(), cb, nullptr);
}

// There is nothing to fill in: the request consists of the head that SendRequest writes, so the
// user id alone says whose funds are meant.
uint64_t tz_trade_api::FundQuery(MsgCallback cb) {
    TradeReqFundQuery req;
    return SendRequest(Msg_ReqFundQuery, req, req.mutable_head(), cb, nullptr);
}

uint64_t tz_trade_api::StorageQuery(MsgCallback cb) {
    TradeReqStorageQuery req;
    return SendRequest(Msg_ReqStorageQuery, req, req.mutable_head(), cb, nullptr);
}

uint64_t tz_trade_api::PositionQuery(MsgCallback cb) {
    TradeReqPositionQuery req;
    // The message id says PositionSplit although the request type does not; answers have to be
    // matched to this id.
    return SendRequest(Msg_ReqPositionSplitQuery, req, req.mutable_head(), cb, nullptr);
}

uint64_t tz_trade_api::FundDetailQuery(int pageSize, int page, std::string accessWay,
                                       MsgCallback cb) {
    TradeReqFundDetailQuery req;
    // This query is narrowed by accessWay instead of product filters, so the paging fields are set
    // here and not through FillDayQuery.
    auto* q = req.mutable_funddetailquery();
    q->set_paginalnum(static_cast<int64_t>(pageSize));
    q->set_currpage(static_cast<int64_t>(page));
    q->set_accessway(accessWay);
    return SendRequest(Msg_ReqFundDetailQuery, req, req.mutable_head(), cb, nullptr);
}

uint64_t tz_trade_api::FundDetailHisQuery(const std::string& startDate, const std::string& endDate,
                                          int pageSize, int page, std::string accessWay,
                                          MsgCallback cb) {
    TradeReqFundDetailHisQuery req;
    auto* q = req.mutable_funddetailhisquery();
    q->set_startdate(startDate);
    q->set_enddate(endDate);
    q->set_paginalnum(static_cast<int64_t>(pageSize));
    q->set_currpage(static_cast<int64_t>(page));
    q->set_accessway(accessWay);
    return SendRequest(Msg_ReqFundDetailHisQuery, req, req.mutable_head(), cb, nullptr);
}

// Unlike the other dated queries, this one sends no page size or page number.
uint64_t tz_trade_api::NoticeQuery(const std::string& startDate, const std::string& endDate,
                                   const std::string& bulletinId, const std::string& title,
                                   MsgCallback cb) {
    TradeReqNoticeQuery req;
    auto* q = req.mutable_noticequery();
    q->set_startdate(startDate);
    q->set_enddate(endDate);
    q->set_bulletinid(bulletinId);
    q->set_title(title);
    return SendRequest(Msg_ReqNoticeQuery, req, req.mutable_head(), cb, nullptr);
}

uint64_t tz_trade_api::RiskQuery(MsgCallback cb) {
    TradeReqRiskQuery req;
    return SendRequest(Msg_ReqRiskQuery, req, req.mutable_head(), cb, nullptr);
}

uint64_t tz_trade_api::ReqAccountInfoQuery(const std::string& acctNo, const std::string& certType,
                                           const std::string& certNum, MsgCallback cb) {
    TradeReqAcctNoInfoQuery req;
    auto* q = req.mutable_acctnoinfoquery();
    // The account asked about goes in the body and may differ from the session's user id, which
    // SendRequest puts in the head.
    q->set_acctno(acctNo);
    q->set_certtypeid(certType);
    q->set_certnum(certNum);
    return SendRequest(Msg_ReqAcctNoInfoQuery, req, req.mutable_head(), cb, nullptr);
}

uint64_t tz_trade_api::FundHistoryQuery(const std::string& startDate, const std::string& endDate,
                                        int pageSize, int page, MsgCallback cb) {
    TradeReqFundHisQuery req;
    // Dates and paging as in FundDetailHisQuery, but with no accessWay to narrow the result.
    auto* q = req.mutable_fundhisquery();
    q->set_startdate(startDate);
    q->set_enddate(endDate);
    q->set_paginalnum(static_cast<int64_t>(pageSize));
    q->set_currpage(static_cast<int64_t>(page));
    return SendRequest(Msg_ReqFundHisQuery, req, req.mutable_head(), cb, nullptr);
}
