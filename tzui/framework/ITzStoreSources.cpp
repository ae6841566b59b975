/*
 * Passes the store's configuration requests straight to the CTradeCfgApi singleton. It holds no
 * state, so instances of the source share one client, including its user and token. Callbacks are
 * moved along and the client's return values are handed back unchanged; checks and error handling
 * are left to the two sides.
 */
#include "ITzStoreSources.h"

#include "trade/CTradeCfgApi.h"

namespace {
// Fetched anew on each call, so constructing a source does not touch the singleton.
CTradeCfgApi* Cfg() {
    return CTradeCfgApi::GetInstance();
}
}  // namespace

// Sets user and token in two separate calls, so the pair is not replaced as one step; set them
// before sending requests meant for that user.
void CTzTradeCfgSource::SetQuoteUser(const std::string& userId, const std::string& token) {
    Cfg()->SetQuoteUserId(userId);
    Cfg()->SetToken(token);
}
bool CTzTradeCfgSource::DelCallback(uint64_t serial) {
    return Cfg()->DelCallback(serial);
}
// The six flags keep the order declared in the interface, from a for isShowFundsColumn to f for
// isAutoBrackets. They share one type, so the compiler would not notice two of them swapped.
uint64_t CTzTradeCfgSource::TradeReqBaseConfigSet(bool a, bool b, bool c, bool d, bool e, bool f,
                                                  TzMsgCallback cb) {
    return Cfg()->TradeReqBaseConfigSet(a, b, c, d, e, f, std::move(cb));
}
uint64_t CTzTradeCfgSource::TradeReqBaseConfigGet(TzMsgCallback cb) {
    return Cfg()->TradeReqBaseConfigGet(std::move(cb));
}
uint64_t CTzTradeCfgSource::TradeReqGoldPriceWarningSet(const std::vector<WarningRecord>& list,
                                                        TzMsgCallback cb) {
    return Cfg()->TradeReqGoldPriceWarningSet(list, std::move(cb));
}
uint64_t CTzTradeCfgSource::TradeReqGoldPriceWarningGet(TzMsgCallback cb) {
    return Cfg()->TradeReqGoldPriceWarningGet(std::move(cb));
}
// Both identifiers are strings too, so the contract code must stay ahead of idNum.
uint64_t CTzTradeCfgSource::TradeReqGoldPriceWarningDelete(const std::string& contractCode,
                                                           const std::string& idNum,
                                                           TzMsgCallback cb) {
    return Cfg()->TradeReqGoldPriceWarningDelete(contractCode, idNum, std::move(cb));
}
uint64_t CTzTradeCfgSource::TradeReqGoldPriceWarningDeleteAll(
    const std::vector<WarningDelete>& list, TzMsgCallback cb) {
    return Cfg()->TradeReqGoldPriceWarningDeleteAll(list, std::move(cb));
}
uint64_t CTzTradeCfgSource::TradeReqWarningResultGet(TzMsgCallback cb) {
    return Cfg()->TradeReqWarningResultGet(std::move(cb));
}
uint64_t CTzTradeCfgSource::TradeReqWarningResultClearAll(TzMsgCallback cb) {
    return Cfg()->TradeReqWarningResultClearAll(std::move(cb));
}
uint64_t CTzTradeCfgSource::TradeReqActiveContractCodeGet(TzMsgCallback cb) {
    return Cfg()->TradeReqActiveContractCodeGet(std::move(cb));
}
// The list goes by reference while the callback is taken by value and moved on, which spares a
// copy of what it captured.
uint64_t CTzTradeCfgSource::CfgOptionalShareSet(
    const std::vector<tzproto::CommonOptionalShare>& list, TzMsgCallback cb) {
    return Cfg()->CfgOptionalShareSet(list, std::move(cb));
}
uint64_t CTzTradeCfgSource::CfgOptionalShareGet(TzMsgCallback cb) {
    return Cfg()->CfgOptionalShareGet(std::move(cb));
}
uint64_t CTzTradeCfgSource::CfgOptionalShareDelete(
    const std::vector<tzproto::CommonOptionalShare>& list, TzMsgCallback cb) {
    return Cfg()->CfgOptionalShareDelete(list, std::move(cb));
}
