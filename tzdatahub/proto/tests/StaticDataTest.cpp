/*
 * Checks the rules by which CStaticData reads instrument records: the key, the "no price" limit,
 * which detail record wins, the trading unit per exchange and the average price. The results build
 * on each other: a missing record gives a trading unit of 0, and AveragePrice refuses a unit of 0
 * instead of dividing by it. The last test covers the schema's own required fields.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "proto/CStaticData.h"
#include "static.pb.h"

namespace {

tzproto::InstrumentInfo Instrument() {
    tzproto::InstrumentInfo inst;
    inst.set_instrumentid("Au(T+D)");
    inst.set_instrumentname("gold");
    return inst;
}

TEST(StaticDataTest, InstrumentKeyAndPrices) {
    tzproto::StaticCode code;
    code.set_exchangeid("SGE");
    EXPECT_EQ(CStaticData::InstrumentKey(code, Instrument()), "Au(T+D).SGE");

    // The limit is exactly 4294967295: one less is still a price, and so is 0. NaN needs care
    // because every ordered comparison with it is false.
    EXPECT_FALSE(CStaticData::IsNoPrice(4294967294.0));
    EXPECT_FALSE(CStaticData::IsNoPrice(0));
    EXPECT_TRUE(CStaticData::IsNoPrice(4294967295.0));
    EXPECT_TRUE(CStaticData::IsNoPrice(1e300));
    EXPECT_TRUE(CStaticData::IsNoPrice(std::numeric_limits<double>::quiet_NaN()));
}

TEST(StaticDataTest, DetailRecordsInTheirOrder) {
    tzproto::InstrumentInfo inst = Instrument();
    EXPECT_EQ(CStaticData::InstrumentTradeTime(inst), nullptr);
    // Records are added from the lowest rank to the highest, so each new one must displace the
    // last: SGE before CTP before international gold. With none of them the result is null.
    inst.mutable_intgoldinfo()->mutable_tradetime()->add_duration(3);
    EXPECT_EQ(CStaticData::InstrumentTradeTime(inst)->duration(0), 3);
    inst.mutable_ctpinfo()->mutable_tradetime()->add_duration(2);
    EXPECT_EQ(CStaticData::InstrumentTradeTime(inst)->duration(0), 2);
    inst.mutable_sgeinfo()->mutable_tradetime()->add_duration(1);
    EXPECT_EQ(CStaticData::InstrumentTradeTime(inst)->duration(0), 1);
}

TEST(StaticDataTest, TradingUnitByExchange) {
    tzproto::InstrumentInfo inst = Instrument();
    inst.mutable_sgeinfo()->set_tradingunit(1000);
    inst.mutable_ctpinfo()->set_tradingunit(15);
    inst.mutable_intgoldinfo()->set_tradingunit(7);
    EXPECT_EQ(CStaticData::TradingUnit(inst, "SGE"), 1000);
    for (const char* ex : {"SHFE", "DCE", "CZCE"}) {
        EXPECT_EQ(CStaticData::TradingUnit(inst, ex), 15) << ex;
    }
    // For this exchange none of the units 1000, 15 and 7 is used; the result is a plain 1.
    EXPECT_EQ(CStaticData::TradingUnit(inst, "HK"), 1);
    EXPECT_EQ(CStaticData::TradingUnit(Instrument(), "SGE"), 0);  // record missing
}

TEST(StaticDataTest, AveragePriceWithoutVolumeOrUnitHasNoValue) {
    double avg = -1;
    // 39000 / (10 * 1000) = 3.9.
    ASSERT_TRUE(CStaticData::AveragePrice(39000.0, 10, 1000, &avg));
    EXPECT_DOUBLE_EQ(avg, 3.9);
    avg = -1;
    EXPECT_FALSE(CStaticData::AveragePrice(39000.0, 0, 1000, &avg));
    EXPECT_FALSE(CStaticData::AveragePrice(39000.0, 10, 0, &avg));
    EXPECT_FALSE(CStaticData::AveragePrice(0.0, 0, 0, &avg));
    // A refused call leaves the output untouched, so the -1 set beforehand survives all three.
    EXPECT_EQ(avg, -1);
}

TEST(StaticDataTest, RequiredFieldsOfTheStaticCode) {
    tzproto::StaticCode code;
    code.set_exchangeid("SGE");
    code.set_exchangename("x");
    code.set_tradingday("20240315");
    code.mutable_tradetime()->set_timezone(8);
    EXPECT_TRUE(code.IsInitialized());
    // IsInitialized also descends into list elements, so one incomplete instrument makes the whole
    // code incomplete.
    code.add_instruments()->set_instrumentid("Au(T+D)");  // no InstrumentName
    EXPECT_FALSE(code.IsInitialized());
}

}  // namespace
