/*
 * Forwards trade requests to the process's trade client. A call looks the client up through Api(),
 * hands its arguments on unchanged, moves the callback into the client and returns the client's
 * own result, so no checking, retrying or logging happens at this layer. No client pointer is kept
 * between calls, which lets one source go on working when the client is replaced. The number a
 * request returns comes straight from the client, and DelCallback takes such a number back to it.
 */
#include "trade/CTradeApiSource.h"

#include "trade/CTradeApi.h"

namespace {
// Fetch the client here at each use and do not cache the pointer: DeleteTradeApi ends the object
// it points to, and a kept copy would dangle.
CTradeApi* Api() {
    return CTradeApi::GetTradeApi();
}
}  // namespace

// The local static is built on the first call, and the language guarantees one construction even
// when several threads arrive together. Callers borrow the pointer and must not delete it.
CTradeApiSource* CTradeApiSource::Instance() {
    static CTradeApiSource source;
    return &source;
}

// Acts on the client that is current at this moment. No copy of key or iv stays in the source, so
// it cannot hand them to a client made later.
void CTradeApiSource::SetKeyAndIvparameter(const std::string& key, const std::string& iv) {
    Api()->SetKeyAndIvparameter(key, iv);
}

bool CTradeApiSource::DelCallback(uint64_t serial) {
    return Api()->DelCallback(serial);
}

// Calls the static function directly and not through Api(), so ending the client does not first
// ask GetTradeApi for one.
void CTradeApiSource::DeleteTradeApi() {
    CTradeApi::DeleteTradeApi();
}

// cb is taken by value and then moved, so what it captured need not be copied on the way through;
// it must not be used after the move. The other requests treat their callback the same way.
uint64_t CTradeApiSource::Login(const std::string& account, const std::string& password,
                                MsgCallback cb) {
    return Api()->Login(account, password, std::move(cb));
}

// The order is old, then new. Both are strings, so the compiler accepts them swapped; UpFundPwd
// has the same shape, and the called name alone decides which password is meant.
uint64_t CTradeApiSource::UpExchPwd(const std::string& oldPwd, const std::string& newPwd,
                                    MsgCallback cb) {
    return Api()->UpExchPwd(oldPwd, newPwd, std::move(cb));
}

uint64_t CTradeApiSource::UpFundPwd(const std::string& oldPwd, const std::string& newPwd,
                                    MsgCallback cb) {
    return Api()->UpFundPwd(oldPwd, newPwd, std::move(cb));
}

// prodCode, bs and offsetFlag are adjacent strings whose order is kept by hand here. Price and
// quantity are passed as given, a 0 included.
uint64_t CTradeApiSource::Order(const std::string& prodCode, const std::string& bs,
                                const std::string& offsetFlag, double price, int quantity,
                                MsgCallback cb) {
    return Api()->Order(prodCode, bs, offsetFlag, price, quantity, std::move(cb));
}

uint64_t CTradeApiSource::CancelOrder(const std::string& prodCode, const std::string& orderNo,
                                      MsgCallback cb) {
    return Api()->CancelOrder(prodCode, orderNo, std::move(cb));
}

uint64_t CTradeApiSource::OrderQuery(int pageSize, int page, MsgCallback cb) {
    return Api()->OrderQuery(pageSize, page, std::move(cb));
}

// cb stands before the three filters here, not last as in the other requests; MatchHisQuery shares
// this layout. Keep the position in step with the client's signature when editing.
uint64_t CTradeApiSource::OrderHisQuery(const std::string& startDate, const std::string& endDate,
                                        int pageSize, int page, MsgCallback cb,
                                        const std::string& prodCode, const std::string& exchType,
                                        const std::string& offsetFlag) {
    return Api()->OrderHisQuery(startDate, endDate, pageSize, page, std::move(cb), prodCode,
                                exchType, offsetFlag);
}

uint64_t CTradeApiSource::MatchQuery(int pageSize, int page, MsgCallback cb) {
    return Api()->MatchQuery(pageSize, page, std::move(cb));
}

uint64_t CTradeApiSource::MatchHisQuery(const std::string& startDate, const std::string& endDate,
                                        int pageSize, int page, MsgCallback cb,
                                        const std::string& prodCode, const std::string& exchType,
                                        const std::string& offsetFlag) {
    return Api()->MatchHisQuery(startDate, endDate, pageSize, page, std::move(cb), prodCode,
                                exchType, offsetFlag);
}

// exchPwd goes before fundPwd, and the same order must hold in the forwarded call.
uint64_t CTradeApiSource::FundTransfer(const std::string& accessWay, double amount,
                                       const std::string& exchPwd, const std::string& fundPwd,
                                       MsgCallback cb) {
    return Api()->FundTransfer(accessWay, amount, exchPwd, fundPwd, std::move(cb));
}

uint64_t CTradeApiSource::FundQuery(MsgCallback cb) {
    return Api()->FundQuery(std::move(cb));
}

uint64_t CTradeApiSource::PositionQuery(MsgCallback cb) {
    return Api()->PositionQuery(std::move(cb));
}

// accessWay follows the paging values here, while FundTransfer takes it first.
uint64_t CTradeApiSource::FundDetailQuery(int pageSize, int page, const std::string& accessWay,
                                          MsgCallback cb) {
    return Api()->FundDetailQuery(pageSize, page, accessWay, std::move(cb));
}

uint64_t CTradeApiSource::FundDetailHisQuery(const std::string& startDate,
                                             const std::string& endDate, int pageSize, int page,
                                             const std::string& accessWay, MsgCallback cb) {
    return Api()->FundDetailHisQuery(startDate, endDate, pageSize, page, accessWay, std::move(cb));
}

uint64_t CTradeApiSource::NoticeQuery(const std::string& startDate, const std::string& endDate,
                                      const std::string& bulletinId, const std::string& title,
                                      MsgCallback cb) {
    return Api()->NoticeQuery(startDate, endDate, bulletinId, title, std::move(cb));
}

uint64_t CTradeApiSource::RiskQuery(MsgCallback cb) {
    return Api()->RiskQuery(std::move(cb));
}

uint64_t CTradeApiSource::ReqAccountInfoQuery(const std::string& acctNo,
                                              const std::string& certType,
                                              const std::string& certNum, MsgCallback cb) {
    return Api()->ReqAccountInfoQuery(acctNo, certType, certNum, std::move(cb));
}

// Takes the same dates and paging as FundDetailHisQuery but has no accessWay filter.
uint64_t CTradeApiSource::FundHistoryQuery(const std::string& startDate, const std::string& endDate,
                                           int pageSize, int page, MsgCallback cb) {
    return Api()->FundHistoryQuery(startDate, endDate, pageSize, page, std::move(cb));
}
