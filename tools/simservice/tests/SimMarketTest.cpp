// Trading sessions, the market model and the framing of the local service.
#include <gtest/gtest.h>

#include "SimMarketModel.h"
#include "SimSession.h"
#include "common/SimFrame.h"

namespace {
// 2026-12-25 is a Friday; times in UTC for China time minus eight hours.
constexpr int64_t kFriday = 20812;  // days since 1970-01-01
int64_t At(int64_t day, int hour, int minute) {
    return day * 86400 + hour * 3600 + minute * 60 - 8 * 3600;
}

TEST(SimSession, GoldExchangeCalendar) {
    SimSession sge = SimSession::ForExchange("SGE");
    EXPECT_EQ(SimSession::DayText(kFriday), "20261225");
    EXPECT_EQ(sge.DurationCodes(), (std::vector<int64_t>{-2000, 230, 900, 1130, 1330, 1530}));
    EXPECT_EQ(sge.TradingDayOf(At(kFriday, 10, 0)), kFriday);
    EXPECT_EQ(sge.TradingDayOf(At(kFriday, 21, 0)), kFriday + 3);  // Friday night trades for Monday
    EXPECT_EQ(sge.TradingDayOf(At(kFriday + 1, 1, 0)), kFriday + 3);  // so does Saturday morning
    auto mins = sge.Minutes(kFriday + 3);
    EXPECT_EQ(mins.size(), 390u + 150u + 120u);
    EXPECT_EQ(mins.front(), At(kFriday, 20, 0));
    EXPECT_EQ(mins.back(), At(kFriday + 3, 15, 29));
    EXPECT_TRUE(sge.InSession(At(kFriday, 9, 30)));
    EXPECT_FALSE(sge.InSession(At(kFriday, 12, 0)));
    EXPECT_FALSE(sge.InSession(At(kFriday + 1, 10, 0)));
    EXPECT_EQ(sge.SessionMinute(At(kFriday, 12, 5)), At(kFriday, 11, 29));
}

TEST(SimMarketModel, PeriodsComeFromOneStreamOfMinutes) {
    std::vector<std::pair<int64_t, std::vector<SimBar>>> days;
    SimSession sge = SimSession::ForExchange("SGE");
    double p = 500;
    for (int64_t day : {kFriday - 4, kFriday - 3, kFriday}) {
        std::vector<SimBar> bars;
        for (int64_t t : sge.Minutes(day)) {
            SimBar b;
            b.time = t;
            b.open = p;
            b.high = p + 1;
            b.low = p - 1;
            b.close = p + 0.5;
            b.volume = 2;
            p += 0.5;
            bars.push_back(b);
        }
        days.emplace_back(day, bars);
    }
    auto m5 = SimMarketModel::Aggregate(days, 2);
    EXPECT_EQ(m5.size(), 3u * 132u);
    EXPECT_EQ(m5[0].volume, 10);
    EXPECT_DOUBLE_EQ(m5[0].open, 500);
    EXPECT_DOUBLE_EQ(m5[0].close, 502.5);
    EXPECT_DOUBLE_EQ(m5[0].high, 503);
    auto m3 = SimMarketModel::Aggregate(days, 15);  // 15 is three minutes
    EXPECT_EQ(m3.size(), 3u * 220u);
    auto day = SimMarketModel::Aggregate(days, 9);
    ASSERT_EQ(day.size(), 3u);
    EXPECT_EQ(day[2].volume, 660 * 2);
    auto week = SimMarketModel::Aggregate(days, 10);
    ASSERT_EQ(week.size(), 1u);  // Monday to Friday of one week
    EXPECT_EQ(week[0].volume, 3 * 660 * 2);
    EXPECT_DOUBLE_EQ(week[0].close, day[2].close);
}

TEST(SimMarketModel, PlausibleLiveQuotes) {
    SimMarketModel::Options opt;
    opt.historyDays = 2;
    SimMarketModel model(opt);
    int64_t now = At(kFriday, 10, 0);
    for (int i = 0; i < 20; ++i) model.Step(now + i);
    double gold = model.LastPrice("Au(T+D).SGE");
    EXPECT_GT(gold, 300.0);
    EXPECT_LT(gold, 900.0);
    EXPECT_GT(model.LastPrice("Ag(T+D).SGE"), 3000.0);  // yuan per kilogram
    EXPECT_EQ(model.LastPrice("Nope.SGE"), 0.0);
    tzproto::QuoteDyna dyna;
    ASSERT_TRUE(model.FillDyna("Au(T+D).SGE", &dyna, now + 20));
    EXPECT_LE(dyna.lowestprice(0), dyna.lastprice(0));
    EXPECT_GE(dyna.highestprice(0), dyna.lastprice(0));
    tzproto::QuoteMmp mmp;
    ASSERT_TRUE(model.FillMmp("Au(T+D).SGE", &mmp, now + 20));
    EXPECT_LT(mmp.buyprice1(0), mmp.sellprice1(0));
    EXPECT_GT(mmp.buyprice1(0), mmp.buyprice5(0));
    tzproto::StaticCode sc;
    ASSERT_TRUE(model.FillStatic("SGE", &sc, now));
    EXPECT_TRUE(sc.IsInitialized());
    EXPECT_EQ(sc.instruments(0).instrumentid(), "Au(T+D)");
    EXPECT_TRUE(sc.instruments(0).has_sgeinfo());
    tzproto::QuoteTick ticks;
    ASSERT_TRUE(model.FillTicks("Au(T+D).SGE", -1, 30, &ticks, now + 20));
    EXPECT_EQ(ticks.time_size(), 30);
    EXPECT_EQ(ticks.time(29), now + 19);
}

TEST(SimMarketModel, MinuteListsCarryRunningTotalsOfTheDay) {
    SimMarketModel::Options opt;
    opt.historyDays = 2;
    SimMarketModel model(opt);
    const int64_t now = At(kFriday, 10, 0);
    for (int i = 0; i < 3; ++i) model.Step(now + i);
    tzproto::QuoteMin all, last, prev;
    ASSERT_TRUE(model.FillMinutes("Au(T+D).SGE", false, &all, now + 3));
    ASSERT_TRUE(model.FillMinutes("Au(T+D).SGE", true, &last, now + 3));
    ASSERT_TRUE(model.FillPrevDayMinutes("Au(T+D).SGE", &prev, now + 3));
    ASSERT_GT(all.volume_size(), 10);
    for (const tzproto::QuoteMin* m : {&all, &prev}) {
        for (int i = 1; i < m->volume_size(); ++i) {
            EXPECT_GT(m->volume(i), m->volume(i - 1)) << i;
            EXPECT_GT(m->amount(i), m->amount(i - 1)) << i;
        }
    }
    // The forming minute alone carries the same total as the whole list and as the quote.
    ASSERT_EQ(last.volume_size(), 1);
    EXPECT_EQ(last.volume(0), all.volume(all.volume_size() - 1));
    EXPECT_DOUBLE_EQ(last.amount(0), all.amount(all.amount_size() - 1));
    tzproto::QuoteDyna dyna;
    ASSERT_TRUE(model.FillDyna("Au(T+D).SGE", &dyna, now + 3));
    EXPECT_EQ(dyna.volume(0), last.volume(0));
}

TEST(SimFrame, BigEndianPrefix) {
    EXPECT_EQ(SimFrame::Encode("abc"), std::string("\0\0\0\3abc", 7));
    unsigned char p[4] = {0x01, 0x02, 0x03, 0x04};
    EXPECT_EQ(SimFrame::DecodePrefix(p), 0x01020304u);
}
}  // namespace
