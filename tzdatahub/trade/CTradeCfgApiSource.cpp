/*
 * Adapts the IConfigSource interface to the configuration client. A call gets the client through
 * Cfg(), forwards its arguments and returns the client's serial or result; the data lists are
 * passed by reference and the callback is moved. Identity and connection live in the client, so
 * sources need no shared state of their own. Since the lookup creates a missing client, even the
 * first call of the process works without a setup step.
 */
#include "trade/CTradeCfgApiSource.h"

#include "trade/CTradeCfgApi.h"

namespace {
// Looked up at each call because DestoryInstance deletes the object; a pointer stored in the
// source would outlive it.
CTradeCfgApi* Cfg() {
    return CTradeCfgApi::GetInstance();
}
}  // namespace

// The values are kept by the client, not by this source. After CTradeCfgApi::DestoryInstance the
// next client starts from the stored user record, so an id or token that differs from that record
// must be set again.
void CTradeCfgApiSource::SetQuoteUser(const std::string& userId, const std::string& token) {
    Cfg()->SetQuoteUserId(userId);
    Cfg()->SetToken(token);
}
// With no client alive this creates one just to ask it, and the new client did not issue the
// serial.
bool CTradeCfgApiSource::DelCallback(uint64_t serial) {
    return Cfg()->DelCallback(serial);
}

uint64_t CTradeCfgApiSource::TradeReqBaseConfigSet(bool isShowFundsColumn, bool isOrdersConfirm,
                                                   bool isFastPcFsConfirm,
                                                   bool isOrderRemoveConfirm,
                                                   bool isOrderAllRemoveConfirm,
                                                   bool isAutoBrackets, MsgCallback cb) {
    return Cfg()->TradeReqBaseConfigSet(isShowFundsColumn, isOrdersConfirm, isFastPcFsConfirm,
                                        isOrderRemoveConfirm, isOrderAllRemoveConfirm,
                                        isAutoBrackets, std::move(cb));
}
uint64_t CTradeCfgApiSource::TradeReqBaseConfigGet(MsgCallback cb) {
    return Cfg()->TradeReqBaseConfigGet(std::move(cb));
}

// Selects the vector overload of the client. The list binds directly to a vector of protobuf
// records, so WarningRecord must be that very type: std::vector does not convert between element
// types.
uint64_t CTradeCfgApiSource::TradeReqGoldPriceWarningSet(const std::vector<WarningRecord>& list,
                                                         MsgCallback cb) {
    return Cfg()->TradeReqGoldPriceWarningSet(list, std::move(cb));
}
uint64_t CTradeCfgApiSource::TradeReqGoldPriceWarningGet(MsgCallback cb) {
    return Cfg()->TradeReqGoldPriceWarningGet(std::move(cb));
}
uint64_t CTradeCfgApiSource::TradeReqGoldPriceWarningDelete(const std::string& contractCode,
                                                            const std::string& idNum,
                                                            MsgCallback cb) {
    return Cfg()->TradeReqGoldPriceWarningDelete(contractCode, idNum, std::move(cb));
}
// WarningDelete is likewise the protobuf record itself. Only the listed warnings are named in the
// request.
uint64_t CTradeCfgApiSource::TradeReqGoldPriceWarningDeleteAll(
    const std::vector<WarningDelete>& list, MsgCallback cb) {
    return Cfg()->TradeReqGoldPriceWarningDeleteAll(list, std::move(cb));
}
uint64_t CTradeCfgApiSource::TradeReqWarningResultGet(MsgCallback cb) {
    return Cfg()->TradeReqWarningResultGet(std::move(cb));
}
uint64_t CTradeCfgApiSource::TradeReqWarningResultClearAll(MsgCallback cb) {
    return Cfg()->TradeReqWarningResultClearAll(std::move(cb));
}

// Passes the caller's own user id and token, which leaves the identity set by SetQuoteUser
// untouched.
uint64_t CTradeCfgApiSource::TradeReqBracketsOrderSet(const std::string& userId,
                                                      const std::string& token,
                                                      const std::vector<BracketRecord>& list,
                                                      MsgCallback cb) {
    return Cfg()->TradeReqBracketsOrderSet(userId, token, list, std::move(cb));
}
uint64_t CTradeCfgApiSource::TradeReqBracketsOrderGet(const std::string& userId,
                                                      const std::string& token, MsgCallback cb) {
    return Cfg()->TradeReqBracketsOrderGet(userId, token, std::move(cb));
}
// Takes no credentials, unlike the two bracket order calls above: the client looks up the trade
// user id itself and adds its stored token.
uint64_t CTradeCfgApiSource::TradeReqBracketsGet(MsgCallback cb) {
    return Cfg()->TradeReqBracketsGet(std::move(cb));
}
// Uses the client's list form, so a single bracket setting is sent as a list of one.
uint64_t CTradeCfgApiSource::TradeReqBracketsSet(const std::vector<CfgApiBrackets>& list,
                                                 MsgCallback cb) {
    return Cfg()->TradeReqBracketsSet(list, std::move(cb));
}

uint64_t CTradeCfgApiSource::TradeReqActiveContractCodeGet(MsgCallback cb) {
    return Cfg()->TradeReqActiveContractCodeGet(std::move(cb));
}

// An empty list is forwarded too and still produces a request; the client then leaves out the
// modification time.
uint64_t CTradeCfgApiSource::CfgOptionalShareSet(
    const std::vector<tzproto::CommonOptionalShare>& list, MsgCallback cb) {
    return Cfg()->CfgOptionalShareSet(list, std::move(cb));
}
uint64_t CTradeCfgApiSource::CfgOptionalShareGet(MsgCallback cb) {
    return Cfg()->CfgOptionalShareGet(std::move(cb));
}
uint64_t CTradeCfgApiSource::CfgOptionalShareDelete(
    const std::vector<tzproto::CommonOptionalShare>& list, MsgCallback cb) {
    return Cfg()->CfgOptionalShareDelete(list, std::move(cb));
}
