// The indicator formulas of the local indicator service.
#include <gtest/gtest.h>

#include <cmath>

#include "SimIndicatorServer.h"
#include "SimIndicators.h"

namespace {
// Closes run 100.5, 100.5, 101.5, 103.5, 103.5, 104.5: they rise by 0, 1 or 2 and never fall.
// Volumes cycle from 10 to 14.
SimIndicators::Bars Ramp(int n) {
    SimIndicators::Bars b;
    for (int i = 0; i < n; ++i) {
        double c = 100 + i + (i % 3 == 0 ? 0.5 : -0.5);
        b.open.push_back(c - 0.2);
        b.high.push_back(c + 1);
        b.low.push_back(c - 1);
        b.close.push_back(c);
        b.volume.push_back(10 + i % 5);
    }
    return b;
}

TEST(SimIndicators, AveragesByTheirDefinitions) {
    SimIndicators::Series x = {1, 2, 3, 4, 5, 6};
    auto ma = SimIndicators::Ma(x, 3);
    // With two of three values present the average is not a number; the first one stands at index
    // 2.
    EXPECT_TRUE(std::isnan(ma[1]));
    EXPECT_DOUBLE_EQ(ma[2], 2.0);
    EXPECT_DOUBLE_EQ(ma[5], 5.0);
    auto ema = SimIndicators::Ema(x, 3);  // alpha 0.5, from the first value
    EXPECT_DOUBLE_EQ(ema[0], 1.0);
    // 0.5 * 2 + 0.5 * 1 = 1.5, and the next is 0.5 * 3 + 0.5 * 1.5 = 2.25.
    EXPECT_DOUBLE_EQ(ema[1], 1.5);
    EXPECT_DOUBLE_EQ(ema[2], 2.25);
    auto sma = SimIndicators::Sma(x, 3, 1);  // (x + 2y) / 3
    EXPECT_DOUBLE_EQ(sma[1], (2 + 2 * 1) / 3.0);
    auto sd = SimIndicators::StdDev({2, 4, 4, 4, 5, 5, 7, 9}, 8);
    // The mean is 5 and the squared deviations add up to 32. Dividing by 7 rather than 8 makes
    // this the sample deviation.
    EXPECT_NEAR(sd[7], std::sqrt(32.0 / 7.0), 1e-12);
}

TEST(SimIndicators, OscillatorsStayInTheirRanges) {
    auto b = Ramp(80);
    auto rsi = SimIndicators::Rsi(b, 6);
    auto wr = SimIndicators::Wr(b, 10);
    SimIndicators::Series k, d, j, psy, psyma;
    SimIndicators::Kdj(b, 9, 3, 3, k, d, j);
    SimIndicators::Psy(b, 12, 6, psy, psyma);
    // Starts at bar 20, past the longest window used here, so no unfilled value is compared.
    for (size_t i = 20; i < b.close.size(); ++i) {
        EXPECT_GT(rsi[i], 50.0) << i;  // a rising market
        EXPECT_LE(rsi[i], 100.0);
        EXPECT_GE(wr[i], 0.0);
        EXPECT_LE(wr[i], 100.0);
        EXPECT_GE(k[i], 0.0);
        EXPECT_LE(k[i], 100.0);
        // J is checked by its formula instead of a range, since 3K - 2D can leave 0 to 100.
        EXPECT_NEAR(j[i], 3 * k[i] - 2 * d[i], 1e-9);
        EXPECT_GE(psy[i], 0.0);
        EXPECT_LE(psy[i], 100.0);
    }
    SimIndicators::Series mid, up, low;
    SimIndicators::Boll(b, 20, 2, mid, up, low);
    EXPECT_NEAR(up[40] - mid[40], mid[40] - low[40], 1e-9);
    EXPECT_GT(up[40], mid[40]);
}

// Asks for the whole run of indicator types in one request and walks the answer by protobuf
// reflection, so that one loop checks lists of different message types.
TEST(SimIndicators, EveryIndicatorAnswersAlignedWithTheNewestBars) {
    tzproto::IndiReq req;
    // Relies on the enum values from MA to VOL being contiguous; the answer must name 15 types.
    for (int t = tzproto::MA; t <= tzproto::VOL; ++t)
        req.add_types(static_cast<tzproto::IndiType>(t));
    // Two parameter sets for one type must come back as two results.
    req.add_ma()->set_n(5);
    req.add_ma()->set_n(10);
    auto* boll = req.add_boll();
    boll->set_n(20);
    boll->set_p(2);
    auto* macd = req.add_macd();
    macd->set_short_(12);
    macd->set_middle(9);
    macd->set_long_(26);
    auto* kdj = req.add_kdj();
    kdj->set_n(9);
    kdj->set_m1(3);
    kdj->set_m2(3);
    auto* rsi = req.add_rsi();
    rsi->set_n1(6);
    rsi->set_n2(12);
    rsi->set_n3(24);
    auto* cr = req.add_cr();
    cr->set_n(26);
    cr->set_m1(10);
    cr->set_m2(20);
    cr->set_m3(40);
    cr->set_m4(62);
    auto* psy = req.add_psy();
    psy->set_n(12);
    psy->set_m(6);
    auto* wr = req.add_wr();
    wr->set_n1(10);
    wr->set_n2(6);
    auto* dma = req.add_dma();
    dma->set_n1(10);
    dma->set_n2(50);
    dma->set_m(10);
    auto* trix = req.add_trix();
    trix->set_n(12);
    trix->set_m(20);
    auto* bias = req.add_bias();
    bias->set_n1(6);
    bias->set_n2(12);
    bias->set_n3(24);
    req.add_brar()->set_n(26);
    req.add_cci()->set_n(14);
    auto* dmi = req.add_dmi();
    dmi->set_m1(14);
    dmi->set_m2(6);
    auto* vol = req.add_vol();
    vol->set_m1(5);
    vol->set_m2(10);
    vol->set_m3(20);
    // 200 bars leave room for the longest windows set above, such as 62 and 50.
    auto b = Ramp(200);
    auto* src = req.mutable_srcdata();
    for (size_t i = 0; i < b.close.size(); ++i) {
        src->add_time(1700000000 + int64_t(i) * 60);
        src->add_open(b.open[i]);
        src->add_high(b.high[i]);
        src->add_low(b.low[i]);
        src->add_close(b.close[i]);
        src->add_volume(int64_t(b.volume[i]));
    }
    auto rsp = SimIndicatorServer::Compute(req);
    ASSERT_EQ(rsp.types_size(), 15);
    ASSERT_TRUE(rsp.IsInitialized());
    ASSERT_EQ(rsp.ma_size(), 2);
    // An average over 10 bars starts at the tenth: 200 - 10 + 1 = 191 values.
    EXPECT_EQ(rsp.ma(1).ma_size(), 191);
    // Every result message of every list: its last value belongs to the newest bar.
    const auto* d = rsp.GetDescriptor();
    const auto* r = rsp.GetReflection();
    // Field 0 is left out; the fields after it must be repeated messages, or the reflection calls
    // below do not apply.
    for (int f = 1; f < d->field_count(); ++f) {
        const auto* list = d->field(f);
        SCOPED_TRACE(list->name());
        // Stops here on an empty list, because element 0 is read next.
        ASSERT_GE(r->FieldSize(rsp, list), 1);
        const auto& one = r->GetRepeatedMessage(rsp, list, 0);
        const auto* od = one.GetDescriptor();
        const auto* orf = one.GetReflection();
        int times = orf->FieldSize(one, od->FindFieldByName("Time"));
        ASSERT_GT(times, 0);
        // Results may be shorter than the bars, so they are aligned at the end: the last time must
        // be that of bar 199.
        EXPECT_EQ(orf->GetRepeatedInt64(one, od->FindFieldByName("Time"), times - 1),
                  src->time(199));
        for (int s = 2; s < od->field_count(); ++s) {
            EXPECT_EQ(orf->FieldSize(one, od->field(s)), times) << od->field(s)->name();
            // GetRepeatedDouble may be called on double fields only. The check makes sure that no
            // value of an unfilled window is sent.
            if (od->field(s)->cpp_type() == google::protobuf::FieldDescriptor::CPPTYPE_DOUBLE) {
                for (int i = 0; i < times; ++i) {
                    ASSERT_TRUE(std::isfinite(orf->GetRepeatedDouble(one, od->field(s), i)));
                }
            }
        }
    }
    EXPECT_EQ(rsp.vol(0).vol(rsp.vol(0).vol_size() - 1), int64_t(b.volume[199]));
    // Every bar's volume, the averages over the bars so far until their windows fill.
    ASSERT_EQ(rsp.vol(0).vol_size(), 200);
    EXPECT_EQ(rsp.vol(0).vol(0), int64_t(b.volume[0]));
    // Two bars into a window of 20 the average covers just those two: (10 + 11) / 2 = 10.5.
    EXPECT_DOUBLE_EQ(rsp.vol(0).ma3(1), (b.volume[0] + b.volume[1]) / 2);
    // At index 4 the window of 5 is full for the first time: 60 / 5 = 12.
    EXPECT_DOUBLE_EQ(rsp.vol(0).ma1(4),
                     (b.volume[0] + b.volume[1] + b.volume[2] + b.volume[3] + b.volume[4]) / 5);
}
}  // namespace
