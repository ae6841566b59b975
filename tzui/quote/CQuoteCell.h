// The text and colour key of one quote-list cell, built from a model row and a layout column:
// the column's display fields formatted and joined by its connectors ("-" for a value the row
// does not hold), coloured "T3" above and "T2" below the first reference value the row holds.
#pragma once

#include <string>

#include "CDataFormatter.h"
#include "CGridColumn.h"
#include "lua_calculator.h"

class CQuoteCell {
public:
    std::string text;             // UTF-8
    std::string colorKey = "T1";  // style colour key

    // The formatter must already be set to the row's instrument (SelectFmtObj).
    static CQuoteCell Build(lua_calculator& row, const CGridColumn& column, CDataFormatter& fmt);
};
