#include "TradeServices.h"

#include <tzwin/UiThread.h>

#include "trade/CTradeApi.h"

uint64_t CTradeApiService::Order(const std::string& prodCode, const std::string& bs,
                                 const std::string& offsetFlag, double price, int quantity,
                                 MsgCallback cb) {
    return AfxGetTradeApi()->Order(prodCode, bs, offsetFlag, price, quantity, std::move(cb));
}
uint64_t CTradeApiService::CancelOrder(const std::string& prodCode, const std::string& orderNo,
                                       MsgCallback cb) {
    return AfxGetTradeApi()->CancelOrder(prodCode, orderNo, std::move(cb));
}
uint64_t CTradeApiService::OrderQuery(int pageSize, int page, MsgCallback cb) {
    return AfxGetTradeApi()->OrderQuery(pageSize, page, std::move(cb));
}
uint64_t CTradeApiService::MatchQuery(int pageSize, int page, MsgCallback cb) {
    return AfxGetTradeApi()->MatchQuery(pageSize, page, std::move(cb));
}
uint64_t CTradeApiService::PositionQuery(MsgCallback cb) {
    return AfxGetTradeApi()->PositionQuery(std::move(cb));
}
uint64_t CTradeApiService::FundQuery(MsgCallback cb) {
    return AfxGetTradeApi()->FundQuery(std::move(cb));
}
uint64_t CTradeApiService::RiskQuery(MsgCallback cb) {
    return AfxGetTradeApi()->RiskQuery(std::move(cb));
}
bool CTradeApiService::DelCallback(uint64_t serial) {
    return AfxGetTradeApi()->DelCallback(serial);
}

TradeUiPoster DefaultTradeUiPoster() {
    return [](std::function<void()> fn) { tzwin::RunOnUiThread(std::move(fn)); };
}

namespace {
struct SessionData {
    std::string account;
    std::string token;
};
SessionData& Session() {
    static SessionData data;
    return data;
}
}  // namespace

void TradeSession::SetLogin(const std::string& account, const std::string& token) {
    Session() = SessionData{account, token};
}
void TradeSession::Clear() {
    Session() = SessionData();
}
bool TradeSession::IsLoggedIn() {
    return !Session().account.empty();
}
const std::string& TradeSession::Account() {
    return Session().account;
}
const std::string& TradeSession::Token() {
    return Session().token;
}
