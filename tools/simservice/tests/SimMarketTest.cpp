// Trading sessions, the market model and the framing of the local service.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "SimIndicators.h"
#include "SimMarketModel.h"
#include "SimSession.h"
#include "common/SimConfig.h"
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

// The exchange's stamps are China time whatever the host's zone: orders, deals and warnings were
// stamped in the host's (UTC on a server) while the market kept China time.
TEST(SimSession, StampsAreChinaTime) {
    const int64_t t = At(kFriday, 0, 3) + 8;  // 00:03:08 China time, the evening before in UTC
    EXPECT_EQ(SimSession::ChinaDate(t), SimSession::DayText(kFriday));
    EXPECT_EQ(SimSession::ChinaClock(t), "000308");
    EXPECT_EQ(SimSession::ChinaDate(At(kFriday, 23, 59) + 59), SimSession::DayText(kFriday));
    EXPECT_EQ(SimSession::ChinaClock(At(kFriday, 23, 59) + 59), "235959");
}

TEST(SimSession, InternationalMarketsTradeRoundTheClockOnWeekdays) {
    for (const char* exchange : {"GOLD", "FOREX"}) {
        SimSession s = SimSession::ForExchange(exchange);
        EXPECT_EQ(s.DurationCodes(), (std::vector<int64_t>{-600, 0, 0, 600})) << exchange;
        // A whole day of minutes without a gap: 06:00 of the day before to 05:59.
        auto thursdayToFriday = s.Minutes(kFriday);
        ASSERT_EQ(thursdayToFriday.size(), 1440u) << exchange;
        EXPECT_EQ(thursdayToFriday.front(), At(kFriday - 1, 6, 0));
        EXPECT_EQ(thursdayToFriday.back(), At(kFriday, 5, 59));
        for (size_t i = 1; i < thursdayToFriday.size(); ++i)
            ASSERT_EQ(thursdayToFriday[i] - thursdayToFriday[i - 1], 60) << exchange << " " << i;
        // Monday's day opens on Friday morning, as the night periods of the gold exchange do.
        auto monday = s.Minutes(kFriday + 3);
        ASSERT_EQ(monday.size(), 1440u);
        EXPECT_EQ(monday.front(), At(kFriday, 6, 0));
        EXPECT_EQ(monday.back(), At(kFriday + 3, 5, 59));
        const struct {
            int64_t at, tradingDay;
            bool open;
        } moments[] = {
            {At(kFriday, 5, 59), kFriday, true},
            {At(kFriday, 6, 0), kFriday + 3, true},
            {At(kFriday, 23, 59), kFriday + 3, true},
            {At(kFriday + 1, 3, 0), kFriday + 3, false},
            {At(kFriday + 2, 12, 0), kFriday + 3, false},
            {At(kFriday + 3, 0, 30), kFriday + 3, true},
            {At(kFriday + 3, 6, 0), kFriday + 4, true},
        };
        for (const auto& m : moments) {
            EXPECT_EQ(s.TradingDayOf(m.at), m.tradingDay) << exchange << " " << m.at;
            EXPECT_EQ(s.InSession(m.at), m.open) << exchange << " " << m.at;
        }
    }
}

// The exchanges of China close on public holidays as on weekends; the eve of a holiday holds no
// night period, so the first day after it opens in the morning. The international markets keep
// their weekdays.
TEST(SimSession, HolidaysCloseTheExchangesOfChina) {
    const int64_t eve = SimSession::CivilToDay(2024, 2, 8);  // Thursday before the Spring Festival
    const int64_t back = SimSession::CivilToDay(2024, 2, 19);
    EXPECT_EQ(SimSession::DayText(eve), "20240208");
    for (const char* exchange : {"SGE", "SHFE"}) {
        SimSession s = SimSession::ForExchange(exchange);
        for (int64_t d = eve + 1; d < back; ++d)
            EXPECT_FALSE(s.IsTradingDay(d)) << exchange << " " << SimSession::DayText(d);
        EXPECT_TRUE(s.IsTradingDay(eve)) << exchange;
        EXPECT_EQ(s.NextTradingDay(eve), back) << exchange;
        EXPECT_EQ(s.PrevTradingDay(back), eve) << exchange;
        EXPECT_EQ(s.TradingDayOf(At(eve, 21, 0)), back) << exchange;
        EXPECT_FALSE(s.InSession(At(eve, 21, 0))) << exchange;
        EXPECT_EQ(s.Minutes(back).front(), At(back, 9, 0)) << exchange;
        EXPECT_EQ(s.Minutes(back + 1).front(), At(back, exchange[1] == 'G' ? 20 : 21, 0));
        EXPECT_FALSE(s.IsTradingDay(SimSession::CivilToDay(2026, 10, 5))) << exchange;
        EXPECT_FALSE(s.IsTradingDay(SimSession::CivilToDay(2031, 5, 2))) << exchange;
        EXPECT_TRUE(s.IsTradingDay(SimSession::CivilToDay(2031, 5, 5))) << exchange;
    }
    SimSession gold = SimSession::ForExchange("GOLD");
    EXPECT_TRUE(gold.IsTradingDay(SimSession::CivilToDay(2024, 2, 12)));
    EXPECT_TRUE(gold.InSession(At(eve, 21, 0)));

    // Why the gold exchange is shut at a moment.
    SimSession sge = SimSession::ForExchange("SGE");
    const struct {
        int64_t at;
        SimSession::Pause pause;
    } moments[] = {
        {At(kFriday, 10, 0), SimSession::Pause::Open},
        {At(kFriday, 12, 0), SimSession::Pause::Break},
        {At(kFriday, 5, 0), SimSession::Pause::Break},
        {At(kFriday, 15, 33), SimSession::Pause::Closed},
        {At(kFriday, 20, 0), SimSession::Pause::Open},
        {At(kFriday + 1, 10, 0), SimSession::Pause::Weekend},
        {At(SimSession::CivilToDay(2024, 2, 12), 10, 0), SimSession::Pause::Holiday},
        {At(eve, 21, 0), SimSession::Pause::Closed},
    };
    for (const auto& m : moments)
        EXPECT_EQ(int(sge.PauseAt(m.at)), int(m.pause))
            << SimSession::DayText(SimSession::DayOf(m.at)) << " "
            << (m.at + 8 * 3600) % 86400 / 60;
}

// No bar of any period falls on a day the exchange was closed.
TEST(SimMarketModel, HistoryKeepsToTheExchangeCalendar) {
    SimMarketModel::Options opt;
    opt.markets = {"SGE", "GOLD"};
    opt.historyDays = 12;
    SimMarketModel model(opt);
    const int64_t now = At(SimSession::CivilToDay(2024, 2, 20), 10, 0);
    SimSession sge = SimSession::ForExchange("SGE");
    tzproto::QuoteKline days;
    ASSERT_TRUE(model.FillBars("Au(T+D).SGE", 9, -1, false, &days, now));
    ASSERT_EQ(days.time_size(), 13);
    for (int i = 0; i < days.time_size(); ++i)
        EXPECT_TRUE(sge.IsTradingDay(SimSession::DayOf(days.time(i))))
            << SimSession::DayText(SimSession::DayOf(days.time(i)));
    EXPECT_EQ(SimSession::DayText(SimSession::DayOf(days.time(11))), "20240219");
    EXPECT_EQ(SimSession::DayText(SimSession::DayOf(days.time(10))), "20240208");
    tzproto::QuoteKline hours;
    ASSERT_TRUE(model.FillBars("Au(T+D).SGE", 5, -1, false, &hours, now));
    for (int i = 0; i < hours.time_size(); ++i) {
        const int64_t t = hours.time(i);
        EXPECT_TRUE(sge.InSession(t)) << t;
    }
    // The international market traded through the festival.
    tzproto::QuoteKline xau;
    ASSERT_TRUE(model.FillBars("XAU.GOLD", 9, -1, false, &xau, now));
    bool festival = false;
    for (int i = 0; i < xau.time_size(); ++i)
        festival = festival || SimSession::DayText(SimSession::DayOf(xau.time(i))) == "20240212";
    EXPECT_TRUE(festival);
}

// The contracts of one metal follow one walk: every day their closes stay within a few yuan of
// their premiums over the leading contract and their days move the same way.
TEST(SimMarketModel, ContractsOfOneMetalMoveTogether) {
    SimMarketModel::Options opt;
    opt.markets = {"SGE", "SHFE", "GOLD"};
    opt.historyDays = 60;
    SimMarketModel model(opt);
    const int64_t now = At(kFriday, 14, 0);
    auto closes = [&](const char* obj) {
        tzproto::QuoteKline k;
        EXPECT_TRUE(model.FillBars(obj, 9, -1, false, &k, now)) << obj;
        std::map<int64_t, double> byDay;
        for (int i = 0; i < k.time_size(); ++i) byDay[SimSession::DayOf(k.time(i))] = k.close(i);
        return byDay;
    };
    const struct {
        const char* lead;
        const char* other;
        double premium;  // of the other's start over the lead's, in the lead's unit
        double yuan;     // the widest the spread may wander off it
    } pairs[] = {
        {"Au(T+D).SGE", "Au99.95.SGE", -0.60, 3},  {"Au(T+D).SGE", "Au99.99.SGE", -0.20, 3},
        {"Au(T+D).SGE", "Au(T+N2).SGE", 4.50, 3},  {"Au(T+D).SGE", "au2606.SHFE", 1.80, 3},
        {"Ag(T+D).SGE", "Ag99.99.SGE", -12.0, 40}, {"Ag(T+D).SGE", "ag2606.SHFE", 55.0, 40},
    };
    for (const auto& p : pairs) {
        auto lead = closes(p.lead), other = closes(p.other);
        ASSERT_GT(lead.size(), 50u);
        int sameWay = 0, days = 0;
        double prevLead = 0, prevOther = 0;
        for (const auto& [day, close] : lead) {
            auto it = other.find(day);
            if (it == other.end()) continue;
            // The premium scales with the price, as a ratio does.
            const double spread =
                it->second - close * (1 + p.premium / (close > 5000 ? 7350 : 560));
            EXPECT_LT(std::fabs(spread), p.yuan)
                << p.other << " " << SimSession::DayText(day) << " " << close << " " << it->second;
            if (prevLead > 0 && std::fabs(close - prevLead) > p.yuan) {
                ++days;
                sameWay += (close > prevLead) == (it->second > prevOther);
            }
            prevLead = close;
            prevOther = it->second;
        }
        EXPECT_GT(days, 5) << p.other;
        EXPECT_EQ(sameWay, days) << p.other;
    }
    // The international gold follows the same walk in its own unit (its day ends at 06:00, the
    // exchange's at 15:30: the hours between part their closes a little).
    auto au = closes("Au(T+D).SGE"), xau = closes("XAU.GOLD");
    const double first = au.begin()->second / xau.begin()->second;
    for (const auto& [day, close] : au) {
        if (!xau.count(day)) continue;
        EXPECT_NEAR(close / xau[day] / first, 1.0, 0.03) << day;
    }
}

// Deals come at random moments inside the trading periods and none after the close: the close's
// last minute keeps only its own volume, and the status says the day is over.
TEST(SimMarketModel, DealsComeAtRandomMomentsInsideTheSessionsOnly) {
    SimMarketModel::Options opt;
    opt.historyDays = 1;
    SimMarketModel model(opt);
    const int64_t start = At(kFriday, 15, 20);
    for (int64_t t = start; t < At(kFriday, 15, 45); ++t) model.Step(t);
    tzproto::QuoteTick ticks;
    ASSERT_TRUE(model.FillTicks("Au(T+D).SGE", -1, 2000, &ticks, At(kFriday, 15, 45)));
    ASSERT_GT(ticks.time_size(), 1000);
    std::map<int64_t, int> perMinute;
    std::set<int64_t> seconds;
    for (int i = 0; i < ticks.time_size(); ++i) {
        EXPECT_LT(ticks.time(i), At(kFriday, 15, 30)) << i;
        if (i > 0) {
            EXPECT_GE(ticks.time(i), ticks.time(i - 1)) << i;
        }
        ++perMinute[ticks.time(i) / 60];
        seconds.insert(ticks.time(i) % 60);
    }
    EXPECT_GT(seconds.size(), 50u);  // the morning's deals too, not one at each minute's end
    int several = 0;
    for (const auto& [minute, n] : perMinute) several += n > 1;
    EXPECT_GT(several, int(perMinute.size()) / 2);
    tzproto::QuoteKline minutes;
    ASSERT_TRUE(model.FillBars("Au(T+D).SGE", 1, 30, false, &minutes, At(kFriday, 15, 45)));
    ASSERT_EQ(minutes.time(minutes.time_size() - 1), At(kFriday, 15, 29));
    int64_t before = 0;
    for (int i = minutes.time_size() - 11; i < minutes.time_size() - 1; ++i)
        before = std::max(before, minutes.volume(i));
    EXPECT_LE(minutes.volume(minutes.time_size() - 1), before * 2);
    tzproto::QuoteDyna a, b;
    ASSERT_TRUE(model.FillDyna("Au(T+D).SGE", &a, At(kFriday, 15, 40)));
    model.Step(At(kFriday, 15, 50));
    ASSERT_TRUE(model.FillDyna("Au(T+D).SGE", &b, At(kFriday, 15, 50)));
    EXPECT_EQ(a.lastprice(0), b.lastprice(0));
    EXPECT_EQ(a.volume(0), b.volume(0));
    const struct {
        int64_t at;
        int status;
    } states[] = {
        {At(kFriday, 15, 29), tzproto::TypeInst_Trade_Ing},
        {At(kFriday, 15, 33), tzproto::TypeInst_Trade_End},
        {At(kFriday, 12, 0), tzproto::TypeInst_Trade_TempRest},
        {At(kFriday + 1, 12, 0), tzproto::TypeInst_Trade_WeekendRest},
        {At(SimSession::CivilToDay(2024, 2, 12), 10, 0), tzproto::TypeInst_Trade_HolidayRest},
    };
    for (const auto& s : states) EXPECT_EQ(model.Status("Au(T+D).SGE", s.at), s.status) << s.at;
    EXPECT_EQ(model.Status("Nope.SGE", start), tzproto::TypeInst_Trade_Invalid);
}

// The spot metals in dollars per troy ounce stand where the exchange's contracts do at the
// dollar's rate: the world's gold is not dearer than the exchange's by a tenth.
TEST(SimMarketModel, SpotMetalsStandAtTheExchangesPricesInTheirUnit) {
    SimMarketModel::Options opt;
    opt.markets = {"SGE", "GOLD", "FOREX"};
    opt.historyDays = 60;
    SimMarketModel model(opt);
    const int64_t now = At(kFriday, 10, 0);
    for (int i = 0; i < 5; ++i) model.Step(now + i);
    const double yuan = model.LastPrice("USDCNY.FOREX");
    ASSERT_GT(yuan, 6.0);
    const struct {
        const char* spot;
        const char* local;
        double gramsPerUnit;  // of the local contract's quotation
    } pairs[] = {
        {"XAU.GOLD", "Au(T+D).SGE", 1},
        {"XAG.GOLD", "Ag(T+D).SGE", 1000},
        {"XAP.GOLD", "Pt99.95.SGE", 1},
    };
    for (const auto& p : pairs) {
        const double inYuan = model.LastPrice(p.spot) * yuan / 31.1035 * p.gramsPerUnit;
        EXPECT_NEAR(inYuan / model.LastPrice(p.local), 1.0, 0.03) << p.spot;
    }
}

// The day's quote block comes from the deals of the trading day: it opens at the first, its high
// and low are the extremes of those that happened, its last price is the newest.
TEST(SimMarketModel, TheDaysQuoteComesFromItsDeals) {
    SimMarketModel::Options opt;
    opt.historyDays = 2;
    SimMarketModel model(opt);
    // An hour into the night session: every deal of the trading day is still kept.
    const int64_t start = At(kFriday, 21, 0);
    for (int64_t t = start; t < start + 120; ++t) model.Step(t);
    const int64_t now = start + 120;
    int openedOffTheClose = 0, contracts = 0;
    for (const auto& obj : model.InstrumentIds("SGE")) {
        SCOPED_TRACE(obj);
        tzproto::QuoteTick ticks;
        ASSERT_TRUE(model.FillTicks(obj, 0, -1, &ticks, now));
        ASSERT_GT(ticks.price_size(), 100);
        ASSERT_EQ(ticks.id(0), 1u);  // the first deal of the day is there
        tzproto::QuoteDyna d;
        ASSERT_TRUE(model.FillDyna(obj, &d, now));
        const auto [lo, hi] = std::minmax_element(ticks.price().begin(), ticks.price().end());
        EXPECT_DOUBLE_EQ(d.openprice(0), ticks.price(0));
        EXPECT_DOUBLE_EQ(d.highestprice(0), *hi);
        EXPECT_DOUBLE_EQ(d.lowestprice(0), *lo);
        EXPECT_DOUBLE_EQ(d.lastprice(0), ticks.price(ticks.price_size() - 1));
        ++contracts;
        openedOffTheClose += d.openprice(0) != model.PreClose(obj);
    }
    EXPECT_GT(openedOffTheClose, contracts / 2);
}

// The clock for live prices at any hour stands in the morning periods of every market.
TEST(SimMarketModel, TradingHoursClockStandsInsideTheMorningPeriods) {
    const int64_t t = SimMarketModel::TradingHoursClock()();
    EXPECT_EQ((t + 8 * 3600) % 86400, 9 * 3600);
    for (const char* exchange : {"SGE", "SHFE", "GOLD", "FOREX"}) {
        SimSession s = SimSession::ForExchange(exchange);
        EXPECT_TRUE(s.InSession(t)) << exchange;
        EXPECT_TRUE(s.InSession(t + 3600)) << exchange;
    }
    EXPECT_LE(t, int64_t(::time(nullptr)));
    EXPECT_GT(t, int64_t(::time(nullptr)) - 12 * 86400);
    SimMarketModel::Options opt;
    opt.historyDays = 1;
    opt.clock = [t] { return t + 60; };
    SimMarketModel model(opt);
    EXPECT_EQ(model.Now(), t + 60);
}

// The contract sizes the static data gives are those the trade side reckons with.
TEST(SimMarketModel, LotUnitsAreTheStaticTradingUnits) {
    SimMarketModel::Options opt;
    opt.markets = {"SGE", "SHFE"};
    opt.historyDays = 1;
    SimMarketModel model(opt);
    const struct {
        const char* obj;
        int units;
    } sizes[] = {{"Au(T+D).SGE", 1000}, {"mAu(T+D).SGE", 100}, {"Au(T+N1).SGE", 1000},
                 {"Au100g.SGE", 100},   {"Ag(T+D).SGE", 1},    {"Ag99.99.SGE", 15},
                 {"au2606.SHFE", 1000}, {"Nope.SGE", 0}};
    for (const auto& s : sizes) EXPECT_EQ(model.LotUnits(s.obj), s.units) << s.obj;
    tzproto::StaticCode sc;
    ASSERT_TRUE(model.FillStatic("SGE", &sc, At(kFriday, 10, 0)));
    for (const auto& info : sc.instruments())
        EXPECT_EQ(info.sgeinfo().tradingunit(), model.LotUnits(info.instrumentid() + ".SGE"))
            << info.instrumentid();
}

// The service serves the markets of the shipped configuration, the watch list excepted: among
// them those the terminal names outside its tabs (the status bar's dollar index).
TEST(SimMarketModel, ServesTheShippedMarkets) {
    SimConfig config;
    std::string error;
    ASSERT_TRUE(config.Load(TZ_SHIPPED_CFG, &error)) << error;
    const auto& markets = config.Markets();
    EXPECT_EQ(std::count(markets.begin(), markets.end(), "ZXPZ"), 0);
    SimMarketModel::Options opt;
    opt.markets = markets;
    opt.historyDays = 1;
    SimMarketModel model(opt);
    for (const char* obj : {"Au(T+D).SGE", "au2606.SHFE", "XAU.GOLD", "XAG.GOLD", "USD.FOREX"})
        EXPECT_TRUE(model.HasInstrument(obj)) << obj;
}

// Every market's static answer carries the detail block the terminal reads for its kind of
// instrument, with the market's own trading periods.
TEST(SimMarketModel, EachMarketAnswersWithItsOwnInstrumentBlock) {
    SimMarketModel::Options opt;
    opt.markets = {"SGE", "SHFE", "GOLD", "FOREX"};
    opt.historyDays = 1;
    SimMarketModel model(opt);
    const int64_t now = At(kFriday, 14, 0);
    const struct {
        const char* exchange;
        const char* name;
        const char* tradingDay;
        int block;  // 0 Sgeinfo, 1 ctpinfo, 2 intgoldinfo
        bool limits;
    } markets[] = {
        {"SGE", "上海黄金交易所", "20261225", 0, true},
        {"SHFE", "上海期货交易所", "20261225", 1, true},
        // Round the clock: Friday afternoon trades for Monday; no daily price limits.
        {"GOLD", "国际贵金属", "20261228", 2, false},
        {"FOREX", "外汇", "20261228", 2, false},
    };
    for (const auto& m : markets) {
        tzproto::StaticCode sc;
        ASSERT_TRUE(model.FillStatic(m.exchange, &sc, now)) << m.exchange;
        EXPECT_TRUE(sc.IsInitialized()) << sc.InitializationErrorString();
        EXPECT_EQ(sc.exchangename(), m.name);
        EXPECT_EQ(sc.tradingday(), m.tradingDay) << m.exchange;
        ASSERT_GT(sc.instruments_size(), 0) << m.exchange;
        for (const auto& info : sc.instruments()) {
            EXPECT_EQ(info.has_sgeinfo(), m.block == 0) << info.instrumentid();
            EXPECT_EQ(info.has_ctpinfo(), m.block == 1) << info.instrumentid();
            EXPECT_EQ(info.has_intgoldinfo(), m.block == 2) << info.instrumentid();
            EXPECT_EQ(info.has_upperlimitprice(), m.limits) << info.instrumentid();
            const tzproto::TradeTime& tt = m.block == 0   ? info.sgeinfo().tradetime()
                                           : m.block == 1 ? info.ctpinfo().tradetime()
                                                          : info.intgoldinfo().tradetime();
            EXPECT_EQ(tt.SerializeAsString(), sc.tradetime().SerializeAsString())
                << info.instrumentid();
        }
    }
}

// The international instruments: their static details, prices near the market's and on its
// grid, and the minutes of a day that runs round the clock.
TEST(SimMarketModel, InternationalInstrumentsQuoteThroughTheirDay) {
    SimMarketModel::Options opt;
    opt.markets = {"GOLD", "FOREX"};
    opt.historyDays = 2;
    SimMarketModel model(opt);
    const int64_t now = At(kFriday, 14, 0);  // eight hours into Monday's day
    for (int i = 0; i < 5; ++i) model.Step(now + i);
    const struct {
        const char* obj;
        const char* name;
        double low, high, tick;
        int weightType, decimals;
    } instruments[] = {
        {"XAU.GOLD", "伦敦金", 2200, 2700, 0.01, 2, 2},
        {"XAG.GOLD", "伦敦银", 26, 35, 0.01, 2, 2},
        {"XAP.GOLD", "伦敦铂", 850, 1100, 0.01, 2, 2},
        {"XPD.GOLD", "伦敦钯", 900, 1150, 0.01, 2, 2},
        {"USD.FOREX", "美元指数", 98, 110, 0.01, 0, 2},
        {"USDCNY.FOREX", "美元人民币", 6.9, 7.5, 0.0001, 0, 4},
    };
    std::map<std::string, tzproto::StaticCode> statics;
    for (const char* exchange : {"GOLD", "FOREX"})
        ASSERT_TRUE(model.FillStatic(exchange, &statics[exchange], now + 5));
    for (const auto& c : instruments) {
        const std::string obj = c.obj;
        const std::string code = obj.substr(0, obj.find('.'));
        const tzproto::StaticCode& sc = statics[obj.substr(obj.find('.') + 1)];
        const tzproto::InstrumentInfo* info = nullptr;
        for (const auto& i : sc.instruments())
            if (i.instrumentid() == code) info = &i;
        ASSERT_NE(info, nullptr) << obj;
        EXPECT_EQ(info->instrumentname(), c.name);
        const tzproto::HTInstrmentInfo& ht = info->intgoldinfo();
        EXPECT_EQ(ht.has_weighttype(), c.weightType > 0) << obj;
        EXPECT_EQ(ht.weighttype(), c.weightType) << obj;
        EXPECT_EQ(ht.tradingunit(), 1) << obj;
        EXPECT_DOUBLE_EQ(ht.minpricechange(), c.tick) << obj;
        EXPECT_EQ(ht.pricedecimalbitnum(), c.decimals) << obj;
        EXPECT_GT(info->precloseprice(), c.low) << obj;
        EXPECT_LT(info->precloseprice(), c.high) << obj;

        tzproto::QuoteDyna dyna;
        ASSERT_TRUE(model.FillDyna(obj, &dyna, now + 5));
        const double last = dyna.lastprice(0);
        EXPECT_GT(last, c.low) << obj;
        EXPECT_LT(last, c.high) << obj;
        EXPECT_NEAR(last / c.tick, std::round(last / c.tick), 1e-6) << obj << " " << last;
        EXPECT_LE(dyna.lowestprice(0), last);
        EXPECT_GE(dyna.highestprice(0), last);

        // Today's minutes from 06:00 to the forming one, yesterday's over the whole day.
        tzproto::QuoteMin today, prev;
        ASSERT_TRUE(model.FillMinutes(obj, false, &today, now + 5));
        ASSERT_TRUE(model.FillPrevDayMinutes(obj, &prev, now + 5));
        ASSERT_EQ(today.time_size(), 8 * 60 + 1) << obj;
        EXPECT_EQ(today.time(0), At(kFriday, 6, 0));
        EXPECT_EQ(today.time(today.time_size() - 1), now);
        ASSERT_EQ(prev.time_size(), 1440) << obj;
        EXPECT_EQ(prev.time(0), At(kFriday - 1, 6, 0));
        EXPECT_EQ(prev.time(1439), At(kFriday, 5, 59));
        EXPECT_EQ(dyna.volume(0), today.volume(today.volume_size() - 1)) << obj;
    }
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

// The bars of the calendar periods are stamped with the first day of their period, however late
// in it the days kept begin: a quarter reads as its first month, a year as its January.
TEST(SimMarketModel, CalendarPeriodBarsStartAtTheirPeriod) {
    SimMarketModel::Options opt;
    opt.historyDays = 60;
    SimMarketModel model(opt);
    const int64_t now = At(kFriday, 10, 0);  // 2026-12-25: the days kept begin in late September
    const struct {
        int period;
        std::vector<std::pair<int, int>> months;  // year and month of each bar's first day
    } cases[] = {
        {11, {{2026, 9}, {2026, 10}, {2026, 11}, {2026, 12}}},
        {12, {{2026, 7}, {2026, 10}}},
        {13, {{2026, 7}}},
        {14, {{2026, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.period);
        tzproto::QuoteKline k;
        ASSERT_TRUE(model.FillBars("Au(T+D).SGE", c.period, -1, false, &k, now));
        ASSERT_EQ(k.time_size(), int(c.months.size()));
        for (int i = 0; i < k.time_size(); ++i) {
            const auto [y, m] = c.months[size_t(i)];
            EXPECT_EQ(k.time(i), At(SimSession::CivilToDay(y, m, 1), 0, 0)) << i;
        }
        tzproto::QuoteKline forming;
        ASSERT_TRUE(model.FillBars("Au(T+D).SGE", c.period, -1, true, &forming, now));
        ASSERT_EQ(forming.time_size(), 1);
        EXPECT_EQ(forming.time(0), k.time(k.time_size() - 1));
    }
}

// A bar opens at its first deal: near the close before it, now and then a tick or more away, and
// a day after the night's pause further off. So the range against the open (AR) and against the
// previous close (BR) tell different stories.
TEST(SimMarketModel, BarsOpenAtTheirFirstDealNotAtThePreviousClose) {
    SimMarketModel::Options opt;
    opt.historyDays = 40;
    SimMarketModel model(opt);
    const int64_t now = At(kFriday, 10, 0);
    for (int64_t t = now; t < now + 600; ++t) model.Step(t);
    for (int period : {1, 9}) {
        SCOPED_TRACE(period);
        tzproto::QuoteKline k;
        ASSERT_TRUE(model.FillBars("Au(T+D).SGE", period, -1, false, &k, now + 600));
        ASSERT_GT(k.time_size(), 30);
        int gaps = 0;
        SimIndicators::Bars b;
        for (int i = 0; i < k.time_size(); ++i) {
            EXPECT_GE(k.open(i), k.low(i)) << i;
            EXPECT_LE(k.open(i), k.high(i)) << i;
            if (i > 0) {
                EXPECT_LT(std::fabs(k.open(i) - k.close(i - 1)), k.close(i - 1) * 0.02) << i;
                gaps += std::fabs(k.open(i) - k.close(i - 1)) > 0.005;
            }
            b.open.push_back(k.open(i));
            b.high.push_back(k.high(i));
            b.low.push_back(k.low(i));
            b.close.push_back(k.close(i));
        }
        EXPECT_GT(gaps, k.time_size() / 4);
        SimIndicators::Series br, ar;
        SimIndicators::Brar(b, 26, br, ar);
        EXPECT_GT(std::fabs(br.back() - ar.back()), 5) << br.back() << " " << ar.back();
    }
    // The minutes dealt live open at their own first deal too.
    tzproto::QuoteKline live;
    ASSERT_TRUE(model.FillBars("Au(T+D).SGE", 1, 10, false, &live, now + 600));
    int liveGaps = 0;
    for (int i = 1; i < live.time_size(); ++i)
        liveGaps += std::fabs(live.open(i) - live.close(i - 1)) > 0.005;
    EXPECT_GT(liveGaps, 0);
}

// The minutes dealt live trade about as much as those of the history before them, whatever the
// rate at which the service steps its market: no minute towers over the day on the volume pane.
TEST(SimMarketModel, LiveMinutesTradeLikeTheHistory) {
    for (int stepsPerSecond : {1, 4}) {
        SCOPED_TRACE(stepsPerSecond);
        SimMarketModel::Options opt;
        opt.historyDays = 2;
        SimMarketModel model(opt);
        const int64_t now = At(kFriday, 10, 0);
        for (int64_t t = now; t < now + 600; ++t)
            for (int k = 0; k < stepsPerSecond; ++k) model.Step(t);
        tzproto::QuoteKline k;
        ASSERT_TRUE(model.FillBars("Au(T+D).SGE", 1, -1, false, &k, now + 600));
        double history = 0, live = 0;
        int historyMinutes = 0, liveMinutes = 0;
        for (int i = 0; i + 1 < k.time_size(); ++i) {
            if (k.time(i) < now) {
                history += double(k.volume(i));
                ++historyMinutes;
            } else {
                live += double(k.volume(i));
                ++liveMinutes;
            }
        }
        ASSERT_GT(historyMinutes, 100);
        ASSERT_GE(liveMinutes, 9);
        const double ratio = (live / liveMinutes) / (history / historyMinutes);
        EXPECT_GT(ratio, 0.5);
        EXPECT_LT(ratio, 2.0);
    }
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
    // The newest deal comes last, from one of the live steps (not every step deals).
    EXPECT_GE(ticks.time(29), now);
    EXPECT_LE(ticks.time(29), now + 19);
    EXPECT_GE(ticks.time(29), ticks.time(0));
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

// A server that kept the minutes from 13:09 on, through the end of the midday break: each record
// carries its own time, the break's minutes have no deals at the price before them.
TEST(SimMarketModel, MinuteWindowStartsMidSession) {
    SimMarketModel::Options opt;
    opt.historyDays = 2;
    SimMarketModel model(opt);
    const int64_t now = At(kFriday, 14, 9);
    model.Step(now);
    model.SetMinuteWindow(13 * 60 + 9, 60);
    tzproto::QuoteMin win, last;
    ASSERT_TRUE(model.FillMinutes("Au(T+D).SGE", false, &win, now));
    ASSERT_TRUE(model.FillMinutes("Au(T+D).SGE", true, &last, now));
    ASSERT_EQ(win.time_size(), 60);
    for (int i = 0; i < 60; ++i) EXPECT_EQ(win.time(i), At(kFriday, 13, 9) + i * 60) << i;
    // 13:09 .. 13:29 lie in the break (11:30 - 13:30): flat, no volume added.
    EXPECT_EQ(win.volume(0), 0);
    EXPECT_EQ(win.volume(20), 0);
    EXPECT_DOUBLE_EQ(win.price(0), win.price(20));
    EXPECT_GT(win.volume(59), win.volume(21));
    ASSERT_EQ(last.time_size(), 1);
    EXPECT_EQ(last.time(0), win.time(59));
    model.SetMinuteWindow(0, 0);
    tzproto::QuoteMin day;
    ASSERT_TRUE(model.FillMinutes("Au(T+D).SGE", false, &day, now));
    EXPECT_GT(day.time_size(), 300);  // the night and the morning as before
}

TEST(SimFrame, BigEndianPrefix) {
    EXPECT_EQ(SimFrame::Encode("abc"), std::string("\0\0\0\3abc", 7));
    unsigned char p[4] = {0x01, 0x02, 0x03, 0x04};
    EXPECT_EQ(SimFrame::DecodePrefix(p), 0x01020304u);
}
}  // namespace
