// The market of the local service: the instruments of the configured exchanges, one random walk
// per metal that every contract of it follows at its own premium (with a small wander of its own),
// deals at random moments inside the trading sessions only, one stream of minutes per instrument
// from which every K-line period, the minute lines, ticks and order books are made. Thread-safe.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "SimSession.h"
#include "quote.pb.h"
#include "static.pb.h"

struct SimBar {
    int64_t time = 0;  // start of the first minute of the bar (UTC seconds)
    double open = 0, high = 0, low = 0, close = 0;
    int64_t volume = 0;
    double amount = 0;
    int64_t ticks = 0;
};

struct SimInstrumentDef {
    std::string code;      // "Au(T+D)"
    std::string exchange;  // "SGE"
    std::string name;
    double price = 0;       // starting price of the history
    double tick = 0.01;     // price step
    int unit = 1;           // units of the quotation per lot
    double sigma = 0.0004;  // standard deviation of one minute's return
    int weightType = 1;     // code of the quotation unit: 1 grams, 2 troy ounces, 3 kilograms
    std::string metal;      // the walk it follows: contracts of one metal move together
};

class SimMarketModel {
public:
    struct Options {
        std::vector<std::string> markets{"SGE"};
        int historyDays = 60;  // trading days of minutes kept before today
        uint64_t seed = 20240101;
        // The market's time (UTC seconds) for the servers that answer from it; empty: the wall
        // clock.
        std::function<int64_t()> clock;
    };
    // A clock at the wall clock's pace from 09:00 China time of the gold exchange's latest
    // trading day whose morning has come: the day periods of every market are open for the
    // first hour and more, whatever the hour (for live views at night, on weekends and in tests).
    static std::function<int64_t()> TradingHoursClock();
    explicit SimMarketModel(Options options);
    ~SimMarketModel();

    int64_t Now() const;
    std::vector<std::string> Markets() const;
    bool HasMarket(const std::string& exchange) const;
    bool HasInstrument(const std::string& obj) const;  // "Au(T+D).SGE"
    std::vector<std::string> InstrumentIds(const std::string& exchange) const;
    // Current price of an instrument; 0 when it is unknown.
    double LastPrice(const std::string& obj);
    // The price step of an instrument; 0 when it is unknown.
    double Tick(const std::string& obj);
    // Previous trading day's close (the reference of the day's rise and fall).
    double PreClose(const std::string& obj);
    // Units of the quotation in one lot (grams or kilograms); 0 when it is unknown.
    int LotUnits(const std::string& obj) const;
    // The catalogue entry of a contract code ("Ag(T+D)") in the markets served; false when none.
    bool FindCode(const std::string& code, SimInstrumentDef* def) const;
    // The name of an exchange as its static data gives it ("上海黄金交易所").
    static std::string ExchangeName(const std::string& exchange);
    // Digits after the point of prices on a grid of the given step (0.01: 2, 0.0001: 4, 1: 0).
    static int DecimalsOf(double tick);
    // The instrument's trading state at a moment (the InstStatus types).
    int Status(const std::string& obj, int64_t now) const;

    // One step of the walks at the given time (UTC seconds): an instrument inside its trading
    // periods deals now or not at random; returns the ids of those that dealt. A change of trading
    // day calls the reset hook first.
    std::vector<std::string> Step(int64_t now);
    void SetTradingDayHook(std::function<void(const std::vector<std::string>& markets)> hook);

    // Filling the blocks of a service answer.
    bool FillStatic(const std::string& exchange, tzproto::StaticCode* out, int64_t now);
    bool FillDyna(const std::string& obj, tzproto::QuoteDyna* out, int64_t now);
    bool FillMmp(const std::string& obj, tzproto::QuoteMmp* out, int64_t now);
    // count < 0: all of the day's ticks; start < 0 counts from the newest. Tick ids number the
    // day's deals from 1; newest (when given) takes the id of the day's newest deal.
    bool FillTicks(const std::string& obj, int64_t start, int64_t count, tzproto::QuoteTick* out,
                   int64_t now, uint64_t* newest = nullptr);
    // The deals after the one with id *afterId (all of a new trading day's when that id is
    // beyond the day's count); *afterId takes the id of the newest.
    bool FillTicksAfter(const std::string& obj, uint64_t* afterId, tzproto::QuoteTick* out);
    // The minutes of the trading day so far (lastOnly: the minute forming now).
    bool FillMinutes(const std::string& obj, bool lastOnly, tzproto::QuoteMin* out, int64_t now);
    bool FillPrevDayMinutes(const std::string& obj, tzproto::QuoteMin* out, int64_t now);
    // From now on the day's minute answer is that of a server that kept `count` records, one a
    // wall-clock minute from `firstMinute` minutes after the midnight starting the trading day
    // (China time), whatever the trading sessions: each record with its own time, the model's
    // minute where there is one, else a minute without deals at the price before it; running
    // totals over these records. count 0 gives back the whole day.
    void SetMinuteWindow(int firstMinute, int count);
    // Bars of a period (PeriodType number); count < 0: every bar kept; lastOnly: the forming bar.
    bool FillBars(const std::string& obj, int period, int64_t count, bool lastOnly,
                  tzproto::QuoteKline* out, int64_t now);
    static std::vector<SimBar> Aggregate(
        const std::vector<std::pair<int64_t, std::vector<SimBar>>>& days, int period);
    int64_t TradingDay(const std::string& exchange, int64_t now) const;

private:
    struct Instrument;
    struct Metal;
    Instrument* Find(const std::string& obj);
    void EnsureHistory(Instrument& in, int64_t now);
    void BuildHistory(Metal& metal, int64_t now);
    bool Advance(Instrument& in, int64_t now);  // true: it dealt
    void RollDay(Instrument& in, int64_t tradingDay);
    std::vector<std::pair<int64_t, std::vector<SimBar>>> Days(Instrument& in) const;

    Options m_options;
    int m_windowFirst = 0, m_windowCount = 0;  // under m_lock
    mutable std::mutex m_lock;
    std::vector<std::unique_ptr<Instrument>> m_instruments;
    std::vector<std::unique_ptr<Metal>> m_metals;
    bool m_ready = false;  // history built
    std::map<std::string, Instrument*> m_byId;
    std::map<std::string, int64_t> m_tradingDay;  // per exchange, the day last seen by Step
    std::function<void(const std::vector<std::string>&)> m_dayHook;
};
