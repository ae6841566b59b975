/*
 * Answers trading requests that arrive as protobuf envelopes with an encrypted body. OnFrame asks
 * m_faults whether and in what form to answer, Handle decrypts the request, runs it against the
 * sender's SimTradeAccount and encrypts the reply, and SendHostile then delays, damages or
 * withholds the finished reply if the form calls for it. A login binds a key and a token to the
 * sender in m_sessions; later requests must bring that token back. m_lock guards the accounts,
 * sessions, clock, price source and recorded requests, and FindKey, Now, Price, Handle and
 * RefuseInHead expect the caller to hold it.
 */
#include "SimTradeServer.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <thread>

#include <google/protobuf/unknown_field_set.h>

#include "SimMarketModel.h"
#include "SimTradeCrypto.h"
#include "common/SimFrame.h"
#include "msgid.pb.h"
#include "trade.pb.h"

using namespace tzproto;

namespace {
template <class T>
bool ParseAs(const std::string& plain, T* msg) {
    return msg->ParseFromString(plain);
}

// Echoes the user id and serial number of the request, so that the client can pair the reply with
// it. Code 0 means success.
void FillHead(const ReqHead& in, int64_t code, const std::string& text, RspHead* out) {
    out->set_huserid(in.huserid());
    out->set_hserialno(in.hserialno());
    out->set_hrspcode(code);
    out->set_hrspmsg(text);
}

// The records of one page: page numbers count from 1; a page size of 0 or less gives every record.
template <class T>
std::vector<const T*> Page(const std::vector<const T*>& all, int64_t size, int64_t page) {
    if (size <= 0) return all;
    if (page < 1) page = 1;
    std::vector<const T*> out;
    // Size 10 and page 3 give the indexes 20 to 29. A page past the end comes back empty, which is
    // not an error.
    for (int64_t i = (page - 1) * size; i < page * size && i < int64_t(all.size()); ++i)
        out.push_back(all[size_t(i)]);
    return out;
}

// Dates are yyyymmdd text, so comparing them as strings puts them in calendar order. Both ends are
// included, and an empty bound leaves that side open.
bool InRange(const std::string& date, const std::string& start, const std::string& end) {
    return (start.empty() || date >= start) && (end.empty() || date <= end);
}

// An empty wanted value means that the client set no filter.
bool Filter(const std::string& value, const std::string& wanted) {
    return wanted.empty() || value == wanted;
}

struct Notice {
    const char* id;
    const char* title;
    const char* content;
};
const Notice kNotices[] = {
    {"1", "交易时间提示", "延期合约夜盘交易时间为20:00至次日02:30。"},
    {"2", "保证金比例调整通知", "自下一交易日起黄金延期合约保证金比例调整为10%。"},
};

// R is the record type of the day query or of the history query: the two have the same setters but
// are separate protobuf types, hence the template. The order number and the local order number go
// through n, so that the number forms chosen in OnFrame reach both queries.
template <class R>
void FillOrder(const SimTradeAccount::OrderRec& o, R* r, const SimReplyNumbers& n) {
    r->set_orderno(n(o.orderNo));
    r->set_entrdate(o.date);
    r->set_entrtime(o.time);
    r->set_prodcode(o.prodCode);
    r->set_entramt(o.amount);
    r->set_entrprice(o.price);
    r->set_unmatchamt(o.unmatched);
    r->set_bs(o.bs);
    r->set_offsetflag(o.offsetFlag);
    r->set_entrstat(o.stat);
    r->set_canceltime(o.cancelTime);
    r->set_localorderno(n(o.localOrderNo));
    r->set_exchtype(o.exchType);
    r->set_marketid("SGE");
}

// Works like FillOrder for the two deal record types; here the match number goes through n as well
// as the two order numbers.
template <class R>
void FillMatch(const SimTradeAccount::MatchRec& m, R* r, const SimReplyNumbers& n) {
    r->set_exchdate(m.date);
    r->set_exchtime(m.time);
    r->set_matchno(n(m.matchNo));
    r->set_orderno(n(m.orderNo));
    r->set_prodcode(m.prodCode);
    r->set_matchprice(m.price);
    r->set_matchamount(m.amount);
    r->set_bs(m.bs);
    r->set_offsetflag(m.offsetFlag);
    r->set_deliflag("0");
    r->set_exchbal(m.exchBal);
    r->set_exchfare(m.fare);
    r->set_margin(m.margin);
    r->set_localorderno(n(m.localOrderNo));
    r->set_exchtype(m.exchType);
    r->set_marketid("SGE");
}

// The fixed seed makes the sequence of bytes repeat from run to run as long as the calls come in
// the same order. The generator has a mutex of its own because SendHostile calls this without
// holding m_lock.
std::string RandomBytes(size_t n) {
    static std::mt19937 gen(20240611);
    static std::mutex lock;
    std::lock_guard<std::mutex> g(lock);
    std::string out(n, '\0');
    for (auto& c : out) c = static_cast<char>(gen() & 0xff);
    return out;
}

// Bytes that are no message of any kind: field 1 with the wire type 7, which does not exist.
const std::string kNoMessage("\x0f\xff\xff\xff\x07\x01\x02", 7);

// The reply id a reply goes under in the form OtherMessageId: the answer of a request of the
// same family (an order's as a cancel's and back, orders as deals and back, funds as risk and
// back, positions as orders). Other replies keep their own.
int OtherReplyId(int id) {
    switch (id) {
        case Msg_RspOrder:
            return Msg_RspCancelOrder;
        case Msg_RspCancelOrder:
            return Msg_RspOrder;
        case Msg_RspOrderQuery:
            return Msg_RspMatchQuery;
        case Msg_RspMatchQuery:
            return Msg_RspOrderQuery;
        case Msg_RspFundQuery:
            return Msg_RspRiskQuery;
        case Msg_RspRiskQuery:
            return Msg_RspFundQuery;
        case Msg_RspPositionSplitQuery:
            return Msg_RspOrderQuery;
        default:
            return id;
    }
}

// The serialised reply with only the fields wanted: its head alone (keepHead), or everything
// but its head.
std::string KeepFields(const std::string& plain, bool keepHead) {
    // Parsing into an UnknownFieldSet needs no knowledge of the reply's type: fields are told
    // apart by number alone, and number 1 is the head in each of these messages.
    google::protobuf::UnknownFieldSet fields;
    if (!fields.ParseFromString(plain)) return plain;
    google::protobuf::UnknownFieldSet out;
    for (int i = 0; i < fields.field_count(); ++i)
        if ((fields.field(i).number() == 1) == keepHead) out.AddField(fields.field(i));
    std::string bytes;
    out.SerializeToString(&bytes);
    return bytes;
}

template <class R>
void FillTransfer(const SimTradeAccount::TransferRec& t, R* r) {
    r->set_exchdate(t.date);
    r->set_serialno(t.serialNo);
    r->set_accessway(t.accessWay);
    r->set_exchbal(t.amount);
    r->set_otermtype("pc");
    r->set_inaccountflag("1");
}
}  // namespace

SimTradeServer::SimTradeServer(std::shared_ptr<SimKeyStore> keys,
                               std::shared_ptr<SimMarketModel> model)
    : SimTcpServer("trade"), m_keys(std::move(keys)), m_model(std::move(model)) {
    // The host's clock is the default until SetClock puts another in its place.
    m_clock = [] { return std::time(nullptr); };
}

// Ends the waits of the fault settings first, so that Stop does not have to sit them out. Stop is
// called here and not left to the base class, because the members that OnFrame works with are gone
// once this destructor has finished.
SimTradeServer::~SimTradeServer() {
    m_faults.Interrupt();
    m_faults.Release(SimFaults::Mode::NoAnswer);
    Stop();
}

void SimTradeServer::AddAccount(const std::string& account, const std::string& password,
                                double cash) {
    std::lock_guard<std::mutex> g(m_lock);
    std::shared_ptr<SimMarketModel> model = m_model;
    // Adding an account under a name already in use replaces the old one together with its orders,
    // positions and funds. The lambda holds its own share of the model, so it does not depend on
    // the server's lifetime; without a model the contract size is 0.
    m_accounts[account] = std::make_unique<SimTradeAccount>(
        account, password, cash, [model](const std::string& prodCode) -> double {
            // The model knows contracts with a market suffix while the trade side uses the bare
            // code: "Au(T+D)" is looked up as "Au(T+D).SGE".
            return model ? model->LotUnits(prodCode + ".SGE") : 0;
        });
}

// The clock is called while m_lock is held, so it must not call back into a server method that
// takes the lock.
void SimTradeServer::SetClock(std::function<std::time_t()> clock) {
    std::lock_guard<std::mutex> g(m_lock);
    m_clock = std::move(clock);
}

// Takes precedence over the model's last price; an empty function brings the model back. Like the
// clock, it runs under m_lock and must not call methods that lock it.
void SimTradeServer::SetPrices(SimTradeAccount::PriceFn prices) {
    std::lock_guard<std::mutex> g(m_lock);
    m_prices = std::move(prices);
}

std::vector<SimTradeServer::Seen> SimTradeServer::SeenRequests() const {
    std::lock_guard<std::mutex> g(m_lock);
    // A copy made under the lock, so the caller can go through it while new requests keep coming
    // in.
    return m_seen;
}

void SimTradeServer::ClearSeen() {
    std::lock_guard<std::mutex> g(m_lock);
    m_seen.clear();
}

SimTradeAccount::Stamp SimTradeServer::Now() const {
    // The exchange's day and time are China time, whatever the host's zone.
    const std::time_t t = m_clock();
    return {SimSession::ChinaDate(t), SimSession::ChinaClock(t)};
}

double SimTradeServer::Price(const std::string& prodCode) const {
    // A source given through SetPrices wins even when it returns 0; the model is not asked as a
    // second choice.
    if (m_prices) return m_prices(prodCode);
    return m_model ? m_model->LastPrice(prodCode + ".SGE") : 0;
}

// Finds the key that opens the request's body and hands back the key with the decrypted text. The
// envelope does not say which key was used, so candidates are tried in turn. key and plain are
// written only on success.
bool SimTradeServer::FindKey(const BaseMsg& req, SimKeyPair* key, std::string* plain) {
    std::vector<SimKeyPair> candidates;
    auto s = m_sessions.find(req.head().sender());
    // A logged-in sender is held to the key bound at login. A login itself tries the whole store,
    // since the client may have fetched a new key since its last one, and so does a sender without
    // a session.
    if (s != m_sessions.end() && s->second.bound && req.head().msgid() != Msg_LoginReq)
        candidates.push_back(s->second.key);
    else
        candidates = m_keys->All();
    const std::string& body = req.body().msgdata();
    for (const auto& k : candidates) {
        std::string p;
        TradeReqFundQuery headOnly;  // every request starts with its ReqHead
        // A wrong key can by chance leave padding that looks right, so decryption alone proves
        // little. The text must also parse, and the user id inside must equal the sender named on
        // the unencrypted envelope.
        if (SimTradeCrypto::Decrypt(body, k.key, k.iv, &p) && headOnly.ParseFromString(p) &&
            headOnly.head().huserid() == req.head().sender()) {
            *key = k;
            *plain = p;
            return true;
        }
    }
    return false;
}

void SimTradeServer::OnFrame(const std::shared_ptr<SimConnection>& conn, const std::string& body) {
    SimFaults::Mode mode;
    // When this returns false the frame is dropped before it is parsed: no account is touched and
    // nothing is added to m_seen.
    if (!m_faults.BeforeAnswer(mode, [&](const std::string& raw) { SendFrame(conn, raw); })) return;
    BaseMsg req, reply;
    // An envelope that cannot be read gives no request id to answer to, so the connection is
    // closed.
    if (!req.ParseFromString(body)) {
        conn->Close();
        return;
    }
    using Form = SimFaults::Form;
    const Form form = m_faults.FormFor(req.head().msgid());
    // Closes before the request is carried out or recorded. CarryOutAndClose looks the same to the
    // client, but there Handle has already run and an order may stand.
    if (form == Form::CloseOnReceipt) {
        conn->Close();
        return;
    }
    // Refuses in the envelope's error field without decrypting the body or touching an account.
    // Such a request is not recorded in m_seen either.
    if (mode == SimFaults::Mode::Refuse) {
        reply.mutable_head()->set_reqid(ReplyId(req.head().reqid()));
        reply.mutable_head()->set_msgid(static_cast<EnumMsgID>(req.head().msgid() + 1));
        auto* e = reply.mutable_head()->mutable_error();
        e->set_code(kRefused);
        e->set_message("请求被拒绝");
        e->set_source("tradeserver");
    } else if (form == Form::Refuse9001 || form == Form::Refuse9002) {
        std::lock_guard<std::mutex> g(m_lock);
        if (!RefuseInHead(req, form == Form::Refuse9001, &reply)) return;
    } else {
        // The lock ends with this block, before anything is sent: a slow client then holds up
        // nobody else, and SendHostile can take the same non-recursive mutex again when it
        // rewrites a body.
        std::lock_guard<std::mutex> g(m_lock);
        SimReplyNumbers numbers;
        // ZeroNumbers puts "0" in place of the order and match numbers, EmptyNumbers an empty
        // string; the rest of the reply stays as it is.
        numbers.replace = form == Form::EmptyNumbers || form == Form::ZeroNumbers;
        numbers.with = form == Form::ZeroNumbers ? "0" : "";
        if (!Handle(req, &reply, numbers)) return;
    }
    // Overwrites the request id set while the reply was built, so ReplyId has the last word
    // whichever branch ran.
    reply.mutable_head()->set_reqid(ReplyId(req.head().reqid()));
    // These forms took effect while the reply was built, so what is sent here is a whole,
    // well-formed frame.
    if (form == Form::None || form == Form::Refuse9001 || form == Form::Refuse9002 ||
        form == Form::EmptyNumbers || form == Form::ZeroNumbers) {
        SendFrame(conn, reply.SerializePartialAsString());
        return;
    }
    SendHostile(conn, req, form, &reply);
}

// Builds a refusal that sits in the encrypted RspHead and not in the envelope's error, without
// carrying out the request. With text the code is kRefused and a message explains it; without, the
// code is kUnsupported and the message stays empty.
bool SimTradeServer::RefuseInHead(const BaseMsg& req, bool withText, BaseMsg* reply) {
    SimKeyPair key;
    std::string plain;
    const bool decrypted = FindKey(req, &key, &plain);
    m_seen.push_back({req, decrypted ? plain : std::string()});
    // Drops the oldest entry, so that the list keeps the latest kSeenLimit requests.
    if (m_seen.size() > kSeenLimit) m_seen.erase(m_seen.begin());
    auto* rh = reply->mutable_head();
    rh->set_reqid(req.head().reqid());
    rh->set_msgid(static_cast<EnumMsgID>(req.head().msgid() + 1));
    // Without a key there is nothing to encrypt the refusal with, so the answer is the same
    // envelope error that Handle gives for a body it cannot open.
    if (!decrypted) {
        rh->clear_msgid();
        auto* e = rh->mutable_error();
        e->set_code(kNotLoggedIn);
        e->set_message("无法解密请求，请重新获取密钥并登录");
        e->set_source("tradeserver");
        return true;
    }
    TradeReqFundQuery headOnly;  // every request starts with its ReqHead
    headOnly.ParsePartialFromString(plain);
    // Every reply starts with its RspHead: a reply of the head alone reads as any of them.
    TradeRspCancelOrder refusal;
    FillHead(headOnly.head(), withText ? kRefused : kUnsupported,
             withText ? "交易服务器拒绝了请求" : "", refusal.mutable_head());
    reply->mutable_body()->set_msgdata(
        SimTradeCrypto::Encrypt(refusal.SerializePartialAsString(), key.key, key.iv));
    return true;
}

// Sends the reply in the damaged form asked for, after the account has already acted on the
// request. Cases that return leave the connection open; cases that break fall through to the Close
// at the end. The caller must not hold m_lock, because rewrite takes it.
void SimTradeServer::SendHostile(const std::shared_ptr<SimConnection>& conn, const BaseMsg& req,
                                 SimFaults::Form form, BaseMsg* reply) {
    using Form = SimFaults::Form;
    // The reply body in the clear, for the forms that change what it holds.
    auto rewrite = [&](const std::function<std::string(const std::string&)>& change) {
        SimKeyPair key;
        std::string ignored;
        std::lock_guard<std::mutex> g(m_lock);
        // A reply that is only an envelope error has no body and stays as it is. The key is found
        // afresh from the request, since Handle does not pass it on.
        if (!reply->body().has_msgdata() || !FindKey(req, &key, &ignored)) return;
        std::string plain;
        if (!SimTradeCrypto::Decrypt(reply->body().msgdata(), key.key, key.iv, &plain)) return;
        reply->mutable_body()->set_msgdata(SimTradeCrypto::Encrypt(change(plain), key.key, key.iv));
    };
    // Taken before any case changes the reply, so the forms that play with the length prefix work
    // on the correct bytes.
    const std::string envelope = reply->SerializePartialAsString();
    const uint32_t size = static_cast<uint32_t>(envelope.size());
    switch (form) {
        // Sends nothing at all: the client sees a closed connection although the request was
        // carried out.
        case Form::CarryOutAndClose:
            break;
        case Form::Late:
            // Sleeps without m_lock, so other clients are still served meanwhile. The reply that
            // follows is intact.
            m_faults.SleepLate(m_faults.LateMs());
            SendFrame(conn, envelope);
            return;
        case Form::CutFrame:
            // The prefix promises the full size but only half follows before the close: for a
            // reply of 100 bytes, 100 is announced and 50 arrive.
            conn->Write(SimFrame::Prefix(size) + envelope.substr(0, size / 2), false);
            break;
        case Form::LengthHalf:
            // Here all the bytes arrive but half are announced: of 200 bytes a reader takes 100 as
            // the frame and meets the other 100 where it expects the next prefix.
            conn->Write(SimFrame::Prefix(size / 2) + envelope, false);
            break;
        case Form::LengthZero:
            conn->Write(SimFrame::Prefix(0) + envelope, false);
            break;
        case Form::LengthHuge:
            // The largest signed 32-bit number, 2147483647, announced in front of a reply of
            // ordinary size.
            conn->Write(SimFrame::Prefix(0x7fffffff) + envelope, false);
            break;
        case Form::RandomInFrame:
            // The frame itself is valid and as long as the real reply, so the fault shows only
            // when the envelope is parsed. An empty reply would leave nothing to randomise, hence
            // the 64.
            SendFrame(conn, RandomBytes(size ? size : 64));
            return;
        case Form::RandomNoPrefix:
            conn->Write(RandomBytes(size ? size : 64), false);
            break;
        case Form::RandomBase64Body: {
            static const char kAlphabet[] =
                "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
            std::string text;
            // 96 characters are valid Base64 and decode to 72 bytes. That is no multiple of the
            // 16-byte block, so a check like the one in SimTradeCrypto::Decrypt turns it down
            // before any key is used.
            for (unsigned char c : RandomBytes(96)) text += kAlphabet[c % 64];
            reply->mutable_body()->set_msgdata(text + "\n");
            SendFrame(conn, reply->SerializePartialAsString());
            return;
        }
        case Form::CipherCut: {
            const std::string& cipher = reply->body().msgdata();
            // A ciphertext of 32 bytes is 44 Base64 characters and a line feed, 45 in all; the 22
            // that are kept are no multiple of 4 and do not decode.
            reply->mutable_body()->set_msgdata(cipher.substr(0, cipher.size() / 2));
            SendFrame(conn, reply->SerializePartialAsString());
            return;
        }
        case Form::BodyNotParse:
            // The body is encrypted again with the right key, so decryption succeeds and the
            // failure comes only when the plain bytes are parsed. The next two forms are built the
            // same way.
            rewrite([](const std::string&) { return kNoMessage; });
            SendFrame(conn, reply->SerializePartialAsString());
            return;
        case Form::NoHead:
            rewrite([](const std::string& plain) { return KeepFields(plain, false); });
            SendFrame(conn, reply->SerializePartialAsString());
            return;
        case Form::NoRecord:
            rewrite([](const std::string& plain) { return KeepFields(plain, true); });
            SendFrame(conn, reply->SerializePartialAsString());
            return;
        case Form::RequestIdPlusOne:
            // Counts on from the id that OnFrame has already put through ReplyId.
            reply->mutable_head()->set_reqid(reply->head().reqid() + 1);
            SendFrame(conn, reply->SerializePartialAsString());
            return;
        case Form::OtherMessageId:
            // Envelope errors have had their message id cleared and keep it that way.
            if (reply->head().has_msgid())
                reply->mutable_head()->set_msgid(
                    static_cast<EnumMsgID>(OtherReplyId(reply->head().msgid())));
            SendFrame(conn, reply->SerializePartialAsString());
            return;
        case Form::ErrorCodeZero:
            // Puts an error with code 0 beside a complete, normal body. An error that is already
            // there keeps its own code.
            if (!reply->head().has_error()) {
                auto* e = reply->mutable_head()->mutable_error();
                e->set_code(0);
                e->set_message("交易服务器提示: 请求已处理");
                e->set_source("tradeserver");
            }
            SendFrame(conn, reply->SerializePartialAsString());
            return;
        default:
            SendFrame(conn, envelope);
            return;
    }
    // Reached only by the forms that left the switch with break.
    conn->Close();
}

// Carries out one request and fills in the reply. The order of the steps matters: the request is
// recorded, then the key, the account and the token are checked, and only then is the account
// touched. Every path returns true, failures included, since they too are answered. The caller
// holds m_lock.
bool SimTradeServer::Handle(const BaseMsg& req, BaseMsg* reply, const SimReplyNumbers& numbers) {
    const auto& head = req.head();
    const int id = head.msgid();
    auto* rh = reply->mutable_head();
    rh->set_reqid(head.reqid());
    // The id of a reply is that of its request plus one.
    rh->set_msgid(static_cast<EnumMsgID>(id + 1));
    // For failures outside the business of an account: the envelope carries the error, without
    // message id or body. Refusals by the account, such as a rejected order, travel in the
    // encrypted RspHead and keep the message id.
    auto fail = [&](int64_t code, const char* text) {
        rh->clear_msgid();
        auto* e = rh->mutable_error();
        e->set_code(code);
        e->set_message(text);
        e->set_source("tradeserver");
        return true;
    };
    // Set once, on the first request handled. It then serves as the previous trading day at login,
    // the date of the notices and the opening date of the account.
    if (m_firstDay.empty()) m_firstDay = Now().date;

    SimKeyPair key;
    std::string plain;
    bool decrypted = FindKey(req, &key, &plain);
    // Recorded before the checks, so refused requests are listed too; one that could not be
    // decrypted has an empty text.
    m_seen.push_back({req, decrypted ? plain : std::string()});
    if (m_seen.size() > kSeenLimit) m_seen.erase(m_seen.begin());
    if (!decrypted) return fail(kNotLoggedIn, "无法解密请求，请重新获取密钥并登录");

    auto acctIt = m_accounts.find(head.sender());
    if (acctIt == m_accounts.end()) {
        // Only a login may go on without an account, and it ends in the same answer as a wrong
        // password. The other branch can therefore use acctIt without testing it again.
        if (id != Msg_LoginReq) return fail(kNotLoggedIn, "用户未登录");
    }
    // Read once, so everything this request records bears the same date and time.
    const auto now = Now();
    auto prices = [this](const std::string& code) { return Price(code); };
    std::string text;
    // Points at one of the replies below. They are declared out here and not inside the cases
    // because they must still exist when the body is serialised at the end; each case that does
    // not return has to set it.
    google::protobuf::Message* out = nullptr;

    // Replies of every kind; the one built is serialised into the body.
    TradeRspLogin login;
    TradeRspUpExchPwd upExch;
    TradeRspUpFundPwd upFund;
    TradeRspOrder order;
    TradeRspCancelOrder cancel;
    TradeRspOrderQuery orderQ;
    TradeRspOrderHisQuery orderHisQ;
    TradeRspMatchQuery matchQ;
    TradeRspMatchHisQuery matchHisQ;
    TradeRspFundTransfer transfer;
    TradeRspFundQuery fundQ;
    TradeRspStorageQuery storageQ;
    TradeRspPositionSplitQuery posQ;
    TradeRspFundDetailQuery detailQ;
    TradeRspFundDetailHisQuery detailHisQ;
    TradeRspNoticeQuery noticeQ;
    TradeRspRiskQuery riskQ;
    TradeRspAcctNoInfoQuery acctQ;
    TradeRspFundHisQuery fundHisQ;

    if (id == Msg_LoginReq) {
        TradeReqLogin r;
        if (!ParseAs(plain, &r)) return fail(kUnsupported, "请求无法解析");
        bool ok =
            acctIt != m_accounts.end() && acctIt->second->PasswordMatches(r.login().userpwd());
        FillHead(r.head(), ok ? 0 : 1001, ok ? "登录成功" : "用户名或密码错误",
                 login.mutable_head());
        auto* l = login.mutable_login();
        if (ok) {
            // A new login overwrites the key and the token, which ends an earlier session of the
            // same account: its next request fails the token check.
            Session& s = m_sessions[head.sender()];
            s.key = key;
            s.bound = true;
            s.token = SimTradeCrypto::RandomText(32);
            // The token leaves encrypted under the key that opened the login. The client returns
            // it in the envelope head, encrypted again, and the check below compares the decrypted
            // texts.
            rh->set_token(SimTradeCrypto::Encrypt(s.token, key.key, key.iv));
            l->set_username("模拟账户" + head.sender());
            l->set_accttype("1");
            l->set_memberid("0001");
            l->set_membername("本地模拟会员");
            l->set_branchid("00");
            l->set_branchname("本地");
            l->set_msysstat("1");
            l->set_bsysstat("1");
            l->set_exchdate(now.date);
            l->set_sysdate(now.date);
            l->set_exchtime(now.time);
            l->set_lastexchdate(m_firstDay);
            l->set_account(head.sender());
        }
        out = &login;
    } else {
        auto s = m_sessions.find(head.sender());
        std::string token;
        // Three things must hold: the sender has logged in, the token decrypts under the key that
        // opened the body, and it is the one issued by the latest login.
        if (s == m_sessions.end() ||
            !SimTradeCrypto::Decrypt(head.token(), key.key, key.iv, &token) ||
            token != s->second.token)
            return fail(kNotLoggedIn, "用户未登录或已在别处登录");
        SimTradeAccount& a = *acctIt->second;
        // Waiting orders are matched before the request is looked at, so a query already shows the
        // new fills and a cancel meets the order in its current state.
        a.MatchPending(prices, now);
        // The head has the same place in each request type, so one type is enough to read it for
        // all the replies below.
        TradeReqFundQuery headOnly;
        headOnly.ParseFromString(plain);
        const ReqHead& qh = headOnly.head();
        switch (id) {
            case Msg_ReqUpExchPwd: {
                TradeReqUpExchPwd r;
                ParseAs(plain, &r);
                int64_t c =
                    a.ChangeExchPwd(r.upexchpwd().oldexchpwd(), r.upexchpwd().exchpwd(), &text);
                FillHead(qh, c, text, upExch.mutable_head());
                out = &upExch;
                break;
            }
            case Msg_ReqUpFundPwd: {
                TradeReqUpFundPwd r;
                ParseAs(plain, &r);
                int64_t c =
                    a.ChangeFundPwd(r.upfundpwd().oldfundpwd(), r.upfundpwd().fundpwd(), &text);
                FillHead(qh, c, text, upFund.mutable_head());
                out = &upFund;
                break;
            }
            case Msg_ReqOrder: {
                TradeReqOrder r;
                if (!ParseAs(plain, &r)) return fail(kUnsupported, "请求无法解析");
                std::string localNo;
                const auto& o = r.order();
                // The price step is checked first. Only a price that passes reaches the account,
                // so an order refused here leaves no trace in it.
                int64_t c = OffTick(o.prodcode(), o.entrprice(), &text);
                if (c == 0)
                    c = a.Place(o.prodcode(), o.bs(), o.offsetflag(), o.entrprice(), o.entramount(),
                                prices, now, &localNo, &text);
                FillHead(qh, c, text, order.mutable_head());
                // A refusal is the head alone: the record is that of an accepted order.
                if (c == 0) order.mutable_order()->set_localorderno(numbers(localNo));
                out = &order;
                break;
            }
            case Msg_ReqCancelOrder: {
                TradeReqCancelOrder r;
                ParseAs(plain, &r);
                int64_t c =
                    a.Cancel(r.cancelorder().prodcode(), r.cancelorder().orderno(), now, &text);
                FillHead(qh, c, text, cancel.mutable_head());
                out = &cancel;
                break;
            }
            case Msg_ReqOrderQuery:
            case Msg_ReqOrderHisQuery: {
                // Both queries share the code. The day query keeps today as its range, while the
                // history query takes both bounds from the client, where an empty one means no
                // limit.
                bool his = id == Msg_ReqOrderHisQuery;
                TradeReqOrderQuery d;
                TradeReqOrderHisQuery h;
                std::string start = now.date, end = now.date, prod, exch, offset;
                int64_t size = 0, page = 1;
                if (his) {
                    ParseAs(plain, &h);
                    const auto& q = h.orderhisquery();
                    start = q.startdate(), end = q.enddate(), size = q.paginalnum(),
                    page = q.currpage(), prod = q.prodcode(), exch = q.exchtype(),
                    offset = q.offsetflag();
                } else {
                    ParseAs(plain, &d);
                    const auto& q = d.orderquery();
                    size = q.paginalnum(), page = q.currpage(), prod = q.prodcode(),
                    exch = q.exchtype(), offset = q.offsetflag();
                }
                // Pointers into the account's own list: they stay good because m_lock is held and
                // no order is added before the reply is filled.
                std::vector<const SimTradeAccount::OrderRec*> all;
                for (const auto& o : a.Orders())
                    if (InRange(o.date, start, end) && Filter(o.prodCode, prod) &&
                        Filter(o.exchType, exch) && Filter(o.offsetFlag, offset))
                        all.push_back(&o);
                // Paging comes after filtering, so page numbers count only the records that match.
                for (const auto* o : Page(all, size, page)) {
                    if (his)
                        FillOrder(*o, orderHisQ.add_orderhisquery(), numbers);
                    else
                        FillOrder(*o, orderQ.add_orderquery(), numbers);
                }
                FillHead(qh, 0, "查询成功", his ? orderHisQ.mutable_head() : orderQ.mutable_head());
                // The two arms have different types, so one is cast to the common base class and
                // the other then converts to it.
                out = his ? static_cast<google::protobuf::Message*>(&orderHisQ) : &orderQ;
                break;
            }
            case Msg_ReqMatchQuery:
            case Msg_ReqMatchHisQuery: {
                // Follows the order query step by step, on the list of deals.
                bool his = id == Msg_ReqMatchHisQuery;
                TradeReqMatchQuery d;
                TradeReqMatchHisQuery h;
                std::string start = now.date, end = now.date, prod, exch, offset;
                int64_t size = 0, page = 1;
                if (his) {
                    ParseAs(plain, &h);
                    const auto& q = h.matchhisquery();
                    start = q.startdate(), end = q.enddate(), size = q.paginalnum(),
                    page = q.currpage(), prod = q.prodcode(), exch = q.exchtype(),
                    offset = q.offsetflag();
                } else {
                    ParseAs(plain, &d);
                    const auto& q = d.matchquery();
                    size = q.paginalnum(), page = q.currpage(), prod = q.prodcode(),
                    exch = q.exchtype(), offset = q.offsetflag();
                }
                std::vector<const SimTradeAccount::MatchRec*> all;
                for (const auto& m : a.Matches())
                    if (InRange(m.date, start, end) && Filter(m.prodCode, prod) &&
                        Filter(m.exchType, exch) && Filter(m.offsetFlag, offset))
                        all.push_back(&m);
                for (const auto* m : Page(all, size, page)) {
                    if (his)
                        FillMatch(*m, matchHisQ.add_matchhisquery(), numbers);
                    else
                        FillMatch(*m, matchQ.add_matchquery(), numbers);
                }
                FillHead(qh, 0, "查询成功", his ? matchHisQ.mutable_head() : matchQ.mutable_head());
                out = his ? static_cast<google::protobuf::Message*>(&matchHisQ) : &matchQ;
                break;
            }
            case Msg_ReqFundTransfer: {
                TradeReqFundTransfer r;
                ParseAs(plain, &r);
                const auto& t = r.fundtransfer();
                int64_t c = a.Transfer(t.accessway(), t.exchbal(), t.exchpwd(), t.fundpwd(), prices,
                                       now, &text);
                FillHead(qh, c, text, transfer.mutable_head());
                out = &transfer;
                break;
            }
            case Msg_ReqFundQuery: {
                // Worked out from the prices of this moment, so two queries without a trade
                // between them can differ.
                auto f = a.Funds(prices);
                auto* r = fundQ.add_fundquery();
                r->set_currencyid("1");
                r->set_currbal(f.bal);
                r->set_currcanuse(f.canUse);
                r->set_currcanget(f.canGet);
                r->set_exchfrozbal(f.frozen);
                r->set_posimargin(f.posiMargin);
                r->set_stormargin(0);
                r->set_exchfare(f.fare);
                r->set_floatsurplus(f.floating);
                FillHead(qh, 0, "查询成功", fundQ.mutable_head());
                out = &fundQ;
                break;
            }
            case Msg_ReqStorageQuery:
                // The paper account holds no physical metal.
                FillHead(qh, 0, "查询成功", storageQ.mutable_head());
                out = &storageQ;
                break;
            case Msg_ReqPositionSplitQuery: {
                for (const auto& [k, p] : a.Positions()) {
                    // A position closed out today has amount 0 but is still listed for its dayCov;
                    // without closes today it is left out.
                    if (p.amount == 0 && p.dayCov == 0) continue;
                    auto* r = posQ.add_positionquery();
                    r->set_prodcode(k.first);
                    r->set_longorshort(k.second ? "long" : "short");
                    r->set_amt(p.amount);
                    // Lots already promised to waiting close orders cannot be closed again. A long
                    // side is closed by selling, hence the comparison of "s" with k.second: 5 lots
                    // long with 2 unfilled in a waiting sell to close leave 3 usable.
                    int64_t waiting = 0;
                    for (const auto& o : a.Orders())
                        if (o.prodCode == k.first && o.offsetFlag == "1" &&
                            (o.bs == "s") == k.second && (o.stat == "o" || o.stat == "p"))
                            waiting += o.unmatched;
                    r->set_canuse(p.amount - waiting);
                    r->set_dayopen(p.dayOpen);
                    r->set_daycov(p.dayCov);
                    r->set_openprice(p.openPrice);
                    r->set_posiprice(p.openPrice);
                    r->set_margin(p.margin);
                    // The model's previous close stands in for the settlement price, or 0 when
                    // there is no model.
                    r->set_lastsettleprice(m_model ? m_model->PreClose(k.first + ".SGE") : 0);
                }
                FillHead(qh, 0, "查询成功", posQ.mutable_head());
                out = &posQ;
                break;
            }
            case Msg_ReqFundDetailQuery:
            case Msg_ReqFundDetailHisQuery: {
                // The same split into today and a free range as for orders; the only filter here
                // is the access way.
                bool his = id == Msg_ReqFundDetailHisQuery;
                std::string start = now.date, end = now.date, way;
                int64_t size = 0, page = 1;
                if (his) {
                    TradeReqFundDetailHisQuery h;
                    ParseAs(plain, &h);
                    const auto& q = h.funddetailhisquery();
                    start = q.startdate(), end = q.enddate(), size = q.paginalnum(),
                    page = q.currpage(), way = q.accessway();
                } else {
                    TradeReqFundDetailQuery d;
                    ParseAs(plain, &d);
                    const auto& q = d.funddetailquery();
                    size = q.paginalnum(), page = q.currpage(), way = q.accessway();
                }
                std::vector<const SimTradeAccount::TransferRec*> all;
                for (const auto& t : a.Transfers())
                    if (InRange(t.date, start, end) && Filter(t.accessWay, way)) all.push_back(&t);
                for (const auto* t : Page(all, size, page)) {
                    if (his)
                        FillTransfer(*t, detailHisQ.add_funddetailhisquery());
                    else
                        FillTransfer(*t, detailQ.add_funddetailquery());
                }
                FillHead(qh, 0, "查询成功",
                         his ? detailHisQ.mutable_head() : detailQ.mutable_head());
                out = his ? static_cast<google::protobuf::Message*>(&detailHisQ) : &detailQ;
                break;
            }
            case Msg_ReqNoticeQuery: {
                TradeReqNoticeQuery r;
                ParseAs(plain, &r);
                const auto& q = r.noticequery();
                for (const auto& n : kNotices) {
                    // All notices carry the date m_firstDay, so the range admits either all of
                    // them or none.
                    if (!InRange(m_firstDay, q.startdate(), q.enddate())) continue;
                    // The id has to match exactly, while a part of the title is enough.
                    if (!q.bulletinid().empty() && q.bulletinid() != n.id) continue;
                    if (!q.title().empty() &&
                        std::string(n.title).find(q.title()) == std::string::npos)
                        continue;
                    auto* o = noticeQ.add_noticequery();
                    o->set_bulletinid(n.id);
                    o->set_title(n.title);
                    o->set_content(n.content);
                    o->set_pdate(m_firstDay);
                }
                FillHead(qh, 0, "查询成功", noticeQ.mutable_head());
                out = &noticeQ;
                break;
            }
            case Msg_ReqRiskQuery: {
                auto f = a.Funds(prices);
                // Risk is the position margin as a share of the balance with floating profit and
                // loss included. A margin of 9000 on an equity of 10000 gives "0.9000" and grade
                // 2; the grade changes only above 0.8. Testing for positive equity first avoids a
                // division by zero.
                double equity = f.bal + f.floating;
                char degree[32];
                std::snprintf(degree, sizeof degree, "%.4f",
                              equity > 0 ? f.posiMargin / equity : 0.0);
                auto* r = riskQ.add_riskquery();
                r->set_riskdegree(degree);
                r->set_riskgrade(equity > 0 && f.posiMargin / equity > 0.8 ? "2" : "1");
                r->set_debtcall(0);
                r->set_riskgrademsg(equity > 0 && f.posiMargin / equity > 0.8 ? "风险较高"
                                                                              : "正常");
                FillHead(qh, 0, "查询成功", riskQ.mutable_head());
                out = &riskQ;
                break;
            }
            case Msg_ReqAcctNoInfoQuery: {
                auto* r = acctQ.add_acctnoinfoquery();
                r->set_acctno(a.Account());
                r->set_bkacctno("6222000000000000");
                r->set_custname("模拟账户" + a.Account());
                r->set_certtypeid("1");
                r->set_certnum("000000000000000000");
                r->set_branchid("00");
                r->set_gradeid("1");
                r->set_acctstat("1");
                r->set_odate(m_firstDay);
                FillHead(qh, 0, "查询成功", acctQ.mutable_head());
                out = &acctQ;
                break;
            }
            case Msg_ReqFundHisQuery: {
                // Taken before the days are read so that today is in the answer; the snapshot
                // after the switch would come too late for this reply.
                a.Snapshot(prices, now);
                TradeReqFundHisQuery r;
                ParseAs(plain, &r);
                const auto& q = r.fundhisquery();
                std::vector<const std::pair<const std::string, SimTradeAccount::FundsView>*> all;
                // The map is sorted by its yyyymmdd key, so the days come out, and are paged, from
                // oldest to newest.
                for (const auto& day : a.Days())
                    if (InRange(day.first, q.startdate(), q.enddate())) all.push_back(&day);
                for (const auto* day : Page(all, q.paginalnum(), q.currpage())) {
                    auto* o = fundHisQ.add_fundhisquery();
                    o->set_exchdate(day->first);
                    o->set_currbal(day->second.bal);
                    o->set_currcanuse(day->second.canUse);
                    o->set_currcanget(day->second.canGet);
                    o->set_realmargin(day->second.posiMargin);
                    o->set_realexchfare(day->second.fare);
                    o->set_floatsurplus(day->second.floating);
                }
                FillHead(qh, 0, "查询成功", fundHisQ.mutable_head());
                out = &fundHisQ;
                break;
            }
            default:
                return fail(kUnsupported, "不支持的请求");
        }
        // Brings today's record up to date with whatever the request changed. Logins and requests
        // ended by fail do not get here.
        a.Snapshot(prices, now);
    }
    // Encrypted with the key that opened the request, so the client can read the reply with the
    // key it has just used.
    reply->mutable_body()->set_msgdata(
        SimTradeCrypto::Encrypt(out->SerializePartialAsString(), key.key, key.iv));
    return true;
}

// Tells whether a price lies off the contract's price steps: 0 if it is on one or cannot be
// judged, otherwise 3003 with a text that names the step and the price.
int64_t SimTradeServer::OffTick(const std::string& prodCode, double price, std::string* text) {
    const double tick = m_model ? m_model->Tick(prodCode + ".SGE") : 0;
    // With no known step, or a price that is not a positive finite number, there is nothing to
    // measure, and the order goes on to Place. The negated comparisons also catch NaN.
    if (!(tick > 0) || !std::isfinite(price) || !(price > 0)) return 0;
    const double steps = price / tick;
    // Decimal prices are rarely exact in binary, so the quotient may miss a whole number by a
    // hair. With a step of 0.01, 500.03 gives about 50003 and passes, while 500.035 gives 50003.5
    // and is refused.
    if (std::fabs(steps - std::round(steps)) <= 1e-6) return 0;
    // Finds how many decimals the step needs in the message: 0.01 becomes whole after multiplying
    // by 100, so it prints with 2. The limit of 6 ends the loop for a step that never becomes
    // whole.
    int decimals = 0;
    while (decimals < 6 && std::fabs(tick * std::pow(10.0, decimals) -
                                     std::round(tick * std::pow(10.0, decimals))) > 1e-9)
        ++decimals;
    char buf[128];
    std::snprintf(buf, sizeof buf, "委托价格不是最小变动价位 %.*f 的整数倍: %.10g", decimals, tick,
                  price);
    *text = buf;
    return 3003;
}
