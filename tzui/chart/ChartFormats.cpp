/*
 * Turns numbers, prices and times into the wide texts of the charts, and converts dates and
 * encodings for them. Times are read in the local time zone throughout. Price texts and the layout
 * test both depend on the current quote object held in TzGlobal, so the same value can give
 * another text once that object changes. Only the layout resolver is state kept here, and it has
 * its own lock.
 */
#include "ChartFormats.h"

#include "CDataFormatter.h"
#include "TzCfg.h"
#include "TzGlobal.h"
#include "TzGlobalKey.h"

#include <tzbase/CodePage.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

// A conversion that never fails visibly: a negative time becomes the epoch.
bool LocalTime(int64_t t, std::tm* out) {
    time_t v = static_cast<time_t>(t < 0 ? 0 : t);
    return localtime_r(&v, out) != nullptr;
}

// The texts below are of digits and signs: each byte stands for its own character.
std::wstring Wide(const char* text, size_t n) {
    return std::wstring(text, text + n);
}
std::wstring Wide(const char* text) {
    return Wide(text, std::strlen(text));
}

std::wstring FormatTime(int64_t t, const char* format) {
    std::tm tm{};
    LocalTime(t, &tm);
    char buf[64];
    // strftime returns 0 when the text does not fit, which gives an empty string.
    size_t n = std::strftime(buf, sizeof(buf), format, &tm);
    return Wide(buf, n);
}

// Percentage texts: large enough for any float ratio; a base that is not positive has no ratio.
std::wstring Percent(const char* sign, double ratio) {
    char buf[64];
    std::snprintf(buf, sizeof(buf), "%s%.2f%%", sign, ratio);
    return Wide(buf);
}

std::mutex g_resolverLock;
DefaultLayoutResolver g_resolver;

}  // namespace

std::wstring FormatFloat2(float value) {
    const double v = value;
    // Written as a negated comparison so that NaN, which fails every comparison, also ends as N/A.
    if (!(v < 1e10)) return L"N/A";
    char buf[64];
    std::snprintf(buf, sizeof(buf), "%.2f", v);
    return Wide(buf);
}

std::wstring FormatChangePercent(float value, float base) {
    const double v = value;
    const double b = base;
    if (!(v < 1e9)) return L"N/A";
    // Without a positive base there is no ratio to form, and only equal values still give a
    // percentage.
    if (!(b > 0)) return v == b ? Percent("-", 0) : L"N/A";
    // 105 against 100 gives "5.00%" and 97 gives "-3.00%"; an unchanged value gives "-0.00%",
    // unlike FormatChangePercentW.
    if (v > b) return Percent("", (v - b) / b * 100);
    if (b > v) return Percent("-", (b - v) / b * 100);
    return Percent("-", 0);
}

// This variant has no N/A: a base that is not positive, or a NaN value, gives "0.00%".
void FormatChangePercentW(CString& out, float value, float base) {
    const double v = value;
    const double b = base;
    std::wstring text;
    if (!(b > 0))
        text = Percent("", 0);
    else if (v > b)
        text = Percent("", (v - b) / b * 100);
    else if (v < b)
        text = Percent("-", (b - v) / b * 100);
    else
        text = Percent("", 0);
    out = CString(text.c_str());
}

std::wstring FormatInt(int value) {
    return std::to_wstring(value);
}

std::wstring FormatInt64(int64_t value) {
    return std::to_wstring(value);
}

std::wstring FormatPriceOfCurObj(double value, const std::string& formatName) {
    CDataFormatter* f = CDataFormatter::GetInstance();
    // The formatter is a shared instance, so the current object is selected again before each
    // Format.
    f->SelectFmtObj(TzGlobal::GetInstance()->GetStr(GlobalKeyQuoteCurObjID()));
    // The formatter speaks UTF-8; chart texts are wide.
    return tzbase::Utf8ToWide(f->Format(formatName, value));
}

std::wstring FormatTimeHM(int64_t t) {
    return FormatTime(t, "%H:%M");
}
std::wstring FormatDateYMD(int64_t t) {
    return FormatTime(t, "%Y/%m/%d");
}
std::wstring FormatDay(int64_t t) {
    return FormatTime(t, "%d");
}
std::wstring FormatYearMonth(int64_t t) {
    return FormatTime(t, "%Y/%m");
}
std::wstring FormatMonthDay(int64_t t) {
    return FormatTime(t, "%m/%d");
}
std::wstring FormatDateTimeYMDHM(int64_t t) {
    return FormatTime(t, "%Y/%m/%d %H:%M");
}

// Tells in which unit b's date is earlier than a's: 0 for the year, 1 for the month, 2 for the
// day, and -1 when it is the same day, later or unreadable. For 2 January 2024 against 29 December
// 2023 the result is 0, so a caller must not test it as a truth value.
int CompareDates(int64_t a, int64_t b) {
    std::tm ta{}, tb{};
    if (!LocalTime(a, &ta) || !LocalTime(b, &tb)) return -1;
    if (tb.tm_year < ta.tm_year) return 0;
    if (tb.tm_year > ta.tm_year) return -1;
    if (tb.tm_mon < ta.tm_mon) return 1;
    if (tb.tm_mon > ta.tm_mon) return -1;
    if (tb.tm_mday < ta.tm_mday) return 2;
    return -1;
}

// Counts from start's clock time, set on t's own date, to t. A start of 09:30 on some earlier day
// and t at 10:15 give 45, and t at 09:00 gives -30. The -1 of a failed conversion looks the same
// as one minute before.
int MinutesSinceTimeOfDay(int64_t start, int64_t t) {
    std::tm ts{}, tt{};
    if (!LocalTime(start, &ts) || !LocalTime(t, &tt)) return -1;
    std::tm built = tt;
    built.tm_hour = ts.tm_hour;
    built.tm_min = ts.tm_min;
    built.tm_sec = ts.tm_sec;
    // -1 lets mktime work out daylight saving for each of the two times.
    built.tm_isdst = -1;
    std::tm copy = tt;
    copy.tm_isdst = -1;
    const int64_t a = static_cast<int64_t>(mktime(&copy));
    const int64_t b = static_cast<int64_t>(mktime(&built));
    return static_cast<int>((a - b) / 60);
}

int64_t TradingDayToTime(const std::string& tradingDay) {
    // The whole date is read: year, month and day, and the day must exist in its month.
    if (tradingDay.size() != 8) return 0;
    for (char c : tradingDay) {
        if (c < '0' || c > '9') return 0;
    }
    const int n = std::atoi(tradingDay.c_str());
    std::tm tm{};
    tm.tm_year = n / 10000 - 1900;
    tm.tm_mon = (n / 100) % 100 - 1;
    tm.tm_mday = n % 100;
    tm.tm_isdst = -1;
    // mktime rewrites the fields, so the wanted month and day are saved first: 20240230 comes back
    // as 1 March and is refused.
    const int wantMonth = tm.tm_mon;
    const int wantDay = tm.tm_mday;
    const int64_t t = static_cast<int64_t>(mktime(&tm));
    if (tm.tm_mon != wantMonth || tm.tm_mday != wantDay) return 0;
    return t > 0 ? t : 0;
}

bool AnsiToWide(const std::string& source, std::wstring& target) {
    if (source.empty()) return false;
    std::wstring converted = tzbase::GbkToWide(source);
    if (converted.empty()) return false;
    // The target keeps the byte length of the source and is filled up with spaces: two Chinese
    // characters in four GBK bytes become two characters and two spaces. On failure the target is
    // left alone.
    target.assign(source.size(), L' ');
    for (size_t i = 0; i < converted.size() && i < target.size(); ++i) target[i] = converted[i];
    return true;
}

void LoadChartFont(LOGFONTW* out) {
    if (!out) return;
    TzCfg cfg;
    *out = cfg.GetFontStyle(static_cast<EmFontStyle>(6));
}

bool CurObjUsesDefaultLayout() {
    DefaultLayoutResolver resolver;
    {
        std::lock_guard<std::mutex> lock(g_resolverLock);
        // The resolver is copied under the lock and called outside it, so it may itself set a new
        // resolver without a deadlock.
        resolver = g_resolver;
    }
    if (!resolver) return true;
    const int index = resolver(TzGlobal::GetInstance()->GetStr(GlobalKeyQuoteCurObjID()));
    // A negative index counts as the default layout, just like 0.
    return index <= 0;
}

void SetDefaultLayoutResolver(DefaultLayoutResolver resolver) {
    std::lock_guard<std::mutex> lock(g_resolverLock);
    g_resolver = std::move(resolver);
}
