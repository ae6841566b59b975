/*
 * Turns the trade pages' inputs and the server's answers into checked values and display texts:
 * dates, times, amounts, URL-encoded text and login links. Date input goes through ParseEditDate
 * into a TradeDate, whose DayNumber lets CheckQueryRange compare ranges across months and years.
 * Code lookups are passed on to the global functions of the same names and widened here. The
 * functions keep no state between calls; results go out through return values or the caller's
 * arguments.
 */
#include "TraderTexts.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cwchar>

#include <tzbase/CodePage.h>

#include "CUrlHandle.h"
#include "TradeTexts.h"

namespace tztrader {

const wchar_t* const kRangeStartAfterEnd = L"起始时间晚于结束时间，请您重新调整区间";
const wchar_t* const kRangeTooLong = L"日期查询期限只限一个月，请您重新调整区间";
const wchar_t* const kRangeBadDate = L"日期格式不正确，请按 年.月.日 输入";

CString AnsiToCString(const std::string& ansi) {
    return CString(tzbase::GbkToWide(ansi));
}

std::string CStringToUtf8(const CString& text) {
    return tzbase::WideToUtf8(text.GetString());
}

// Any mode other than 1 accepts digits only, unlike the global function of this name, which
// refuses modes it does not know.
bool IsNumericText(int mode, const std::string& text) {
    if (text.empty()) return false;
    int points = 0;
    for (char c : text) {
        if (c >= '0' && c <= '9') continue;
        if (mode == 1 && c == '.' && ++points <= 1) continue;
        return false;
    }
    return true;
}

static bool IsLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

static int MonthDays(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// Works on a copy. The month and year are settled before the day, because the new day is the
// length of the month stepped into.
TradeDate TradeDate::PrevDay() const {
    TradeDate d = *this;
    if (--d.day >= 1) return d;
    if (--d.month < 1) {
        d.month = 12;
        --d.year;
    }
    d.day = MonthDays(d.year, d.month);
    return d;
}

// Counts days from 1 January of year 1, which is day 1: whole years at 365 plus their leap days,
// then the day of the year. Only differences matter here: 31 December 2023 and 1 January 2024
// differ by 1.
long TradeDate::DayNumber() const {
    long y = year - 1;
    return y * 365 + y / 4 - y / 100 + y / 400 + DayOfYear(year, month, day);
}

CString FormatEditDate(const TradeDate& d) {
    CString s;
    s.Format(L"%d.%02d.%02d", d.year, d.month, d.day);
    return s;
}

bool ParseEditDate(const CString& text, TradeDate* out) {
    int y = 0, m = 0, d = 0, used = 0;
    std::string a = CStringToAnsi(text);
    // %n stores how many characters were read and does not count towards the 3, so comparing it
    // with the length refuses trailing text such as "2024.3.5x".
    if (std::sscanf(a.c_str(), "%d.%d.%d%n", &y, &m, &d, &used) != 3 || used != (int)a.size())
        return false;
    // The month is tested before MonthDays uses it as an index. On failure *out keeps its old
    // value.
    if (y < 1 || m < 1 || m > 12 || d < 1 || d > MonthDays(y, m)) return false;
    *out = TradeDate{y, m, d};
    return true;
}

// Seven days back up to yesterday: for 2024.03.05 the range is 2024.02.27 to 2024.03.04.
void DefaultQueryRange(const TradeDate& today, CString* start, CString* end) {
    TradeDate e = today.PrevDay();
    TradeDate s = today;
    for (int i = 0; i < 7; ++i) s = s.PrevDay();
    *start = FormatEditDate(s);
    *end = FormatEditDate(e);
}

// An empty result means the range is accepted; 32 days apart still passes. The distance is tested
// without its sign before the order, so within one year a start 61 days after the end reports the
// length, and one 9 days after it reports the order.
CString CheckQueryRange(const CString& start, const CString& end) {
    TradeDate s, e;
    if (!ParseEditDate(start, &s) || !ParseEditDate(end, &e)) return kRangeBadDate;
    if (s.year > e.year) return kRangeStartAfterEnd;
    if (std::labs(e.DayNumber() - s.DayNumber()) > 32) return kRangeTooLong;
    if (s.DayNumber() > e.DayNumber()) return kRangeStartAfterEnd;
    return CString();
}

std::string EditDateToRequest(const CString& text) {
    CString t = text;
    t.Remove(L'.');
    return CStringToAnsi(t);
}

// Splits the number by decimal places: 20240305 gives 2024, 3 and 5. Text without leading digits
// reads as 0 and shows "00-00-00".
CString FormatAnswerDate(const std::string& yyyymmdd) {
    int n = std::atoi(yyyymmdd.c_str());
    CString s;
    s.Format(L"%02d-%02d-%02d", n / 10000, n / 100 % 100, n % 100);
    return s;
}

CString FormatAnswerTime(const std::string& hhmmss) {
    CString s;
    if (hhmmss.find(':') != std::string::npos) {
        // Written with colons ("9:30:05", "14:30:00"): hours, minutes and seconds of one or two
        // digits each; any other text is shown as the server wrote it.
        int part[3] = {0, 0, 0};
        // count is the number of colons so far and also the index of the current part; a third
        // colon returns before it could index past part[2].
        int count = 0, digits = 0;
        for (char c : hhmmss) {
            if (c == ':') {
                if (digits == 0 || ++count > 2) return AnsiToCString(hhmmss);
                digits = 0;
            } else if (c >= '0' && c <= '9' && digits < 2) {
                part[count] = part[count] * 10 + (c - '0');
                ++digits;
            } else {
                return AnsiToCString(hhmmss);
            }
        }
        if (count != 2 || digits == 0 || part[1] > 59 || part[2] > 59) return AnsiToCString(hhmmss);
        s.Format(L"%02d:%02d:%02d", part[0], part[1], part[2]);
        return s;
    }
    // Without colons a lost leading zero does no harm: "93005" and "093005" both give 09:30:05.
    int n = std::atoi(hhmmss.c_str());
    s.Format(L"%02d:%02d:%02d", n / 10000, n / 100 % 100, n % 100);
    return s;
}

// The tables are the trading window's; its texts are GBK bytes.
CString OrderStatusText(const std::string& code) {
    // The leading :: is needed: without it the name would find this function again and recurse
    // without end.
    return AnsiToCString(::OrderStatusText(code));
}

CString TradeTypeText(const std::string& code) {
    return AnsiToCString(::TradeTypeText(code));
}

std::string TradeTypeFilterText(const CString& text) {
    return ::TradeTypeFilterText(::CStringToAnsi(text));
}

std::string GetExchangeCode() {
    return ::GetExchangeCode();
}

CString AccessWayText(const std::string& way) {
    if (way == "1") return L"存入";
    if (way == "2") return L"取出";
    return CString();
}

CString WholeText(int64_t value) {
    CString s;
    s.Format(L"%lld", (long long)value);
    return s;
}

CString MoneyText(double value) {
    CString s;
    s.Format(L"%.2f", value);
    return s;
}

static int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Produces raw bytes and leaves their encoding to the caller. "%41" becomes 4 * 16 + 1 = 65, 'A';
// a '%' without two hex digits after it is kept as an ordinary character.
std::string UrlDecode(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
        char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < n && HexValue(text[i + 1]) >= 0 &&
                   HexValue(text[i + 2]) >= 0) {
            out += (char)(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

// For text whose UTF-8 bytes were widened as if they were GBK: converting to GBK recovers the
// bytes, which are then read as UTF-8. The last round trip gives the text the form it has after
// passing through GBK.
void DecodeUtf8CString(CString& text) {
    std::wstring wide = tzbase::Utf8ToWide(tzbase::WideToGbk(text.GetString()));
    text = CString(tzbase::GbkToWide(tzbase::WideToGbk(wide)));
}

// Writes the amount in Chinese capital numerals from its text rounded to two decimals, so the
// digits match what "%.2f" shows. For example 10050.30 gives 壹万零伍拾元零叁角.
CString AmountToCapital(double amount) {
    static const wchar_t* const digits[] = {L"零", L"壹", L"贰", L"叁", L"肆",
                                            L"伍", L"陆", L"柒", L"捌", L"玖"};
    static const wchar_t* const inGroup[] = {L"", L"拾", L"佰", L"仟"};
    if (!std::isfinite(amount)) return L"出错!";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", std::fabs(amount));
    std::string s = buf;
    // At most 16 characters including the minus sign, which leaves 13 whole digits for a positive
    // amount and 12 for a negative one.
    if (s.size() + (amount < 0 ? 1 : 0) > 16) return L"出错!";
    std::string whole = s.substr(0, s.size() - 3);
    int jiao = s[s.size() - 2] - '0';
    int fen = s[s.size() - 1] - '0';

    CString r;
    bool zeroPending = false;
    bool groupDigit = false;   // a digit other than 0 in the current group of four
    bool digitFromYi = false;  // a digit other than 0 at the place of 亿 or above
    const int places = (int)whole.size();
    for (int i = 0; i < places; ++i) {
        int p = places - 1 - i;  // place from the right, 0 for the yuan digit
        int d = whole[i] - '0';
        if (d != 0) {
            // A run of zeros is written as one 零, and only once another digit follows, so 1005
            // gives 壹仟零伍 and trailing zeros add nothing.
            if (zeroPending && !r.IsEmpty()) r += L"零";
            r += digits[d];
            r += inGroup[p % 4];
            zeroPending = false;
            groupDigit = true;
            digitFromYi = digitFromYi || p >= 8;
        } else {
            zeroPending = true;
        }
        // The last digit of a group of four, where the group's unit is due. 万 is written only if
        // its own group had a digit; 亿 also counts the digits above its group, so 1000000000000
        // reads 壹万亿.
        if (p > 0 && p % 4 == 0) {
            if (p == 8) {
                if (digitFromYi) r += L"亿";
            } else if (groupDigit) {
                r += L"万";
            }
            groupDigit = false;
        }
    }
    const bool hasYuan = !r.IsEmpty();
    if (hasYuan) r += L"元";
    if (jiao == 0 && fen == 0) {
        r = hasYuan ? r + L"整" : CString(L"零元整");
    } else {
        // A zero yuan digit is spoken before 角, as in 壹拾元零伍角 for 10.50. With no 角 the 零 comes
        // before 分 instead, so 10.05 gets just one.
        const bool yuanDigitZero = hasYuan && whole.back() == '0';
        if (jiao != 0) {
            if (yuanDigitZero) r += L"零";
            r += digits[jiao];
            r += L"角";
        }
        if (fen != 0) {
            if (jiao == 0 && hasYuan) r += L"零";
            r += digits[fen];
            r += L"分";
        }
    }
    // Testing the text rather than the amount keeps the sign off values that round to zero, such
    // as -0.001.
    if (amount < 0 && r != L"零元整") r = CString(L"负") + r;
    return r;
}

// Checks length and points only, not that the characters are digits; empty text passes. n - p
// counts the point and what follows it, so "12.34" gives 3 and passes, "12.345" gives 4 and fails.
bool IsValidAmountInput(const CString& text) {
    const int n = text.GetLength();
    int p = text.Find(L'.');
    if (p < 0) return n <= 12;
    if (text.Find(L'.', p + 1) >= 0) return false;
    return n - p <= 3 && n <= 15;
}

double ReadAmount(const CString& text) {
    const wchar_t* s = text.GetString();
    while (*s == L' ' || *s == L'\t') ++s;
    // Only plain decimal numbers: no hexadecimal, infinity or not-a-number spellings.
    const wchar_t* q = s;
    if (*q == L'+' || *q == L'-') ++q;
    // Requires a digit, or a point and a digit, after the optional sign; this is what keeps out
    // "inf" and "nan", which wcstod would accept. Refused text gives 0, the same as a typed zero.
    if (!((*q >= L'0' && *q <= L'9') || (*q == L'.' && q[1] >= L'0' && q[1] <= L'9'))) return 0;
    if (q[0] == L'0' && (q[1] == L'x' || q[1] == L'X')) return 0;
    double v = std::wcstod(s, nullptr);
    return std::isfinite(v) ? v : 0;
}

// Keeps the newest name last: adding A to A, B, C gives B, C, A. The oldest is dropped before the
// new one is added, so a list grown here reaches at most 51 names.
void UpdateHistoryNameList(std::vector<std::string>& names, const std::string& account) {
    if (names.size() > 50) names.erase(names.begin());
    if (account.empty()) return;
    for (auto it = names.begin(); it != names.end(); ++it) {
        if (*it == account) {
            names.erase(it);
            break;
        }
    }
    names.push_back(account);
}

bool IsDealLoginLink(const CString& address) {
    CString head = address.Left(5);
    head.MakeLower();
    if (head != L"gw://" && head != L"gm://") return false;
    URL_HANDLE_RESULT parsed;
    CUrlHandle handle;
    if (!handle.GetParam(CStringToAnsi(address), parsed)) return false;
    return std::wcscmp(parsed.name, L"dealLogin") == 0;
}

}  // namespace tztrader
