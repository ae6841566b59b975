/*
 * Turns hhmm session bounds into UTC seconds and compares them with a given moment to choose the
 * state text. Status converts each bound through GetTimeFromTimeInt and looks at the last quote's
 * clock only when now lies in no session. Neither method keeps state.
 */
#include "CTradeStatus.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// The exchanges keep China time (UTC+8, no daylight saving) whatever the machine's zone.
constexpr int64_t kExchangeOffset = 8 * 3600;
}  // namespace

int64_t CTradeStatus::GetTimeFromTimeInt(int64_t bound, const std::string& tradingDay) {
    char* end = nullptr;
    long long day = std::strtoll(tradingDay.c_str(), &end, 10);
    if (tradingDay.empty() || (end && *end != '\0')) day = 0;
    const int64_t abs = bound < 0 ? -bound : bound;
    int hour = static_cast<int>(abs / 100);
    const int minute = static_cast<int>(abs % 100);
    int64_t shift = bound < 0 ? -86400 : 0;
    // timegm gets hour 0 and the shift carries the day: 2400 on 20240110 is the start of 11
    // January, and for -2400 the two shifts cancel.
    if (hour == 24) {
        hour = 0;
        shift += 86400;
    }
    std::tm tm{};
    tm.tm_year = static_cast<int>(day / 10000) - 1900;
    tm.tm_mon = static_cast<int>(day / 100 % 100) - 1;
    tm.tm_mday = static_cast<int>(day % 100);
    tm.tm_hour = hour;
    tm.tm_min = minute;
    // timegm reads the fields as UTC, so eight hours come off: 0900 in China is 01:00 UTC.
    return static_cast<int64_t>(timegm(&tm)) - kExchangeOffset + shift;
}

std::string CTradeStatus::Status(const std::vector<int64_t>& d, const std::string& tradingDay,
                                 time_t now, time_t lastQuote) {
    const size_t n = d.size();
    if (n == 0 || n % 2 != 0) return "-";
    auto bound = [&](size_t i) { return GetTimeFromTimeInt(d[i], tradingDay); };
    if (n == 2) {
        const int64_t open = bound(0) + 86400, close = bound(1) + 86400;
        return (open <= now && now <= close) ? "交易中" : "休市中";
    }
    for (size_t i = 0; i + 1 < n; i += 2)
        if (bound(i) <= now && now <= bound(i + 1)) return "交易中";
    std::tm tm{};
    const time_t exchangeClock = lastQuote + static_cast<time_t>(kExchangeOffset);
    gmtime_r(&exchangeClock, &tm);
    char q[8] = {0};
    std::strftime(q, sizeof q, "%H%M", &tm);
    const int a = static_cast<int>(std::llabs(d[0]));
    const int b = static_cast<int>(std::llabs(d[n - 1]));
    char first[16], mid[16];
    std::snprintf(first, sizeof first, "%04d", a);
    // Hours and minutes are averaged apart: bounds -2100 and 1530 give "1815", so a last quote
    // between 18:15 and 21:00 counts as about to trade. Four fixed digits let strcmp order the
    // times.
    std::snprintf(mid, sizeof mid, "%02d%02d", (a / 100 + b / 100) / 2, (a % 100 + b % 100) / 2);
    if (std::strcmp(q, mid) > 0 && std::strcmp(first, q) > 0) return "即将交易";
    return "休市中";
}
