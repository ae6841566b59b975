// The trading state the right-hand information window shows: session bounds (hhmm in the
// exchange's clock, -hhmm on the day before the trading day, 2400 the end of the day) turned into
// moments, and the state text for a moment.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

class CTradeStatus {
public:
    // The moment of a session bound (in China time, the exchanges' clock) on a trading day
    // "yyyymmdd" (0 when it does not parse).
    static int64_t GetTimeFromTimeInt(int64_t bound, const std::string& tradingDay);
    // "交易中", "休市中", "即将交易" or "-" (UTF-8) for the sessions' bounds at now, with the
    // clock time of the last quote deciding "即将交易".
    static std::string Status(const std::vector<int64_t>& bounds, const std::string& tradingDay,
                              time_t now, time_t lastQuote);
};
