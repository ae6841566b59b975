// TradeWndContext: the neighbours of the trading window and of the windows it makes (the trade
// panel with its board and lists, the bracket editor, the trade settings and automatic brackets
// pages), handed to each once, when it is made: the trade and configuration services, the quotes,
// the user's boxes, the UI poster and the key fetcher (the TradeWndServices it extends),
// the user-facing services of the trader pages (whose trade client is the trade service), the UI
// data store, the command centre, the global values, the trade session, and the trading window
// itself.
//
// Threads: made, handed on and read on the UI thread. The services keep their own threads.
// Ownership: owns nothing. The services, the stores, the command centre and the trade session
// outlive every trading window; the trading window (window, stops) outlives the windows it makes.
#pragma once

#include <cstdint>
#include <string>

#include <tzwin/Afx.h>

#include "TradeWndServices.h"

class CCmdCenter;
class CDataStorage;
class CStopOrders;
class CTradeSysWnd;
class CTrader;
class ITraderUi;
class TzGlobal;

struct TradeWndContext : TradeWndServices {
    ITraderUi* ui = nullptr;
    CDataStorage* store = nullptr;
    CCmdCenter* commands = nullptr;
    TzGlobal* globals = nullptr;
    CTrader* trader = nullptr;
    // The trading window hosting the window, and its stop-order store; null outside one.
    CTradeSysWnd* window = nullptr;
    CStopOrders* stops = nullptr;

    // The neighbours in use now: the services installed (the real ones unless a test installed
    // its own) and the process's stores; no trading window.
    static TradeWndContext Installed();

    // Posts to the trading window while it has its window; nothing outside one.
    void PostToWindow(UINT message, WPARAM wParam = 0) const;
    // WM_TRADE_NOTIFY_ERROR with the low 32 bits of the code and the text.
    void PostError(int64_t code, const std::wstring& text) const;
    void PostRefreshMoney() const;
};
