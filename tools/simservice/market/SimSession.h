// Trading calendar of one exchange in China standard time (UTC+8, no daylight saving): a night
// period that opens on the evening of the trading day before (on Friday for a Monday) and the day
// periods, each as minutes from the midnight that starts the trading day. The exchanges of China
// close on weekends and on the public holidays; the first trading day after a holiday has no night
// period (the exchange holds none on the eve of a holiday). The international markets close on
// weekends only.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class SimSession {
public:
    // Periods as [start, end) minute offsets; a negative start marks the night period.
    explicit SimSession(std::vector<std::pair<int, int>> periods, bool chinaHolidays = false);
    static SimSession ForExchange(const std::string& exchange);

    static constexpr int64_t kUtcOffset = 8 * 3600;
    // Days since 1970-01-01 of a trading day; weekdays only.
    static int64_t DayOf(int64_t utcSeconds);  // calendar day in China time
    // A moment as "YYYYMMDD" and "HHMMSS" in China time, the exchange's, whatever the host's zone.
    static std::string ChinaDate(int64_t utcSeconds);
    static std::string ChinaClock(int64_t utcSeconds);
    static bool IsWeekday(int64_t day);
    static int64_t NextWeekday(int64_t day);
    static int64_t PrevWeekday(int64_t day);
    static std::string DayText(int64_t day);  // YYYYMMDD
    static void DayToCivil(int64_t day, int& y, int& m, int& d);
    static int64_t CivilToDay(int y, int m, int d);
    // A weekday on which the exchanges of China are closed.
    static bool IsChinaHoliday(int64_t day);

    // The days this market trades, and the trading days around a day.
    bool IsTradingDay(int64_t day) const;
    int64_t NextTradingDay(int64_t day) const;
    int64_t PrevTradingDay(int64_t day) const;
    // Why the market is shut at a moment outside its periods: weekend, holiday, the day's close,
    // or a break between periods.
    enum class Pause { Open, Break, Closed, Weekend, Holiday };
    Pause PauseAt(int64_t utcSeconds) const;

    // The trading day a moment belongs to (from the night period's opening time on, the next
    // trading day's).
    int64_t TradingDayOf(int64_t utcSeconds) const;
    // Start times (UTC seconds) of every trading minute of a trading day, in order.
    std::vector<int64_t> Minutes(int64_t tradingDay) const;
    bool InSession(int64_t utcSeconds) const;
    // The trading minute a moment falls in, or the last one before it; 0 when none yet.
    int64_t SessionMinute(int64_t utcSeconds) const;
    // The Duration values of the static codes: start and end of each period as hhmm, negative
    // for the day before the trading day.
    std::vector<int64_t> DurationCodes() const;
    int NightStartMinute() const;

private:
    bool HasNight(int64_t tradingDay) const;

    std::vector<std::pair<int, int>> m_periods;
    bool m_chinaHolidays = false;
};
