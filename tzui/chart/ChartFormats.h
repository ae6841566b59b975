// Number, percentage, price and calendar texts of the chart painters (wide, as the painters
// draw them), the date arithmetic of the axes, the ANSI (GBK) to UTF-16 conversion, the global
// keys of the current instrument (GlobalKeyQuoteCurObjID, GlobalKeyQuoteCurObjName), the chart
// font and the default-layout switch. Stateless; UI thread.
#pragma once

#include "TzGlobalKey.h"

#include <tzbase/CString.h>
#include <tzbase/WinTypes.h>

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

std::wstring FormatFloat2(float value);
std::wstring FormatChangePercent(float value, float base);
void FormatChangePercentW(CString& out, float value, float base);
std::wstring FormatInt(int value);
// A 64-bit integer in full ("%lld"), for volumes.
std::wstring FormatInt64(int64_t value);
std::wstring FormatPriceOfCurObj(double value, const std::string& formatName);

std::wstring FormatTimeHM(int64_t t);
std::wstring FormatDateYMD(int64_t t);
std::wstring FormatDay(int64_t t);
std::wstring FormatYearMonth(int64_t t);
std::wstring FormatMonthDay(int64_t t);
std::wstring FormatDateTimeYMDHM(int64_t t);

// 0: b in an earlier year than a; 1: same year, earlier month; 2: same month, earlier day; -1
// otherwise.
int CompareDates(int64_t a, int64_t b);
// Minutes from start's clock time on t's calendar day to t; -1 when a time cannot be converted.
int MinutesSinceTimeOfDay(int64_t start, int64_t t);
// Local midnight of the day YYYYMMDD; 0 for a text that is not a valid date.
int64_t TradingDayToTime(const std::string& tradingDay);

// GBK source to UTF-16 (as the original: the target gets the source's byte length, the tail
// filled with spaces). False when nothing was converted (an empty source included).
bool AnsiToWide(const std::string& source, std::wstring& target);

void LoadChartFont(LOGFONTW* out);

// Whether the current instrument falls to the first variant of information-item layout 0.
bool CurObjUsesDefaultLayout();
// The information-item layouts answer the variant index of layout 0 for an instrument code
// (-1: no layout 0). Without a resolver every instrument uses the default layout.
using DefaultLayoutResolver = std::function<int(const std::string& code)>;
void SetDefaultLayoutResolver(DefaultLayoutResolver resolver);
