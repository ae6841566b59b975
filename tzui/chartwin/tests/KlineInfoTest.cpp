// The K-line information values: taken from the hand-over bars, and the derived figures only
// for a previous close that can divide.
#include <gtest/gtest.h>

#include <cmath>

#include "KlineInfo.h"

namespace {

// Both bars take high, low and open from the last close, so high less low is 5 whatever the
// previous close; only the close column differs between them.
tzproto::QuoteKline TwoBars(double preClose, double close) {
    tzproto::QuoteKline k;
    for (double c : {preClose, close}) {
        k.add_id(1);
        // The size is read before the add, so the times are 100 and 101, in rising order.
        k.add_time(k.time_size() + 100);
        k.add_high(close + 2);
        k.add_open(close - 1);
        k.add_low(close - 3);
        k.add_close(c);
        k.add_volume(7);
        k.add_amount(70);
        k.add_tickcount(1);
    }
    return k;
}

TEST(KlineInfo, DerivedFiguresOnlyForAUsablePreviousClose) {
    auto calc = create_lua_calculator();
    // A good update first, whose figures the bad ones keep.
    KlineInfo info;
    ASSERT_TRUE(KlineInfo::FromBars(TwoBars(400, 404), "Au(T+D).SGE", &info));
    info.Apply(*calc);
    double change = 0, ratio = 0, amplitude = 0;
    ASSERT_TRUE(calc->get("Change", change) && calc->get("ChangeRatio", ratio) &&
                calc->get("Amplitude", amplitude));
    EXPECT_DOUBLE_EQ(change, 4);
    // 4 * 100 / 400: the ratio is a percentage of the previous close, as is the amplitude below.
    EXPECT_DOUBLE_EQ(ratio, 1);
    EXPECT_DOUBLE_EQ(amplitude, 5.0 * 100 / 400);
    int64_t data = 0, time = 0;
    ASSERT_TRUE(calc->get("Data", data) && calc->get("Time", time));
    EXPECT_EQ(data, time);
    std::string obj;
    ASSERT_TRUE(calc->get("Obj", obj));
    EXPECT_EQ(obj, "Au(T+D).SGE");

    for (double bad : {0.0, -1.0, 4294967295.0, 5e9}) {
        // A fresh clone for each value starts from the good update's figures, so one case cannot
        // hide another.
        auto clone = calc->clone();
        ASSERT_TRUE(KlineInfo::FromBars(TwoBars(bad, 500), "Au(T+D).SGE", &info));
        info.Apply(*clone);
        double c = 0, r = 0, a = 0, close = 0;
        ASSERT_TRUE(clone->get("Change", c) && clone->get("ChangeRatio", r) &&
                    clone->get("Amplitude", a) && clone->get("Close", close));
        // The bars are still accepted and their close stored; only the derived figures stay. With
        // 0 a recomputed change would be 500, not 4.
        EXPECT_DOUBLE_EQ(close, 500) << bad;
        EXPECT_DOUBLE_EQ(c, 4) << bad;
        EXPECT_TRUE(std::isfinite(r) && std::isfinite(a)) << bad;
        EXPECT_DOUBLE_EQ(r, 1) << bad;
    }

    // One bar only: nothing to show.
    tzproto::QuoteKline one = TwoBars(1, 2);
    // Only the time column shrinks; the others still hold two entries.
    one.mutable_time()->RemoveLast();
    EXPECT_FALSE(KlineInfo::FromBars(one, "Au(T+D).SGE", &info));
}

}  // namespace
