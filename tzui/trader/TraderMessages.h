// The private window messages of the trade side: the trading window, its panel (order board and
// lists), its menu tree, and the trade login, query, notice, password and transfer pages. Every
// one is posted in one file and handled in another by these names; the values are those the
// windows have always used.
#pragma once

#include <tzwin/Messages.h>

// ---- to the trading window ------------------------------------------------------------------

// Menu tree or order board -> trading window: show the view of wParam (a TradeViewId).
#define WM_TRADE_SHOW_VIEW 2024
// Order board -> trading window: select wParam (a TradeViewId) in the menu tree.
#define WM_TRADE_SELECT_MENU 2025
// Trade settings page -> trading window: the stored trade settings changed.
#define WM_TRADE_SETTINGS_CHANGED 11037
// Page -> trading window: wParam low 32 bits of the code, lParam owned heap CString (the error
// text).
#define WM_TRADE_NOTIFY_ERROR 11033
// Transfer form, board or lists -> trading window: the funds may have changed.
#define WM_TRADE_REFRESH_MONEY 11041
// Automatic brackets page -> trading window: its settings were saved.
#define WM_TRADE_AUTO_STOPS_SAVED 11044
// Trade panel -> trading window: the brackets on the service changed, read them again.
#define WM_TRADE_STOP_ORDERS_CHANGED 11046
// Trade panel -> trading window: a position was closed; lParam owned heap OrderTemplate.
#define WM_TRADE_POSITION_CLOSED 11048

// ---- from the trading window ----------------------------------------------------------------

// Trading window -> main window: the account was logged in elsewhere, log in to trading again.
#define WM_TRADE_RELOGIN 2224

// ---- inside the trade panel -----------------------------------------------------------------

// Lists -> trade panel (sent): fill the board from position row wParam, lParam the
// OrderTemplate, valid during the call.
#define WM_LISTS_FILL_BOARD 11025
// Lists -> trade panel: the brackets on the service changed.
#define WM_LISTS_STOP_ORDERS_CHANGED 11026
// Board -> trade panel: the trader chose another contract.
#define WM_BOARD_CONTRACT_CHANGED 11028
// Board -> trade panel -> lists: an order was accepted (or its outcome is unknown): ask for the
// lists.
#define WM_BOARD_ORDER_ACCEPTED 11029
// To the board: redraw its order buttons from the latest prices and funds.
#define WM_BOARD_REFRESH_BUTTONS 11030
#define WM_BOARD_SET_PRICE_THOUSANDTHS 11031
#define WM_BOARD_SET_MAX_QUANTITY 11050

// ---- the pages to themselves ----------------------------------------------------------------

#define WM_TRADELOGIN_SUCCESS 11035   // login answer -> login dialog: end with IDOK
#define WM_INOUT_INFO_REPLY 11027     // panel to itself: wParam answer id, lParam owned record
#define WM_INOUT_MONEY_REPLY 11042    // transfer form to itself: lParam owned result
#define WM_PSWEDIT_KEYBOARD 11049     // password edit -> form: lParam the edit's child id
#define WM_DAYINQUIRY_REPLY 11064     // same-day view to itself: lParam owned answer
#define WM_NOTICEQUERY_REPLY 11067    // notice view to itself: lParam owned answer
#define WM_TRADEQUERY_REPLY 21050     // history view to itself: lParam owned answer
#define WM_VIEW_ENTER_KEY 2424        // a page to itself when Enter is pressed in it
#define WM_TRADER_RESULT_BOX 11070    // password view to itself: lParam owned text to show
#define WM_INOUT_REFRESH_FUNDS 11071  // transfer page to itself after a transfer: fetch the funds
