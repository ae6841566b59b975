/*
 * Checks how CTradeTimes turns signed hour-and-minute values of a trading day into epoch seconds,
 * and how it pairs them into trading periods. The first test runs once for each of four computer
 * zones, which its fixture sets, because a conversion that leaned on local time would shift with
 * them. The others run in whatever zone the computer has, and hand the periods from one call to
 * the check for a single moment.
 */
#include <gtest/gtest.h>

#include <string>

#include "proto/CTradeTimes.h"
#include "static.pb.h"
#include "tztesting/ScopedTimeZone.h"

namespace {

// 2024-03-15 00:00 in UTC+8.
constexpr int64_t kDay = 1710432000;

class TradeTimesTest : public ::testing::TestWithParam<const char*> {
protected:
    // googletest builds a new fixture for each test, so the zone is set before the body runs.
    tztesting::ScopedTimeZone zone_{GetParam()};
};

// The computer's zone does not matter: the exchange keeps UTC+8.
TEST_P(TradeTimesTest, DurationValuesAreExchangeClockTimes) {
    // The last two digits are minutes, the rest hours. A negative value is a clock time on the day
    // before, not a distance from midnight: -2030 is 20:30, three and a half hours before the day
    // starts. 2415 is 00:15 on the day after.
    const struct {
        int64_t value;
        int64_t expected;
    } cases[] = {
        {900, kDay + 9 * 3600},
        {1130, kDay + 11 * 3600 + 30 * 60},
        {0, kDay},
        {2400, kDay + 86400},
        {2415, kDay + 86400 + 15 * 60},
        {-2000, kDay - 4 * 3600},
        {-2030, kDay - 3 * 3600 - 30 * 60},
        {230, kDay + 2 * 3600 + 30 * 60},
    };
    for (const auto& c : cases) {
        int64_t t = 0;
        ASSERT_TRUE(CTradeTimes::DurationToTime(c.value, "20240315", &t)) << c.value;
        EXPECT_EQ(t, c.expected) << c.value;
    }
}

INSTANTIATE_TEST_SUITE_P(Zones, TradeTimesTest,
                         ::testing::Values("Asia/Shanghai", "UTC", "America/New_York",
                                           "Europe/Berlin"));

TEST(TradeTimesPeriodsTest, PairsOfTheDurationList) {
    tzproto::TradeTime tt;
    tt.set_timezone(8);
    for (int64_t v : {-2000, 230, 900, 1130}) {
        tt.add_duration(v);
    }
    std::vector<CTradeTimes::Period> periods;
    ASSERT_TRUE(CTradeTimes::TradingPeriods(tt, "20240315", &periods));
    ASSERT_EQ(periods.size(), 2u);
    EXPECT_EQ(periods[0], CTradeTimes::Period(kDay - 4 * 3600, kDay + 2 * 3600 + 1800));
    EXPECT_EQ(periods[1], CTradeTimes::Period(kDay + 9 * 3600, kDay + 11 * 3600 + 1800));

    EXPECT_TRUE(CTradeTimes::IsInTradingTime(periods, kDay - 4 * 3600));
    EXPECT_TRUE(CTradeTimes::IsInTradingTime(periods, kDay + 3600));
    EXPECT_FALSE(CTradeTimes::IsInTradingTime(periods, kDay + 5 * 3600));
    // Both ends belong to a period: 11:30:00 is inside, one second later is not.
    EXPECT_TRUE(CTradeTimes::IsInTradingTime(periods, kDay + 11 * 3600 + 1800));
    EXPECT_FALSE(CTradeTimes::IsInTradingTime(periods, kDay + 11 * 3600 + 1801));

    // An odd list is not used; an empty one means no periods.
    tt.add_duration(1330);
    EXPECT_FALSE(CTradeTimes::TradingPeriods(tt, "20240315", &periods));
    // periods still held two entries from the call above, so a failing call has to empty it.
    EXPECT_TRUE(periods.empty());
    tt.clear_duration();
    EXPECT_TRUE(CTradeTimes::TradingPeriods(tt, "20240315", &periods));
    EXPECT_TRUE(periods.empty());
    EXPECT_FALSE(CTradeTimes::IsInTradingTime(periods, kDay));
}

TEST(TradeTimesPeriodsTest, TradingDayMustBeEightDigits) {
    int64_t t = 0;
    // Eight digits are not enough: month 13 and day 0 fail too.
    for (const char* bad :
         {"", "2024031", "202403150", "2024-3-1", "20241315", "20240300", "2024031x"}) {
        EXPECT_FALSE(CTradeTimes::DurationToTime(900, bad, &t)) << bad;
    }
    // Month and year boundaries.
    ASSERT_TRUE(CTradeTimes::DurationToTime(-2100, "20240301", &t));
    EXPECT_EQ(t, 1709211600);  // 2024-02-29 21:00 +08
    ASSERT_TRUE(CTradeTimes::DurationToTime(2400, "20231231", &t));
    EXPECT_EQ(t, 1704038400);  // 2024-01-01 00:00 +08
}

}  // namespace
