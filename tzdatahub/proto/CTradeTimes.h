#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tzproto {
class TradeTime;
}

// Trading periods of a TradeTime as points in time. Duration values are HHMM clock times of the
// exchange (UTC+8, no daylight saving) relative to the trading day YYYYMMDD: 2400 is the midnight
// that ends the day, a negative value names |HHMM| on the day before.
class CTradeTimes {
public:
    using Period = std::pair<int64_t, int64_t>;  // [start, end], seconds since 1970 UTC

    static constexpr int64_t kExchangeUtcOffset = 8 * 3600;

    // Reads eight decimal digits YYYYMMDD.
    static bool ParseTradingDay(const std::string& tradingDay, int* year, int* month, int* day);

    // One Duration value as seconds since 1970; false for a trading day that is not YYYYMMDD.
    static bool DurationToTime(int64_t value, const std::string& tradingDay, int64_t* time);

    // The periods of the Duration list, in their order. False, with no periods, for an odd count
    // or a bad trading day; an empty list gives true and no periods.
    static bool TradingPeriods(const tzproto::TradeTime& tradeTime, const std::string& tradingDay,
                               std::vector<Period>* periods);

    // Whether time lies in one of the periods, ends included.
    static bool IsInTradingTime(const std::vector<Period>& periods, int64_t time);
};
