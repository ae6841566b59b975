// The ids of the trading window's views: the menu tree's rows carry them, WM_TRADE_SHOW_VIEW and
// WM_TRADE_SELECT_MENU pass them in wParam, and the window keeps its views by them. A group row
// has an id of its own; several ids show the same kind of view.
#pragma once

enum TradeViewId : int {
    kViewTrade = 0,              // 交易: the trade panel
    kViewTransfer = 1,           // 出入金
    kViewDayOrders = 2,          // the day's orders
    kViewHistory = 3,            // 历史查询 (group): the past deals
    kViewSettings = 8,           // 设置 (group): the trade settings
    kViewTradeSettings = 9,      // 交易设置
    kViewAutoBrackets = 10,      // the automatic stop-loss and take-profit settings
    kViewPasswords = 12,         // 修改密码 (group): the trade password
    kViewTradePassword = 13,     // 修改交易密码
    kViewFundPassword = 14,      // 修改资金密码
    kViewHistoryOrders = 15,     // 历史委托
    kViewHistoryDeals = 16,      // 历史成交
    kViewHistoryTransfers = 17,  // 出入金明细
    kViewDayOrderDetails = 18,   // the day's orders, from the same-day queries
    kViewDayDeals = 19,          // the day's deals
    kViewDayPositions = 20,      // the day's positions
    kViewDayTransfers = 21,      // 当日出入金明细
    kViewNotices = 22,           // 会员公告查询
    kViewFundChanges = 23,       // the past fund changes
};
