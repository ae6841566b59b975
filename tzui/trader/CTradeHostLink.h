// CTradeHostLink: how the trade pages reach the trading window that hosts them. The trading
// window registers its handle when it is created and clears it when it is destroyed; the pages
// post to it only while a handle is registered. A post to a window that is gone is dropped by the
// platform and its payload freed, so a page's callback may post from any thread at any time.
//
// The trading window answers WM_TRADE_NOTIFY_ERROR (taking the owned CString) and
// WM_TRADE_REFRESH_MONEY.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include <tzwin/Afx.h>

class CTradeHostLink {
public:
    static void SetTradeWindow(HWND hwnd);
    static HWND TradeWindow();
    // Posts WM_TRADE_NOTIFY_ERROR with the low 32 bits of code and the UTF-8 text widened.
    static void PostError(int64_t code, const std::string& utf8Text);
    static void PostRefreshMoney();

private:
    static std::atomic<HWND> s_tradeWindow;
};
