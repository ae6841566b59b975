// Session bounds turned into moments and the trading state text (TZ=Asia/Shanghai).
#include "CTradeStatus.h"

#include <gtest/gtest.h>

namespace {

int64_t Local(int y, int mo, int d, int h, int mi) {
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_isdst = 0;
    return std::mktime(&tm);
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

}  // namespace
