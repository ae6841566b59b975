// The commands that reach the trading window from outside (menus, links of web pages): which
// of them the window passes on, and what the "trade" command puts on the order board.
#pragma once

#include <optional>
#include <string>

#include "TradeRecords.h"
#include "TradeServices.h"

// The command the trading window passes on for its parameter text, or nothing. Only the trade
// panel's own command is passed on; a parameter value never becomes a command of its own.
std::optional<std::string> ForwardedTradeCommand(const std::string& parameters);

// The board pre-fill of a "trade" command (Event=tradeUpdtaeQutoItem, Obj=<key>,
// tradeCurrPrice=<price>): the contract, lots 1 and the price; nothing for another event or an
// unknown contract. A price outside the day's limit prices is not taken (price 0).
std::optional<OrderTemplate> ReadTradeCommand(const std::string& name,
                                              const std::string& parameters, ITradeQuotes& quotes);
