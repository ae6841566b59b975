// The cells of the position, order and deal lists: a column's title and a record give the text,
// its alignment and colour, and the row height. Money figures count the contract's lot size
// (a price move of 1 on one lot of Au(T+D) is 1000), as the trade server counts them.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <tzbase/CString.h>
#include <tzbase/WinTypes.h>

#include "TradeMoney.h"
#include "TradeRecords.h"
#include "TradeServices.h"

// The lists' text colour.
constexpr COLORREF kListText = 0x0A0A0A;

struct TradeListCell {
    CString text;
    UINT format = 0;  // DT_ flags
    COLORREF colour = kListText;
    int height = 28;           // of the row; 35 for the header
    bool imageButton = false;  // the position list's bracket cell
};

// row 0 is the header (the record is not read); quote is null when the data store lacks the
// contract.
TradeListCell FormatPositionCell(const std::string& title, int row, const PositionRecord& r,
                                 const TradeQuote* quote);
TradeListCell FormatOrderCell(const std::string& title, int row, const OrderRecord& r,
                              const TradeQuote* quote);
// The widest amount a column of money (profits, margins, fees, deal amounts) is made room for:
// nine digits and the cents, signed where it holds profits and losses; null for other columns.
const wchar_t* WidestAmount(const std::string& title);

// The widths of a list's columns in `room` pixels: equal shares, except that a column needing
// more than its share gets what it needs and the others share the rest. When the needs together
// exceed the room, each column gets its need (the grid then scrolls sideways): a figure is
// never cut.
std::vector<int> ShareColumnWidths(int room, const std::vector<int>& needs);

// closeProfit: the deal's entry of CloseProfits.
TradeListCell FormatDealCell(const std::string& title, int row, const DealRecord& r,
                             const TradeQuote* quote,
                             std::optional<double> closeProfit = std::nullopt);

// Profit of the position at the latest price, times the lot size: the lots opened today and
// still held (DayOpen - DayCov: a close takes the day's lots first) against the open price,
// the older lots against the previous settlement, which the day's clearing has paid up to.
// None while no latest price (or, for older lots, no settlement price) is known.
std::optional<double> FloatingProfit(const PositionRecord& r, const TradeQuote& quote);

// The profit of all positions at the latest prices (what the trading window's title shows as
// they move); none without positions or while one of them has no figure.
std::optional<double> PositionsFloatingProfit(const std::vector<PositionRecord>& rows,
                                              ITradeQuotes& quotes);

// The close profit of each deal, in the order given (none for deals that close nothing): the
// day's deals are replayed in time order per contract and side; a close takes the lots opened
// that day first, at their average price, and older lots after them, at the previous settlement
// (preSettle of the contract code, 0 when unknown: then the profit is unknown too).
std::vector<std::optional<double>> CloseProfits(
    const std::vector<DealRecord>& deals,
    const std::function<double(const std::string& code)>& preSettle);
