#include "TradeServices.h"

#include <tzwin/UiThread.h>

#include "trade/CTradeCfgApi.h"

uint64_t CTradeCfgApiService::TradeReqBracketsOrderSet(const std::string& userId,
                                                       const std::string& token,
                                                       const std::vector<BracketRecord>& list,
                                                       MsgCallback cb) {
    return CTradeCfgApi::GetInstance()->TradeReqBracketsOrderSet(userId, token, list,
                                                                 std::move(cb));
}
uint64_t CTradeCfgApiService::TradeReqBracketsOrderGet(const std::string& userId,
                                                       const std::string& token, MsgCallback cb) {
    return CTradeCfgApi::GetInstance()->TradeReqBracketsOrderGet(userId, token, std::move(cb));
}
uint64_t CTradeCfgApiService::TradeReqBaseConfigSet(bool isShowFundsColumn, bool isOrdersConfirm,
                                                    bool isFastPcFsConfirm,
                                                    bool isOrderRemoveConfirm,
                                                    bool isOrderAllRemoveConfirm,
                                                    bool isAutoBrackets, MsgCallback cb) {
    return CTradeCfgApi::GetInstance()->TradeReqBaseConfigSet(
        isShowFundsColumn, isOrdersConfirm, isFastPcFsConfirm, isOrderRemoveConfirm,
        isOrderAllRemoveConfirm, isAutoBrackets, std::move(cb));
}
uint64_t CTradeCfgApiService::TradeReqBracketsGet(MsgCallback cb) {
    return CTradeCfgApi::GetInstance()->TradeReqBracketsGet(std::move(cb));
}
uint64_t CTradeCfgApiService::TradeReqBracketsSet(const std::vector<CfgApiBrackets>& list,
                                                  MsgCallback cb) {
    return CTradeCfgApi::GetInstance()->TradeReqBracketsSet(list, std::move(cb));
}
uint64_t CTradeCfgApiService::TradeReqActiveContractCodeGet(MsgCallback cb) {
    return CTradeCfgApi::GetInstance()->TradeReqActiveContractCodeGet(std::move(cb));
}
bool CTradeCfgApiService::DelCallback(uint64_t serial) {
    return CTradeCfgApi::GetInstance()->DelCallback(serial);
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
