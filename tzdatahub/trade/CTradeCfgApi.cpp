/*
 * Builds configuration requests as protobuf messages and sends them through one CConfigCenter
 * connection object. A request method fills a local message, picks the user id and token it goes
 * out under, and calls Send, which returns the serial. Settings, warnings, contracts and the watch
 * list use the stored quote user id; bracket requests use the trade user id or credentials given
 * by the caller. g_instanceLock guards the singleton pointer and m_lock guards the identity
 * strings, and neither is held by the request methods while Send runs.
 */
#include "trade/CTradeCfgApi.h"

#include <chrono>
#include <ctime>

#include "CLog.h"
#include "DataHubLog.h"
#include "TzCfg.h"
#include "TzGlobal.h"
#include "TzGlobalKey.h"
#include "proto/ConfigText.h"
#include "trade/CConfigCenter.h"
#include "trade/CTradeAddress.h"

using namespace tzproto;

// Null is a constant initializer, so the pointer is valid before any dynamic initialization runs,
// and GetInstance may be called that early. Nothing here frees the object at exit unless
// DestoryInstance is called.
CTradeCfgApi* CTradeCfgApi::m_pInstance = nullptr;

namespace {
// Guards m_pInstance only; the strings inside the object have their own lock.
std::mutex g_instanceLock;

// Works from a time_t, so two calls within the same second give the same text.
std::string NowText() {
    return ConfigText::LocalTimeText(std::time(nullptr));
}
// Reads the system clock, which can be set back, so later calls are not certain to give larger
// values.
int64_t NowMillis() {
    return ConfigText::LocalWallClockMillis(std::chrono::system_clock::now());
}
}  // namespace

// The test and the construction share one lock, so threads racing on the first call get the same
// object. The constructor runs with the lock held: nothing it calls may come back to GetInstance,
// because std::mutex is not recursive and the thread would block on itself.
CTradeCfgApi* CTradeCfgApi::GetInstance() {
    std::lock_guard<std::mutex> g(g_instanceLock);
    if (!m_pInstance) m_pInstance = new CTradeCfgApi(MsgCallback());
    return m_pInstance;
}

// Pointers obtained earlier from GetInstance are dead after this call. A second call finds null,
// and deleting null does nothing.
void CTradeCfgApi::DestoryInstance() {
    CTradeCfgApi* gone = nullptr;
    {
        // Only the pointer swap happens under the lock. The destructor runs after it is released,
        // so a slow shutdown does not hold up GetInstance, and a call arriving meanwhile builds a
        // new object instead of receiving the dying one.
        std::lock_guard<std::mutex> g(g_instanceLock);
        gone = m_pInstance;
        m_pInstance = nullptr;
    }
    delete gone;
}

// The callback parameter is unnamed and ignored. The strings are written without m_lock because no
// other thread can see the object until the constructor has returned.
CTradeCfgApi::CTradeCfgApi(MsgCallback) {
    TUserInfo user;
    TzCfg cfg;
    // If no user record can be read, the id and token stay empty until SetQuoteUserId and SetToken
    // supply them.
    if (cfg.GetUserInfo(user)) {
        m_quoteUserId = user.id;
        m_token = user.token;
    }
    CTradeAddress address(TzGlobal::GetInstance()->GetStr(GlobalKeyIpAddrConfig()));
    // Host, port and delay are read once, here. A changed address takes effect only when
    // DestoryInstance has run and a new object is built.
    m_impl = new CConfigCenter(address.Host(), address.Port(), cfg.GetTradeCfgDelay());
}

// Private, so DestoryInstance is the way to get here. The delete belongs in this file, where
// CConfigCenter is a complete type; the header only forward-declares it.
CTradeCfgApi::~CTradeCfgApi() {
    delete m_impl;
}

// Affects requests built from now on; one already handed to Send went out with the earlier id.
void CTradeCfgApi::SetQuoteUserId(const std::string& userId) {
    std::lock_guard<std::mutex> g(m_lock);
    m_quoteUserId = userId;
}

void CTradeCfgApi::SetToken(const std::string& token) {
    std::lock_guard<std::mutex> g(m_lock);
    m_token = token;
}

void CTradeCfgApi::SetTraderId(const std::string& traderId) {
    std::lock_guard<std::mutex> g(m_lock);
    m_traderId = traderId;
}

std::string CTradeCfgApi::GetQuoteUserId() const {
    return QuoteUserId();
}

// Returns a copy made under the lock, so the caller can use it after the lock is gone while
// another thread sets a new id. Returning a reference would lose that protection.
std::string CTradeCfgApi::QuoteUserId() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_quoteUserId;
}

std::string CTradeCfgApi::Token() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_token;
}

// Asks TzCfg anew at each call and keeps nothing in this object, so there is no setter to call
// when the trade user changes and no lock to take.
std::string CTradeCfgApi::TradeUserId() {
    TradeUserInfo info;
    TzCfg().GetTradeUserInfo(info);
    return info.UserId;
}

// Gives false when there is no connection object, without calling it.
bool CTradeCfgApi::DelCallback(uint64_t serial) {
    return m_impl && m_impl->DelCallback(serial);
}

// Runs after the request has been handed over, so it only reports and cannot stop it. The format
// must take a %llu and then a %s, in that order.
void CTradeCfgApi::LogSuspicious(const char* format, uint64_t serial, const std::string& userId) {
    // Stays silent only when both values look normal: serial 7 with user "u1" returns here, while
    // serial 7 with an empty user, or serial 0 with "u1", is logged.
    if (serial != 0 && !userId.empty()) return;
    tz_log::CLog::GetInstance().OutputA(tz_log::info, kDataHubLogCategory, format,
                                        static_cast<unsigned long long>(serial), userId);
}

uint64_t CTradeCfgApi::TradeReqBaseConfigSet(bool isShowFundsColumn, bool isOrdersConfirm,
                                             bool isFastPcFsConfirm, bool isOrderRemoveConfirm,
                                             bool isOrderAllRemoveConfirm, bool isAutoBrackets,
                                             MsgCallback cb) {
    // The namespace must be spelled out: inside this class the bare name finds the member function
    // of the same name, not the message type, in spite of the using directive.
    tzproto::TradeReqBaseConfigSet req;
    auto* s = req.mutable_baseconfigset();
    s->set_isshowfundscolumn(isShowFundsColumn);
    s->set_isordersconfirm(isOrdersConfirm);
    s->set_isfastpcfsconfirm(isFastPcFsConfirm);
    s->set_isorderremoveconfirm(isOrderRemoveConfirm);
    s->set_isorderallremoveconfirm(isOrderAllRemoveConfirm);
    s->set_isautobrackets(isAutoBrackets);
    s->set_actiontime(NowText());
    // mutable_head() creates the head inside req and gives Send a writable pointer to it, so the
    // head belongs to the local message and lives only as long as req. The id and token are
    // copies, with m_lock already released.
    return m_impl->Send(QuoteUserId(), Token(), Config_ReqTradeBaseConfigSet, req,
                        req.mutable_head(), std::move(cb));
}

uint64_t CTradeCfgApi::TradeReqBaseConfigGet(MsgCallback cb) {
    tzproto::TradeReqBaseConfigGet req;
    return m_impl->Send(QuoteUserId(), Token(), Config_ReqTradeBaseConfigGet, req,
                        req.mutable_head(), std::move(cb));
}

// Sends a list holding exactly one record, under the same message id as the vector form below.
uint64_t CTradeCfgApi::TradeReqGoldPriceWarningSet(
    const std::string& ContractCode, double Scores, WarnMethodEnum WarnMethod,
    GoldPriceWarningSetEnum ActionEnum, bool isShow, double CurrentPrice,
    const std::string& Direction, bool WarningFlag, double OpenPrice, const std::string& idNum,
    bool subIsActive, const std::string& marketCode, MsgCallback cb) {
    tzproto::TradeReqGoldPriceWarningSet req;
    auto* r = req.add_goldpricewarningset();
    r->set_contractcode(ContractCode);
    r->set_scores(Scores);
    r->set_warnmethod(WarnMethod);
    // This actiontime is milliseconds written as decimal digits, for example 1700000000000 becomes
    // "1700000000000", unlike the NowText() form that the base settings use under the same field
    // name.
    r->set_actiontime(std::to_string(static_cast<unsigned long long>(NowMillis())));
    r->set_actionenum(ActionEnum);
    r->set_isshow(isShow);
    r->set_currentprice(CurrentPrice);
    r->set_direction(Direction);
    r->set_warningflag(WarningFlag);
    r->set_openprice(OpenPrice);
    r->set_idnum(idNum);
    r->set_subisactive(subIsActive);
    r->set_marketcode(marketCode);
    return m_impl->Send(QuoteUserId(), Token(), Config_ReqTradeReqGoldPriceWarningSet, req,
                        req.mutable_head(), std::move(cb));
}

// Records are copied as they are and no time is stamped, so the caller must have filled
// actiontime. An empty list still sends a request, with no records in it.
uint64_t CTradeCfgApi::TradeReqGoldPriceWarningSet(
    const std::vector<TradeReqGoldPriceWarningSet_ReqGoldPriceWarningSet>& list, MsgCallback cb) {
    tzproto::TradeReqGoldPriceWarningSet req;
    for (const auto& r : list) *req.add_goldpricewarningset() = r;
    return m_impl->Send(QuoteUserId(), Token(), Config_ReqTradeReqGoldPriceWarningSet, req,
                        req.mutable_head(), std::move(cb));
}

uint64_t CTradeCfgApi::TradeReqGoldPriceWarningGet(MsgCallback cb) {
    tzproto::TradeReqGoldPriceWarningGet req;
    // One copy serves both the request and the log line, so the logged id is the one that was sent
    // even if SetQuoteUserId runs in between.
    std::string user = QuoteUserId();
    uint64_t serial = m_impl->Send(user, Token(), Config_ReqTradeReqGoldPriceWarningGet, req,
                                   req.mutable_head(), std::move(cb));
    LogSuspicious("CTradeCfgApi错误请求预警信息 reqid =%llu,useId=%s", serial, user);
    return serial;
}

uint64_t CTradeCfgApi::TradeReqGoldPriceWarningDelete(const std::string& ContractCode,
                                                      const std::string& idNum, MsgCallback cb) {
    tzproto::TradeReqGoldPriceWarningDelete req;
    auto* r = req.add_goldpricewarningdelete();
    r->set_contractcode(ContractCode);
    r->set_idnum(idNum);
    return m_impl->Send(QuoteUserId(), Token(), Config_ReqTradeReqGoldPriceWarningDelete, req,
                        req.mutable_head(), std::move(cb));
}

// Deletes by list, despite the name: the message and its id are those of the single delete, with
// one entry per item. An empty list sends a request without entries.
uint64_t CTradeCfgApi::TradeReqGoldPriceWarningDeleteAll(
    const std::vector<TradeReqGoldPriceWarningDelete_ReqGoldPriceWarningDelete>& list,
    MsgCallback cb) {
    tzproto::TradeReqGoldPriceWarningDelete req;
    for (const auto& r : list) *req.add_goldpricewarningdelete() = r;
    return m_impl->Send(QuoteUserId(), Token(), Config_ReqTradeReqGoldPriceWarningDelete, req,
                        req.mutable_head(), std::move(cb));
}

uint64_t CTradeCfgApi::TradeReqWarningResultGet(MsgCallback cb) {
    tzproto::TradeReqWarningResultGet req;
    return m_impl->Send(QuoteUserId(), Token(), Config_ReqTradeReqWarningResultGet, req,
                        req.mutable_head(), std::move(cb));
}

uint64_t CTradeCfgApi::TradeReqWarningResultClearAll(MsgCallback cb) {
    tzproto::TradeReqWarningResultClearAll req;
    return m_impl->Send(QuoteUserId(), Token(), Config_ReqTradeReqWarningResultClearAll, req,
                        req.mutable_head(), std::move(cb));
}

// Goes out under the trade user id, but with the same stored token as the quote requests.
uint64_t CTradeCfgApi::TradeReqBracketsOrderSet(
    const std::string& ContractCode, const std::string& OrderId, double OnEventPrice,
    double OrderPrice, BracketSetEnum bracketSet, int64_t CountNumber,
    BracketFlagSetEnum bracketFlagSetEnum, const std::string& idNum,
    BracketActionSetEnum bracketActionSetEnum, MsgCallback cb) {
    tzproto::TradeReqBracketsOrderSet req;
    auto* r = req.add_bracketsset();
    r->set_contractcode(ContractCode);
    r->set_orderid(OrderId);
    r->set_oneventprice(OnEventPrice);
    r->set_orderprice(OrderPrice);
    r->set_bracketsetenum(bracketSet);
    r->set_countnumber(CountNumber);
    r->set_bracketflagsetenum(bracketFlagSetEnum);
    r->set_idnum(idNum);
    r->set_bracketactionsetenum(bracketActionSetEnum);
    // Records made by this form always start inactive; to send an active one, use the vector form,
    // which keeps the flag of each record.
    r->set_isactive(false);
    return m_impl->Send(TradeUserId(), Token(), Config_ReqTradeReqBracketsOrderSet, req,
                        req.mutable_head(), std::move(cb));
}

// The caller supplies both user id and token, so the stored identity is neither read nor changed,
// and the request can be for a user other than the current one.
uint64_t CTradeCfgApi::TradeReqBracketsOrderSet(
    const std::string& userId, const std::string& token,
    const std::vector<TradeReqBracketsOrderSet_ReqBracketsOrderSet>& list, MsgCallback cb) {
    tzproto::TradeReqBracketsOrderSet req;
    for (const auto& r : list) *req.add_bracketsset() = r;
    return m_impl->Send(userId, token, Config_ReqTradeReqBracketsOrderSet, req, req.mutable_head(),
                        std::move(cb));
}

uint64_t CTradeCfgApi::TradeReqBracketsOrderGet(const std::string& userId, const std::string& token,
                                                MsgCallback cb) {
    tzproto::TradeReqBracketsOrderGet req;
    return m_impl->Send(userId, token, Config_ReqTradeReqBracketsOrderGet, req, req.mutable_head(),
                        std::move(cb));
}

uint64_t CTradeCfgApi::TradeReqBracketsGet(MsgCallback cb) {
    tzproto::TradeReqBracketsGet req;
    return m_impl->Send(TradeUserId(), Token(), Config_ReqTradeReqBracketsGet, req,
                        req.mutable_head(), std::move(cb));
}

uint64_t CTradeCfgApi::TradeReqBracketsSet(const std::string& ContractCode, double EarnMinPrice,
                                           double DeficitMinPrice, bool isShow,
                                           const std::string& ContractMechanismCode,
                                           MsgCallback cb) {
    tzproto::TradeReqBracketsSet req;
    auto* r = req.add_bracketsset();
    r->set_contractcode(ContractCode);
    r->set_earnminprice(EarnMinPrice);
    r->set_deficitminprice(DeficitMinPrice);
    // Stamped here with the current time, so the caller has no parameter for it.
    r->set_lastupdatetime(NowText());
    r->set_isshow(isShow);
    r->set_contractmechanismcode(ContractMechanismCode);
    return m_impl->Send(TradeUserId(), Token(), Config_ReqTradeReqBracketsSet, req,
                        req.mutable_head(), std::move(cb));
}

// Converts the plain structs field by field into one request, which gives one serial and one
// answer for the whole list. These records carry no lastupdatetime.
uint64_t CTradeCfgApi::TradeReqBracketsSet(const std::vector<CfgApiBrackets>& list,
                                           MsgCallback cb) {
    tzproto::TradeReqBracketsSet req;
    for (const auto& b : list) {
        auto* r = req.add_bracketsset();
        r->set_contractcode(b.ContractCode);
        r->set_earnminprice(b.EarnMinPrice);
        r->set_deficitminprice(b.DeficitMinPrice);
        r->set_isshow(b.isShow);
        r->set_contractmechanismcode(b.ContractMechanismCode);
    }
    return m_impl->Send(TradeUserId(), Token(), Config_ReqTradeReqBracketsSet, req,
                        req.mutable_head(), std::move(cb));
}

uint64_t CTradeCfgApi::TradeReqActiveContractCodeGet(MsgCallback cb) {
    tzproto::TradeReqActiveContractCodeGet req;
    std::string user = QuoteUserId();
    uint64_t serial = m_impl->Send(user, Token(), Config_ReqActiveContractCodeGet, req,
                                   req.mutable_head(), std::move(cb));
    LogSuspicious("CTradeCfgApi错误请求可交易合约 reqid =%llu,useId=%s", serial, user);
    return serial;
}

uint64_t CTradeCfgApi::CfgOptionalShareSet(const std::vector<CommonOptionalShare>& list,
                                           MsgCallback cb) {
    ReqOptionalShareSet req;
    for (const auto& s : list) *req.add_common() = s;
    // The time goes with actual entries only: two shares give two entries and one modifytime,
    // while an empty list gives a request with neither. Here it is a number, not text.
    if (!list.empty()) req.set_modifytime(NowMillis());
    return m_impl->Send(QuoteUserId(), Token(), Config_ReqOptionalShareSet, req, req.mutable_head(),
                        std::move(cb));
}

uint64_t CTradeCfgApi::CfgOptionalShareGet(MsgCallback cb) {
    ReqOptionalShareGet req;
    // Held in a local for the same reason as in the price warning query: the log must name the
    // user that was sent.
    std::string user = QuoteUserId();
    uint64_t serial = m_impl->Send(user, Token(), Config_ReqOptionalShareGet, req,
                                   req.mutable_head(), std::move(cb));
    LogSuspicious("CTradeCfgApi错误请求自选合约 reqid =%llu,useId=%s", serial, user);
    return serial;
}

// The entries to remove are sent as whole records, not just as codes, and no modifytime is set.
uint64_t CTradeCfgApi::CfgOptionalShareDelete(const std::vector<CommonOptionalShare>& list,
                                              MsgCallback cb) {
    ReqOptionalShareDelete req;
    for (const auto& s : list) *req.add_common() = s;
    return m_impl->Send(QuoteUserId(), Token(), Config_ReqOptionalShareDelete, req,
                        req.mutable_head(), std::move(cb));
}
