/*
 * Keeps one window handle in an atomic static, so that threads can read it without a lock, and
 * drops a notice when no live window is registered.
 */
#include "CTradeHostLink.h"

#include <memory>

#include "TraderMessages.h"
#include "TraderTexts.h"

std::atomic<HWND> CTradeHostLink::s_tradeWindow{nullptr};

void CTradeHostLink::SetTradeWindow(HWND hwnd) {
    s_tradeWindow.store(hwnd);
}

HWND CTradeHostLink::TradeWindow() {
    return s_tradeWindow.load();
}

void CTradeHostLink::PostError(int64_t code, const std::string& utf8Text) {
    HWND host = TradeWindow();
    if (!host || !::IsWindow(host)) return;
    auto text = std::make_unique<CString>(tztrader::Utf8ToCString(utf8Text));
    // The cast to 32 unsigned bits stops sign extension: -1 travels as 4294967295.
    PostMessageOwned(host, WM_TRADE_NOTIFY_ERROR, (WPARAM)(uint32_t)(code & 0xFFFFFFFF),
                     std::move(text));
}

void CTradeHostLink::PostRefreshMoney() {
    HWND host = TradeWindow();
    if (host && ::IsWindow(host)) ::PostMessage(host, WM_TRADE_REFRESH_MONEY, 0, 0);
}
