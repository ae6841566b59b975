// Session bounds turned into moments and the trading state text (China time).
#include "CTradeStatus.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

// A moment given in China time, the exchanges' clock.
int64_t Local(int y, int mo, int d, int h, int mi) {
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    return timegm(&tm) - 8 * 3600;
}

TEST(TradeStatus, BoundsAndStates) {
    const std::string day = "20240105";
    EXPECT_EQ(CTradeStatus::GetTimeFromTimeInt(-2030, day), Local(2024, 1, 4, 20, 30));
    EXPECT_EQ(CTradeStatus::GetTimeFromTimeInt(2400, day), Local(2024, 1, 6, 0, 0));
    EXPECT_EQ(CTradeStatus::GetTimeFromTimeInt(900, day), Local(2024, 1, 5, 9, 0));

    const std::vector<int64_t> sessions = {-2000, 230, 900, 1130, 1330, 1530};
    struct Case {
        int64_t now;
        int64_t lastQuote;
        std::string want;
    };
    const std::vector<Case> cases = {
        {Local(2024, 1, 4, 21, 0), Local(2024, 1, 4, 21, 0), "交易中"},
        {Local(2024, 1, 5, 10, 0), Local(2024, 1, 5, 10, 0), "交易中"},
        {Local(2024, 1, 5, 12, 0), Local(2024, 1, 5, 11, 30), "休市中"},
        {Local(2024, 1, 5, 18, 0), Local(2024, 1, 5, 17, 16), "即将交易"},
        {Local(2024, 1, 5, 18, 0), Local(2024, 1, 5, 17, 15), "休市中"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CTradeStatus::Status(sessions, day, c.now, c.lastQuote), c.want) << c.now;
    EXPECT_EQ(CTradeStatus::Status({900}, day, 0, 0), "-");
    EXPECT_EQ(CTradeStatus::Status({}, day, 0, 0), "-");
    // One session: both bounds one day later.
    EXPECT_EQ(CTradeStatus::Status({900, 1500}, day, Local(2024, 1, 6, 10, 0), 0), "交易中");
    EXPECT_EQ(CTradeStatus::Status({900, 1500}, day, Local(2024, 1, 5, 10, 0), 0), "休市中");
}

// The sessions keep China time on a machine in another zone.
TEST(TradeStatus, ChinaTimeWhateverTheMachineZone) {
    const char* old = std::getenv("TZ");
    const std::string saved = old ? old : "";
    setenv("TZ", "UTC", 1);
    tzset();
    const std::string day = "20240105";
    // 09:00 China time is 01:00 UTC.
    const int64_t nine = CTradeStatus::GetTimeFromTimeInt(900, day);
    const std::vector<int64_t> sessions = {-2000, 230, 900, 1130, 1330, 1530};
    // 20:13 China time on the evening before the trading day (12:13 UTC): the night session.
    const int64_t night = 1704370380;  // 2024-01-04 12:13:00 UTC
    const std::string atNight = CTradeStatus::Status(sessions, day, night, night);
    const std::string atNoon = CTradeStatus::Status(sessions, day, nine + 3 * 3600, nine);
    if (old)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
    EXPECT_EQ(nine, 1704416400);  // 2024-01-05 01:00:00 UTC
    EXPECT_EQ(atNight, "交易中");
    EXPECT_EQ(atNoon, "休市中");
}

}  // namespace
