#include "SimSession.h"

#include <algorithm>
#include <cstdio>

SimSession::SimSession(std::vector<std::pair<int, int>> periods) : m_periods(std::move(periods)) {}

SimSession SimSession::ForExchange(const std::string& exchange) {
    if (exchange == "SHFE" || exchange == "DCE" || exchange == "CZCE") {
        return SimSession({{-180, 150}, {540, 615}, {630, 690}, {810, 900}});
    }
    // The international markets trade round the clock: from 06:00 of the day before to 06:00 of
    // the trading day, split at the midnight between into a night and a day period (the terminal
    // reads a lone period as falling one day later).
    if (exchange == "GOLD" || exchange == "FOREX") return SimSession({{-1080, 0}, {0, 360}});
    return SimSession({{-240, 150}, {540, 690}, {810, 930}});
}

int64_t SimSession::DayOf(int64_t utcSeconds) {
    int64_t local = utcSeconds + kUtcOffset;
    return local >= 0 ? local / 86400 : (local - 86399) / 86400;
}

bool SimSession::IsWeekday(int64_t day) {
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

void SimSession::DayToCivil(int64_t z, int& y, int& m, int& d) {
    z += 719468;
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t doe = z - era * 146097;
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
    return 1440;
}

int64_t SimSession::TradingDayOf(int64_t utcSeconds) const {
    int64_t day = DayOf(utcSeconds);
    int64_t minuteOfDay = ((utcSeconds + kUtcOffset) % 86400 + 86400) % 86400 / 60;
    if (minuteOfDay >= NightStartMinute()) return NextWeekday(day);
    if (IsWeekday(day)) return day;
    return NextWeekday(day);
}

std::vector<int64_t> SimSession::Minutes(int64_t tradingDay) const {
    std::vector<int64_t> out;
    int64_t dayStart = tradingDay * 86400 - kUtcOffset;
    int64_t nightBase = (PrevWeekday(tradingDay) + 1) * 86400 - kUtcOffset;
    for (auto& p : m_periods) {
        int64_t base = p.first < 0 ? nightBase : dayStart;
        for (int m = p.first; m < p.second; ++m) out.push_back(base + int64_t(m) * 60);
    }
    return out;
}

bool SimSession::InSession(int64_t utcSeconds) const {
    auto mins = Minutes(TradingDayOf(utcSeconds));
    int64_t minute = utcSeconds - ((utcSeconds % 60) + 60) % 60;
    return std::binary_search(mins.begin(), mins.end(), minute);
}

int64_t SimSession::SessionMinute(int64_t utcSeconds) const {
    int64_t td = TradingDayOf(utcSeconds);
    auto mins = Minutes(td);
    int64_t minute = utcSeconds - ((utcSeconds % 60) + 60) % 60;
    auto it = std::upper_bound(mins.begin(), mins.end(), minute);
    if (it != mins.begin()) return *(it - 1);
    // Before the first minute of this trading day: the last minute of the one before.
    auto prev = Minutes(PrevWeekday(td));
    return prev.empty() ? 0 : prev.back();
}

std::vector<int64_t> SimSession::DurationCodes() const {
    std::vector<int64_t> out;
    auto code = [](int minutes, bool night) -> int64_t {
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
