/*
 * Turns a moment in UTC seconds into the trading day it belongs to and answers whether the market
 * is open then. Dates travel as whole days since 1970-01-01; DayOf makes them from seconds, and
 * the two civil date functions convert them to and from year, month and day. TradingDayOf picks
 * the trading day, Minutes expands the periods into a sorted list of minute starts for it, and
 * InSession, SessionMinute and PauseAt look the moment up in that list. An object holds just its
 * periods and the holiday flag, and its queries change neither, so they may be called in any
 * order.
 */
#include "SimSession.h"

#include <algorithm>
#include <cstdio>

namespace {
// Weekdays on which the exchanges of China closed or close: first and last calendar day of each
// closure, from the yearly holiday notices (2027 as the public holidays fall).
struct Closure {
    int y, m1, d1, m2, d2;
};
// A row has one year for both ends, so a closure over New Year needs two rows. Ranges may span
// weekends, since IsChinaHoliday turns those away before it reads the table.
constexpr Closure kClosures[] = {
    {2023, 1, 2, 1, 2},   {2023, 1, 23, 1, 27}, {2023, 4, 5, 4, 5},   {2023, 5, 1, 5, 3},
    {2023, 6, 22, 6, 23}, {2023, 9, 29, 10, 6}, {2024, 1, 1, 1, 1},   {2024, 2, 9, 2, 16},
    {2024, 4, 4, 4, 5},   {2024, 5, 1, 5, 3},   {2024, 6, 10, 6, 10}, {2024, 9, 16, 9, 17},
    {2024, 10, 1, 10, 7}, {2025, 1, 1, 1, 1},   {2025, 1, 28, 2, 4},  {2025, 4, 4, 4, 4},
    {2025, 5, 1, 5, 5},   {2025, 6, 2, 6, 2},   {2025, 10, 1, 10, 8}, {2026, 1, 1, 1, 2},
    {2026, 2, 16, 2, 23}, {2026, 4, 6, 4, 6},   {2026, 5, 1, 5, 5},   {2026, 6, 19, 6, 19},
    {2026, 9, 25, 9, 25}, {2026, 10, 1, 10, 7}, {2027, 1, 1, 1, 1},   {2027, 2, 8, 2, 12},
    {2027, 4, 5, 4, 5},   {2027, 5, 3, 5, 5},   {2027, 6, 9, 6, 9},   {2027, 9, 15, 9, 15},
    {2027, 10, 1, 10, 7},
};
// Must match the years in the table: a year inside this range without rows would count as having
// no holidays, and rows outside it are not read.
constexpr int kFirstYear = 2023, kLastYear = 2027;
}  // namespace

// The periods are kept as given, neither sorted nor checked. They must ascend without overlap,
// because the binary searches run on the order Minutes emits.
SimSession::SimSession(std::vector<std::pair<int, int>> periods, bool chinaHolidays)
    : m_periods(std::move(periods)), m_chinaHolidays(chinaHolidays) {}

SimSession SimSession::ForExchange(const std::string& exchange) {
    if (exchange == "SHFE" || exchange == "DCE" || exchange == "CZCE") {
        // 21:00 to 02:30, then 09:00 to 10:15, 10:30 to 11:30 and 13:30 to 15:00.
        return SimSession({{-180, 150}, {540, 615}, {630, 690}, {810, 900}}, true);
    }
    // The international markets trade round the clock: from 06:00 of the day before to 06:00 of
    // the trading day, split at the midnight between into a night and a day period (the terminal
    // reads a lone period as falling one day later).
    if (exchange == "GOLD" || exchange == "FOREX") return SimSession({{-1080, 0}, {0, 360}});
    // Any other name, an unknown one too, gets 20:00 to 02:30, 09:00 to 11:30 and 13:30 to 15:30.
    return SimSession({{-240, 150}, {540, 690}, {810, 930}}, true);
}

int64_t SimSession::DayOf(int64_t utcSeconds) {
    int64_t local = utcSeconds + kUtcOffset;
    // Rounds down for moments before 1970 too: -1 gives -86400 / 86400 = -1, where plain division
    // would give day 0.
    return local >= 0 ? local / 86400 : (local - 86399) / 86400;
}

std::string SimSession::ChinaDate(int64_t utcSeconds) {
    return DayText(DayOf(utcSeconds));
}

std::string SimSession::ChinaClock(int64_t utcSeconds) {
    const int64_t second = utcSeconds + kUtcOffset - DayOf(utcSeconds) * 86400;
    char text[16];
    std::snprintf(text, sizeof text, "%02d%02d%02d", int(second / 3600), int(second / 60 % 60),
                  int(second % 60));
    return text;
}

bool SimSession::IsWeekday(int64_t day) {
    // Day 0 gives 10 % 7 = 3, a Thursday. The added 7 keeps the remainder of a negative day from
    // going below zero.
    int64_t wd = ((day % 7) + 7 + 3) % 7;  // 1970-01-01 was a Thursday: 0 = Monday
    return wd < 5;
}

int64_t SimSession::NextWeekday(int64_t day) {
    do {
        ++day;
    } while (!IsWeekday(day));
    return day;
}

int64_t SimSession::PrevWeekday(int64_t day) {
    do {
        --day;
    } while (!IsWeekday(day));
    return day;
}

int64_t SimSession::CivilToDay(int y, int m, int d) {
    // Years are counted from March, so January and February belong to the year before and a leap
    // day comes last.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // Days since 1 March: for 1 February the month index is 11, and (153 * 11 + 2) / 5 = 337.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

bool SimSession::IsChinaHoliday(int64_t day) {
    if (!IsWeekday(day)) return false;
    int y, m, d;
    DayToCivil(day, y, m, d);
    if (y >= kFirstYear && y <= kLastYear) {
        for (const Closure& c : kClosures) {
            if (c.y != y) continue;
            if (day >= CivilToDay(y, c.m1, c.d1) && day <= CivilToDay(y, c.m2, c.d2)) return true;
        }
        // Within the table's years the table alone decides; the fixed dates below are for other
        // years.
        return false;
    }
    // Years without a published table: the holidays of fixed dates.
    return (m == 1 && d == 1) || (m == 5 && d <= 3) || (m == 10 && d <= 7);
}

bool SimSession::IsTradingDay(int64_t day) const {
    return IsWeekday(day) && !(m_chinaHolidays && IsChinaHoliday(day));
}

int64_t SimSession::NextTradingDay(int64_t day) const {
    do {
        ++day;
    } while (!IsTradingDay(day));
    return day;
}

int64_t SimSession::PrevTradingDay(int64_t day) const {
    do {
        --day;
    } while (!IsTradingDay(day));
    return day;
}

// Friday to Monday has just a weekend between, so Monday keeps its night. From Thursday 2024-02-08
// to Monday 2024-02-19 closed weekdays lie between, so the 19th has none.
bool SimSession::HasNight(int64_t tradingDay) const {
    // A holiday between the trading day before and this one: no night period on its eve.
    for (int64_t d = PrevTradingDay(tradingDay) + 1; d < tradingDay; ++d)
        if (IsWeekday(d)) return false;
    return true;
}

SimSession::Pause SimSession::PauseAt(int64_t utcSeconds) const {
    // Asked before the weekend test, because early Saturday can still be inside Friday's night
    // period.
    if (InSession(utcSeconds)) return Pause::Open;
    const int64_t day = DayOf(utcSeconds);
    if (!IsWeekday(day)) return Pause::Weekend;
    if (!IsTradingDay(day)) return Pause::Holiday;
    auto mins = Minutes(TradingDayOf(utcSeconds));
    // The list holds minute starts, so the last minute ends 60 seconds later: 15:29 closes at
    // 15:30. The empty test guards back() and front().
    if (mins.empty() || utcSeconds >= mins.back() + 60) return Pause::Closed;
    // Before the first period: a break when it opens later this day, else the day is over.
    if (utcSeconds < mins.front() && DayOf(mins.front()) != day) return Pause::Closed;
    return Pause::Break;
}

void SimSession::DayToCivil(int64_t z, int& y, int& m, int& d) {
    z += 719468;
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t doe = z - era * 146097;
    // The leap days are taken out before dividing by 365. Day 0 has doe 135080, which gives year
    // 369 of era 4, and with month index 10 ends as 1970-01-01.
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t yy = yoe + era * 400;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yy + (m <= 2));
}

std::string SimSession::DayText(int64_t day) {
    int y, m, d;
    DayToCivil(day, y, m, d);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", y, m, d);
    return buf;
}

int SimSession::NightStartMinute() const {
    for (auto& p : m_periods)
        if (p.first < 0) return 1440 + p.first;
    // Without a night period the result is a minute that no time of day reaches, so TradingDayOf
    // never moves an evening on.
    return 1440;
}

int64_t SimSession::TradingDayOf(int64_t utcSeconds) const {
    int64_t day = DayOf(utcSeconds);
    int64_t minuteOfDay = ((utcSeconds + kUtcOffset) % 86400 + 86400) % 86400 / 60;
    // Holds on a holiday's eve too: 21:00 then belongs to the first day after the holiday,
    // although that day has no night period.
    if (minuteOfDay >= NightStartMinute()) return NextTradingDay(day);
    if (IsTradingDay(day)) return day;
    return NextTradingDay(day);
}

std::vector<int64_t> SimSession::Minutes(int64_t tradingDay) const {
    std::vector<int64_t> out;
    int64_t dayStart = tradingDay * 86400 - kUtcOffset;
    // Midnight at the end of the previous trading day. For a Monday that is Saturday 00:00, so
    // -240 lands on Friday 20:00 and 150 on Saturday 02:30.
    int64_t nightBase = (PrevTradingDay(tradingDay) + 1) * 86400 - kUtcOffset;
    const bool night = HasNight(tradingDay);
    for (auto& p : m_periods) {
        // Drops the whole period, its part after midnight included.
        if (p.first < 0 && !night) continue;
        int64_t base = p.first < 0 ? nightBase : dayStart;
        for (int m = p.first; m < p.second; ++m) out.push_back(base + int64_t(m) * 60);
    }
    return out;
}

bool SimSession::InSession(int64_t utcSeconds) const {
    auto mins = Minutes(TradingDayOf(utcSeconds));
    // Rounds down to the minute start, for negative seconds too, since the list holds exact minute
    // starts.
    int64_t minute = utcSeconds - ((utcSeconds % 60) + 60) % 60;
    return std::binary_search(mins.begin(), mins.end(), minute);
}

int64_t SimSession::SessionMinute(int64_t utcSeconds) const {
    int64_t td = TradingDayOf(utcSeconds);
    auto mins = Minutes(td);
    int64_t minute = utcSeconds - ((utcSeconds % 60) + 60) % 60;
    // Finds the first minute after the moment, so the one before it is the answer: 12:05 in a
    // midday break gives 11:29.
    auto it = std::upper_bound(mins.begin(), mins.end(), minute);
    if (it != mins.begin()) return *(it - 1);
    // Before the first minute of this trading day: the last minute of the one before.
    auto prev = Minutes(PrevTradingDay(td));
    return prev.empty() ? 0 : prev.back();
}

std::vector<int64_t> SimSession::DurationCodes() const {
    std::vector<int64_t> out;
    auto code = [](int minutes, bool night) -> int64_t {
        // Minutes before midnight become a negated clock time: -240 is minute 1200, coded -2000,
        // while 150 is coded 230.
        if (night && minutes < 0) {
            int m = 1440 + minutes;
            return -int64_t(m / 60 * 100 + m % 60);
        }
        return int64_t(minutes / 60 * 100 + minutes % 60);
    };
    for (auto& p : m_periods) {
        out.push_back(code(p.first, true));
        out.push_back(code(p.second, true));
    }
    return out;
}
