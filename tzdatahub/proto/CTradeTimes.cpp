/*
 * Turns the clock values of a trading-time record into UTC seconds and tests times against them.
 * TradingPeriods takes the values in pairs and sends each through DurationToTime, which checks the
 * day with ParseTradingDay and counts days with DaysFromCivil. The resulting list is what
 * IsInTradingTime searches. The time zone of the machine plays no part.
 */
#include "CTradeTimes.h"

#include <cctype>

#include "static.pb.h"

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
    // January and February count as the end of the previous year, which puts the leap day last.
    y -= m <= 2 ? 1 : 0;
    // Rounds down for negative years too, so yoe stays within 0 to 399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // Day of a year starting on 1 March: for 1 January (153 * 10 + 2) / 5 + 1 - 1 = 306.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 146097 is the number of days in 400 years. For 1970-01-01, era 4 and doe 135080 give 584388
    // + 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

}  // namespace

bool CTradeTimes::ParseTradingDay(const std::string& tradingDay, int* year, int* month, int* day) {
    if (tradingDay.size() != 8) {
        return false;
    }
    int n = 0;
    for (char c : tradingDay) {
        // The cast matters because isdigit is undefined for negative char values.
        if (!std::isdigit(static_cast<unsigned char>(c))) {
            return false;
        }
        n = n * 10 + (c - '0');
    }
    const int y = n / 10000, m = (n % 10000) / 100, d = n % 100;
    // The outputs are written only after this check, so a failed call leaves them as they were.
    if (m < 1 || m > 12 || d < 1 || d > 31) {
        return false;
    }
    *year = y;
    *month = m;
    *day = d;
    return true;
}

bool CTradeTimes::DurationToTime(int64_t value, const std::string& tradingDay, int64_t* time) {
    int y, m, d;
    if (time == nullptr || !ParseTradingDay(tradingDay, &y, &m, &d)) {
        return false;
    }
    // Truncated division: -2030 gives -20 hours and -30 minutes.
    int64_t hours = value / 100;
    int64_t minutes = value - 100 * hours;
    int64_t dayShift = 0;
    // 2400 becomes 00:00 of the next day; -2030 becomes 20:30 of the day before.
    if (hours == 24) {
        hours = 0;
        dayShift = 1;
    } else if (hours < 0) {
        hours = -hours;
        minutes = -minutes;
        dayShift = -1;
    }
    // Value 900 on 19700102 gives 86400 + 32400 - 28800 = 90000, which is 01:00 UTC.
    const int64_t days = DaysFromCivil(y, m, d) + dayShift;
    *time = days * 86400 + hours * 3600 + minutes * 60 - kExchangeUtcOffset;
    return true;
}

bool CTradeTimes::TradingPeriods(const tzproto::TradeTime& tradeTime, const std::string& tradingDay,
                                 std::vector<Period>* periods) {
    if (periods == nullptr) {
        return false;
    }
    periods->clear();
    const int n = tradeTime.duration_size();
    if (n % 2 != 0) {
        return false;
    }
    for (int i = 0; i < n; i += 2) {
        Period p;
        if (!DurationToTime(tradeTime.duration(i), tradingDay, &p.first) ||
            !DurationToTime(tradeTime.duration(i + 1), tradingDay, &p.second)) {
            // One bad value drops the periods already collected, so callers never see a partial
            // list.
            periods->clear();
            return false;
        }
        periods->push_back(p);
    }
    return true;
}

bool CTradeTimes::IsInTradingTime(const std::vector<Period>& periods, int64_t time) {
    for (const Period& p : periods) {
        if (time >= p.first && time <= p.second) {
            return true;
        }
    }
    return false;
}
