// Text, date and amount helpers of the trade login, query, notice and transfer pages.
//
// They live in namespace tztrader, as wide-text faces of the trading window's helpers
// (TradeTexts.h): the conversions, the day of the year and the tables of order states and trade
// types are the trading window's and are only called through from here. All functions are pure
// and safe on any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <tzbase/CString.h>

// The trading window's own (TradeTexts.h); that header is not included here, since its text
// tables hand out GBK bytes under the names this namespace uses for wide texts.
std::string CStringToAnsi(const CString& text);
CString Utf8ToCString(const std::string& utf8);
int DayOfYear(int year, int month, int day);

namespace tztrader {

// Wide text <-> "ANSI" bytes (GBK, code page 936).
using ::CStringToAnsi;
CString AnsiToCString(const std::string& ansi);
using ::Utf8ToCString;
std::string CStringToUtf8(const CString& text);

// mode 1: not empty, digits and at most one '.'; mode 2: not empty, digits only.
bool IsNumericText(int mode, const std::string& text);

// Day of the year (Gregorian leap years); 0 for a month outside 1 to 12.
using ::DayOfYear;

// A calendar day.
struct TradeDate {
    int year = 0;
    int month = 0;
    int day = 0;
    TradeDate PrevDay() const;
    // Days since 0001-01-01 (for distances across year ends).
    long DayNumber() const;
    bool operator==(const TradeDate& o) const {
        return year == o.year && month == o.month && day == o.day;
    }
};

// "%d.%02d.%02d", the text of the date edits.
CString FormatEditDate(const TradeDate& d);
// Parses "2016.01.05" (also "2016.1.5"); false when the text is not three dot-separated numbers
// making a real day.
bool ParseEditDate(const CString& text, TradeDate* out);
// The default range of the query pages: from today minus 7 to yesterday.
void DefaultQueryRange(const TradeDate& today, CString* start, CString* end);

// The range check of the notice and history queries: empty when the range may be queried, else
// the message to show. Dates that do not parse are refused with a message of their own.
CString CheckQueryRange(const CString& start, const CString& end);
extern const wchar_t* const kRangeStartAfterEnd;
extern const wchar_t* const kRangeTooLong;
extern const wchar_t* const kRangeBadDate;
// "2016.01.05" -> "20160105".
std::string EditDateToRequest(const CString& text);

// Answer dates and times (integers YYYYMMDD / HHMMSS held as text).
CString FormatAnswerDate(const std::string& yyyymmdd);
CString FormatAnswerTime(const std::string& hhmmss);

// The trading window's tables of order states and trade types.
CString OrderStatusText(const std::string& code);
CString TradeTypeText(const std::string& code);
std::string TradeTypeFilterText(const CString& text);
std::string GetExchangeCode();
// The direction of a transfer record: "1" 存入, "2" 取出, anything else empty.
CString AccessWayText(const std::string& way);
// The figures of the query lists: a whole number ("12") and money with two decimals ("1234.50").
CString WholeText(int64_t value);
CString MoneyText(double value);

// '+' to a blank, "%hh" to one byte; a '%' without two hexadecimal digits after it is kept as
// it stands (nothing past the end of the input is read).
std::string UrlDecode(const std::string& text);
// Restores a text whose characters are UTF-8 bytes widened through the ANSI code page.
void DecodeUtf8CString(CString& text);

// The amount in capital numerals as on a cheque ("壹仟零伍元伍角"); "出错!" beyond the form's
// 16 characters.
CString AmountToCapital(double amount);
// What the transfer form's amount edit accepts as its whole text (the amount checker's rule).
bool IsValidAmountInput(const CString& text);
// The amount as _wtof reads it: the longest leading decimal number, 0 without one.
double ReadAmount(const CString& text);

// The remembered trade account names (oldest first): drops the oldest beyond 50, then moves or
// appends account at the end.
void UpdateHistoryNameList(std::vector<std::string>& names, const std::string& account);

// The page's own link that returns to the login form: "gw://" or "gm://" in any case and the
// name "dealLogin" exactly.
bool IsDealLoginLink(const CString& address);

}  // namespace tztrader
