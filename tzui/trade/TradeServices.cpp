/*
 * Supplies the default UI-thread poster and keeps the process's one login identity, without
 * locking.
 */
#include "TradeServices.h"

#include <tzwin/UiThread.h>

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
    // The account alone decides; the token is not looked at.
    return !Session().account.empty();
}
// Refers to the live text, which the next SetLogin or Clear changes.
const std::string& TradeSession::Account() {
    return Session().account;
}
const std::string& TradeSession::Token() {
    return Session().token;
}
