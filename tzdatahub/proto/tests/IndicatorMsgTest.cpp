/*
 * Checks the indicator exchange from request to chart: building the request for a period, judging
 * and splitting the answer, and placing the values on bars. An answer goes through
 * ExtractIndicator first, which strips the values of failed results, and AlignToBars then maps a
 * series onto the bars counted from the newest. The link between the steps is position: results
 * keep their index and series keep their distance from the last bar.
 */
#include <gtest/gtest.h>

#include <vector>

#include "proto/CBaseMsgHelper.h"
#include "proto/CIndicatorMsg.h"
#include "TestBytes.h"
#include "indicator.pb.h"

namespace {

// The repeated enum field holds plain ints; a vector of them compares in order and prints readably
// on failure.
std::vector<int> Types(const tzproto::IndiReq& req) {
    return std::vector<int>(req.types().begin(), req.types().end());
}

TEST(IndicatorMsgTest, RequestByPeriod) {
    tzproto::QuoteKline bars;
    bars.add_time(60);
    bars.add_close(1.5);
    tzproto::IndiReq req;
    CIndicatorMsg::BuildRequest(tzproto::Day, bars, &req);
    // The order is part of the expectation, and it is not the numeric order of the types.
    EXPECT_EQ(Types(req), (std::vector<int>{1, 15, 2, 3, 7, 13, 6, 14, 9, 10, 12, 8, 11, 5, 4}));
    EXPECT_TRUE(req.IsInitialized());
    EXPECT_EQ(req.srcdata().SerializeAsString(), bars.SerializeAsString());
    ASSERT_EQ(req.ma_size(), 3);
    EXPECT_EQ(req.ma(0).n(), 5);
    EXPECT_EQ(req.ma(1).n(), 10);
    EXPECT_EQ(req.ma(2).n(), 20);
    EXPECT_EQ(req.vol(0).m1(), 5);
    EXPECT_EQ(req.vol(0).m3(), 20);
    // protoc appends an underscore to short and long because both are C++ keywords.
    EXPECT_EQ(req.macd(0).short_(), 12);
    EXPECT_EQ(req.macd(0).middle(), 9);
    EXPECT_EQ(req.macd(0).long_(), 26);
    EXPECT_EQ(req.boll(0).p(), 2);

    const struct {
        tzproto::PeriodType period;
        int ma1, ma2, vol1;
    } longPeriods[] = {
        {tzproto::Season, 10, 5, 1}, {tzproto::HalfYear, 10, 5, 1}, {tzproto::Year, 5, 5, 1}};
    for (const auto& c : longPeriods) {
        SCOPED_TRACE(c.period);
        // req is used again without being cleared, so BuildRequest has to replace its content. If
        // it appended, the types and the four lists counted below would grow with each pass.
        CIndicatorMsg::BuildRequest(c.period, bars, &req);
        EXPECT_EQ(Types(req), (std::vector<int>{1, 15}));
        // For these periods the averages no longer rise from one entry to the next: the third is
        // 5, and for a year the second is 5 as well.
        EXPECT_EQ(req.ma(1).n(), c.ma1);
        EXPECT_EQ(req.ma(2).n(), c.ma2);
        EXPECT_EQ(req.vol(0).m1(), c.vol1);
        // Every list is still filled.
        EXPECT_EQ(req.kdj_size() + req.rsi_size() + req.brar_size() + req.dmi_size(), 4);
        EXPECT_TRUE(req.IsInitialized());
    }
}

TEST(IndicatorMsgTest, CompletenessOfRequestsAndResults) {
    tzproto::IndiReq req;
    EXPECT_FALSE(req.IsInitialized());  // no SrcData
    req.mutable_srcdata();
    EXPECT_TRUE(req.IsInitialized());
    req.add_boll()->set_n(20);  // no P
    EXPECT_FALSE(req.IsInitialized());

    tzproto::MaRsp ma;
    // a4 23 is 36 + 35 * 128 = 4516, which the enum does not declare, so the required code stays
    // unset and the parse fails. a3 1f is 35 + 31 * 128 = 4003 and is accepted.
    EXPECT_FALSE(CBaseMsgHelper::Parse(Bytes({0x08, 0xa4, 0x23}), &ma));  // Errcode 4516
    EXPECT_TRUE(CBaseMsgHelper::Parse(Bytes({0x08, 0xa3, 0x1f}), &ma));   // 4003
    EXPECT_EQ(ma.errcode(), tzproto::ErrIndiLenLess);
}

TEST(IndicatorMsgTest, ResultsWithAnErrorCodeAreNotData) {
    tzproto::IndiRsp answer;
    answer.add_types(tzproto::MA);
    answer.add_types(tzproto::VOL);
    auto* ok = answer.add_ma();
    ok->set_errcode(tzproto::ErrIndiOK);
    ok->add_time(60);
    ok->add_ma(1.0);
    auto* failed = answer.add_ma();
    failed->set_errcode(tzproto::ErrIndiLenLess);
    failed->add_time(60);
    failed->add_ma(99.0);
    auto* unset = answer.add_ma();  // Errcode absent, as after an unknown number
    unset->add_ma(98.0);
    answer.add_vol()->set_errcode(tzproto::ErrIndiOK);
    answer.add_macd()->set_errcode(tzproto::ErrIndiOK);  // not named in Types

    EXPECT_TRUE(CIndicatorMsg::ResultIsData(*ok));
    EXPECT_FALSE(CIndicatorMsg::ResultIsData(*failed));
    EXPECT_FALSE(CIndicatorMsg::ResultIsData(*unset));

    tzproto::IndiRsp ma;
    // The failed and the unset entry stay in the list but lose their values. Dropping them would
    // shift later results onto the parameters of another average.
    ASSERT_TRUE(CIndicatorMsg::ExtractIndicator(answer, tzproto::MA, &ma));
    ASSERT_EQ(ma.types_size(), 1);
    EXPECT_EQ(ma.types(0), tzproto::MA);
    ASSERT_EQ(ma.ma_size(), 3);  // positions kept
    EXPECT_EQ(ma.ma(0).ma(0), 1.0);
    EXPECT_EQ(ma.ma(1).errcode(), tzproto::ErrIndiLenLess);
    EXPECT_EQ(ma.ma(1).ma_size(), 0);
    EXPECT_EQ(ma.ma(1).time_size(), 0);
    EXPECT_EQ(ma.ma(2).ma_size(), 0);
    EXPECT_EQ(ma.vol_size(), 0);

    tzproto::IndiRsp vol;
    ASSERT_TRUE(CIndicatorMsg::ExtractIndicator(answer, tzproto::VOL, &vol));
    EXPECT_EQ(vol.vol_size(), 1);
    tzproto::IndiRsp macd;
    // The answer has a macd entry marked OK, yet Types does not name it, so it is not extracted.
    EXPECT_FALSE(CIndicatorMsg::ExtractIndicator(answer, tzproto::MACD, &macd));
}

TEST(IndicatorMsgTest, SeriesAlignFromTheNewestBarAndAreClipped) {
    google::protobuf::RepeatedField<double> series;
    for (int i = 0; i < 100; ++i) {
        series.Add(i);
    }
    // 100 values on 120 bars: the 20 oldest have none, the last value is on the newest bar.
    auto aligned = CIndicatorMsg::AlignToBars(series, 120);
    ASSERT_EQ(aligned.size(), 120u);
    for (int bar = 0; bar < 20; ++bar) {
        EXPECT_FALSE(aligned[bar].has_value()) << bar;
    }
    EXPECT_EQ(aligned[20].value(), 0);
    EXPECT_EQ(aligned[119].value(), 99);

    // A series longer than the bars: its oldest values are dropped, none lands before bar 0.
    aligned = CIndicatorMsg::AlignToBars(series, 30);
    ASSERT_EQ(aligned.size(), 30u);
    EXPECT_EQ(aligned[0].value(), 70);
    EXPECT_EQ(aligned[29].value(), 99);

    EXPECT_TRUE(CIndicatorMsg::AlignToBars(series, 0).empty());
    EXPECT_TRUE(CIndicatorMsg::AlignToBars(series, -5).empty());
    // -1 stands for no value: the bar lies outside the chart, or the series does not reach back to
    // it. In the last line, 9 - (10 - 3) = 2.
    EXPECT_EQ(CIndicatorMsg::SeriesIndexForBar(-1, 10, 10), -1);
    EXPECT_EQ(CIndicatorMsg::SeriesIndexForBar(10, 10, 10), -1);
    EXPECT_EQ(CIndicatorMsg::SeriesIndexForBar(9, 10, 0), -1);
    EXPECT_EQ(CIndicatorMsg::SeriesIndexForBar(9, 10, 3), 2);

    google::protobuf::RepeatedField<int64_t> volumes;
    volumes.Add(5);
    auto v = CIndicatorMsg::AlignToBars(volumes, 2);
    EXPECT_FALSE(v[0].has_value());
    EXPECT_EQ(v[1].value(), 5);
}

}  // namespace
