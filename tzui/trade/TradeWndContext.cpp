/*
 * Gathers the services and process-wide stores into one context and posts messages to the trading
 * window it names. Each post goes through Host, which yields null without a live window, so
 * posting is then a no-op.
 */
#include "TradeWndContext.h"

#include <memory>

#include "CCmdCenter.h"
#include "CDataStorage.h"
#include "CTradeSysWnd.h"
#include "CTrader.h"
#include "TraderMessages.h"
#include "TraderSeams.h"
#include "TzGlobal.h"

TradeWndContext TradeWndContext::Installed() {
    TradeWndContext c;
    // Assigns just the inherited part; window and stops stay null for the maker to fill in.
    static_cast<TradeWndServices&>(c) = GetTradeWndServices();
    c.ui = GetTraderSeams().ui;
    c.store = CDataStorage::GetInstance();
    c.commands = CCmdCenter::getInstance();
    c.globals = TzGlobal::GetInstance();
    c.trader = AfxGetTrader();
    return c;
}

namespace {

HWND Host(const CTradeSysWnd* window) {
    HWND host = window ? window->GetSafeHwnd() : nullptr;
    return host && ::IsWindow(host) ? host : nullptr;
}

}  // namespace

void TradeWndContext::PostToWindow(UINT message, WPARAM wParam) const {
    if (HWND host = Host(window)) ::PostMessage(host, message, wParam, 0);
}

void TradeWndContext::PostError(int64_t code, const std::wstring& text) const {
    // The text is allocated only once a host is found, and its ownership goes to PostMessageOwned.
    // The mask makes code -1 arrive as 4294967295.
    if (HWND host = Host(window))
        PostMessageOwned(host, WM_TRADE_NOTIFY_ERROR, (WPARAM)(uint32_t)(code & 0xFFFFFFFF),
                         std::make_unique<CString>(text.c_str()));
}

void TradeWndContext::PostRefreshMoney() const {
    PostToWindow(WM_TRADE_REFRESH_MONEY);
}
