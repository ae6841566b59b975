// The cells of the position, order and deal lists: a column's title and a record give the text,
// its alignment and colour, and the row height. Money figures count the contract's lot size
// (a price move of 1 on one lot of Au(T+D) is 1000).
#pragma once

#include <string>

#include <tzbase/CString.h>
#include <tzbase/WinTypes.h>

#include "TradeRecords.h"
#include "TradeServices.h"

struct TradeListCell {
    CString text;
    UINT format = 0;  // DT_ flags
    COLORREF colour = 0x0A0A0A;
    int height = 28;           // of the row; 35 for the header
    bool imageButton = false;  // the position list's bracket cell
};

// row 0 is the header (the record is not read); quote is null when the data store lacks the
// contract.
TradeListCell FormatPositionCell(const std::string& title, int row, const PositionRecord& r,
                                 const TradeQuote* quote);
TradeListCell FormatOrderCell(const std::string& title, int row, const OrderRecord& r,
                              const TradeQuote* quote);
TradeListCell FormatDealCell(const std::string& title, int row, const DealRecord& r,
                             const TradeQuote* quote);

// Profit of the position at the latest price: yesterday's lots against the previous settlement,
// today's against the open price, times the lot size.
double FloatingProfit(const PositionRecord& r, const TradeQuote& quote);
