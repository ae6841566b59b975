// Texts and small helpers shared by the trade windows: order states, trade types, text
// conversions, the splitters of the style file, the numeric-input test, the day of the year and
// the packed date of the history queries. Texts are GBK byte strings (the trade server's codes
// and the style file are bytes); the windows show them through AnsiToCString.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <tzbase/CString.h>
#include <tzbase/WinTime.h>

// The order-status text of a code ("1", "2", "3", "c", "d", "o", "p", "s"); any other code is
// returned unchanged.
std::string OrderStatusText(const std::string& code);
// The trade-type text of a code ("4011" ... "4048"); any other code gives "未知类型".
std::string TradeTypeText(const std::string& code);
// The code of a trade-type text; "全部" and any other text give "".
std::string TradeTypeFilterText(const std::string& text);
// The only exchange of the trading side; every trade contract key is code + "." + "SGE".
std::string GetExchangeCode(const std::string& contractCode = std::string());

// CString (wide) <-> GBK bytes.
std::string CStringToAnsi(const CString& text);
CString AnsiToCString(const std::string& ansi);
// Whether the wide text, converted to GBK, equals the bytes.
bool CStringEqualsAnsi(const CString& text, const std::string& ansi);
// UTF-8 bytes of the servers -> CString.
CString Utf8ToCString(const std::string& utf8);

// The program folder with a trailing separator.
std::string GetModuleDir();
// A resource path written with backslashes ("img0\\btn\\x.png") below the program folder.
std::string ModulePath(const std::string& relative);

// Mode 1: a non-empty decimal number of digits and at most one "."; mode 2: a non-empty run of
// digits; any other mode: false. Works on bytes.
bool IsNumericText(int mode, const std::string& text);
// Splits at every occurrence of the delimiter; empty pieces are kept ("a." gives "a" and "").
std::vector<std::string> SplitByString(const std::string& text, const std::string& delimiter);
// Reads one field of a style value from pos up to the separator (never inside a GBK character),
// at most 127 bytes kept, spaces trimmed; pos moves past the separator.
std::string ReadSkinField(const std::string& text, size_t& pos, char separator);
// Every field of a style value ("a||b" gives a, "" and b; "a|" gives a; "" gives nothing).
std::vector<std::string> SplitSkinList(const std::string& text, char separator);

// Gregorian day of the year; 0 for a month outside 1..12.
int DayOfYear(int year, int month, int day);

// A date and time packed into two words (second in the top bits of the first; minute, hour,
// day, month and year from bit 0 of the second).
struct PackedDate {
    uint32_t first = 0;
    uint32_t second = 0;

    static PackedDate Make(int year, int month, int day, int hour = 0, int minute = 0, int sec = 0);
    // Milliseconds and weekday are not kept.
    static PackedDate FromSystemTime(const SYSTEMTIME& st);
    int Year() const { return (int)(second >> 20); }
    int Month() const { return (int)((second >> 16) & 0xF); }
    int Day() const { return (int)((second >> 11) & 0x1F); }
    int Hour() const { return (int)((second >> 6) & 0x1F); }
    int Minute() const { return (int)(second & 0x3F); }
    int Second() const { return (int)(first >> 26); }
    // The day before, the time of day kept (month and year ends, leap years).
    void PrevDay();
};
