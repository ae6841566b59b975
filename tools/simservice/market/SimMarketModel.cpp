/*
 * Simulates a market: each metal has a random level, and its contracts follow that level at their
 * own ratio with a small deviation. The first call that needs prices builds the past days and
 * today's minutes for all contracts at once; after that Step moves the levels, deals at random and
 * rolls the trading day. Minute bars are the base data: day totals, longer bars and minute lists
 * are derived from them when a Fill method is called. m_lock guards this changing state, while
 * definitions and the id map are fixed after the constructor and are also read without it.
 */
#include "SimMarketModel.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <deque>
#include <ctime>
#include <random>

namespace {

// One deal. The time is in whole seconds, so several deals may share one.
struct SimTick {
    int64_t time;
    double price;
    int64_t volume;
};

// The last column ties rows together: contracts with the same metal name share one walk, whatever
// their exchange or unit. Au(T+D) and XAU thus rise and fall together although one is quoted in
// yuan and the other in dollars.
std::vector<SimInstrumentDef> Catalogue() {
    // SGE and SHFE: gold and platinum in yuan per gram, silver in yuan per kilogram. GOLD: spot
    // metals in US dollars per troy ounce. FOREX: the dollar index and the dollar in yuan. The
    // prices are where each contract starts its history; every contract of a metal keeps that
    // premium over the first one, so the catalogue sets the spreads a trader sees. The units per
    // lot are the exchanges' contract sizes, for the trade side as for the static data. The spot
    // metals start where the exchange's contracts stand at the dollar's rate (a troy ounce is
    // 31.1035 grams), so the world's price and the exchange's tell the same market.
    return {
        {"Au(T+D)", "SGE", "黄金延期", 560.00, 0.01, 1000, 0.00035, 1, "Au"},
        {"mAu(T+D)", "SGE", "迷你黄金延期", 560.10, 0.01, 100, 0.00035, 1, "Au"},
        {"Au(T+N1)", "SGE", "黄金延期N1", 563.20, 0.01, 1000, 0.00030, 1, "Au"},
        {"Au(T+N2)", "SGE", "黄金延期N2", 564.50, 0.01, 1000, 0.00030, 1, "Au"},
        {"Au99.99", "SGE", "黄金9999", 559.80, 0.01, 1000, 0.00030, 1, "Au"},
        {"Au99.95", "SGE", "黄金9995", 559.40, 0.01, 1000, 0.00030, 1, "Au"},
        {"Au100g", "SGE", "黄金100克", 560.60, 0.01, 100, 0.00030, 1, "Au"},
        {"iAu99.99", "SGE", "国际板黄金9999", 559.90, 0.01, 1000, 0.00030, 1, "Au"},
        {"Pt99.95", "SGE", "铂金9995", 231.50, 0.01, 1000, 0.00050, 1, "Pt"},
        {"Ag(T+D)", "SGE", "白银延期", 7350.0, 1.0, 1, 0.00050, 3, "Ag"},
        {"Ag99.99", "SGE", "白银9999", 7338.0, 1.0, 15, 0.00045, 3, "Ag"},
        {"au2606", "SHFE", "黄金2606", 561.80, 0.02, 1000, 0.00035, 1, "Au"},
        {"ag2606", "SHFE", "白银2606", 7405.0, 1.0, 15, 0.00050, 3, "Ag"},
        {"XAU", "GOLD", "伦敦金", 2419.00, 0.01, 1, 0.00022, 2, "Au"},
        {"XAG", "GOLD", "伦敦银", 31.75, 0.01, 1, 0.00032, 2, "Ag"},
        {"XAP", "GOLD", "伦敦铂", 1000.00, 0.01, 1, 0.00030, 2, "Pt"},
        {"XPD", "GOLD", "伦敦钯", 1010.00, 0.01, 1, 0.00035, 2, "Pd"},
        {"USD", "FOREX", "美元指数", 104.00, 0.01, 1, 0.00010, 0, "USD"},
        {"USDCNY", "FOREX", "美元人民币", 7.2000, 0.0001, 1, 0.00003, 0, "USDCNY"},
    };
}

// Folds in one byte after the other by XOR and a multiplication that wraps at 64 bits. The result
// depends on the text alone, so a seed mixed with it gives the same random sequence on each run.
// The loop reads unsigned char so that the signedness of char makes no difference.
uint64_t Hash(const std::string& s) {
    uint64_t h = 1469598103934665603ULL;
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ULL;
    return h;
}

// 0 means that the period isn't made of a fixed number of minutes; Aggregate then groups whole
// days instead.
int MinutesOfPeriod(int period) {
    switch (period) {
        case 1:
            return 1;
        case 2:
            return 5;
        case 3:
            return 15;
        case 4:
            return 30;
        case 5:
            return 60;
        case 6:
            return 120;
        case 7:
            return 180;
        case 8:
            return 240;
        case 15:
            return 3;
        default:
            return 0;
    }
}

// The minutes of trading that move a metal as much as `seconds` did: the time itself within a
// minute, a tenth of the rest beyond (the world trades it thinner while its markets here rest),
// sixteen hours at most (weekends and holidays move it no more than a night).
double MinutesOfMove(int64_t seconds) {
    const double minutes = static_cast<double>(std::min<int64_t>(seconds, 16 * 3600)) / 60.0;
    // Half a minute counts as 0.5. An hour counts as 1 + 59 / 10 = 6.9 minutes, and the cap of 16
    // hours as 96.9. Callers scale sigma by the square root of this, as for a random walk.
    return minutes <= 1 ? minutes : 1 + (minutes - 1) / 10;
}

// m must follow into in time: open and time stay those of into, and close becomes that of m.
void Merge(SimBar& into, const SimBar& m) {
    into.high = std::max(into.high, m.high);
    into.low = std::min(into.low, m.low);
    into.close = m.close;
    into.volume += m.volume;
    into.amount += m.amount;
    into.ticks += m.ticks;
}

}  // namespace

// The walk of one metal: a level that every contract of it follows at its own ratio. It moves
// through the minutes in which any of its contracts trades.
struct SimMarketModel::Metal {
    std::string name;
    // The smallest sigma among the metal's contracts, see the constructor.
    double sigma = 0;  // of one minute's return
    double level = 0;
    int64_t time = 0;  // of the last live step
    // Separate from the contracts' generators, so the draws of a contract don't shift the walk of
    // its metal.
    std::mt19937_64 rng;
    // Not owned: the instruments belong to m_instruments, whose unique_ptrs keep their addresses
    // stable as the list grows.
    std::vector<Instrument*> members;
};

struct SimMarketModel::Instrument {
    SimInstrumentDef def;
    std::string id;
    SimSession session;
    std::mt19937_64 rng;
    Metal* metal = nullptr;
    double ratio = 1;   // of the contract's price to its metal's level
    double wander = 0;  // its own log deviation from that, drawn back towards 0
    std::deque<std::pair<int64_t, std::vector<SimBar>>> history;  // earlier trading days
    int64_t day = 0;
    std::vector<SimBar> minutes;  // today's; the last one may still be forming
    std::deque<SimTick> ticks;
    double last = 0;
    double preClose = 0;
    uint64_t tickId = 0;
    uint64_t deals = 0;    // of the trading day so far: the id of the newest tick
    int64_t stepTime = 0;  // of the last live step

    // Each contract mixes the seed with its id, so that it gets its own random sequence and one
    // contract's draws don't shift another's.
    Instrument(const SimInstrumentDef& d, uint64_t seed)
        : def(d),
          id(d.code + "." + d.exchange),
          session(SimSession::ForExchange(d.exchange)),
          rng(seed ^ Hash(d.code + "." + d.exchange)) {}

    // Goes to the nearest multiple of the tick and not below one tick, so a price can't become 0
    // or negative. With a tick of 0.02, 561.813 becomes 561.82.
    double Round(double p) const { return std::max(def.tick, std::round(p / def.tick) * def.tick); }

    // The contract's price at a level of its metal, after one more step of its own wander.
    double PriceAt(double level, double pull) {
        // Each call draws from rng and moves wander, so calling it twice for one moment gives two
        // prices. pull below 1 keeps the contract near its ratio: with 0.9 a deviation of 0.0010
        // shrinks to 0.0009 before the new noise is added.
        std::normal_distribution<double> n(0.0, metal->sigma * 0.4);
        wander = wander * pull + n(rng);
        return Round(level * ratio * std::exp(wander));
    }

    // A history minute from four levels of its metal; its deals at random seconds inside it. It
    // opens at its first deal, which the walk has already moved off the close before it.
    SimBar Minute(int64_t t, const std::array<double, 4>& levels, std::deque<SimTick>* deals) {
        // About as many lots and deals as a minute dealt live (Advance).
        std::uniform_int_distribution<int> vol(20, 100);
        SimBar b;
        b.time = t;
        double prices[4];
        for (int i = 0; i < 4; ++i) prices[i] = PriceAt(levels[size_t(i)], 0.9);
        b.open = b.high = b.low = prices[0];
        for (double p : prices) {
            b.high = std::max(b.high, p);
            b.low = std::min(b.low, p);
        }
        b.close = prices[3];
        b.volume = vol(rng);
        // A third of the lots plus one: 20 lots make 7 deals, 100 make 34.
        b.ticks = std::min<int64_t>(b.volume, 1 + b.volume / 3);
        // The turnover is estimated from the mean of open and close, not summed from the deals
        // below.
        b.amount = (b.open + b.close) / 2.0 * double(b.volume) * def.unit;
        if (deals) {
            std::vector<int> seconds;
            std::uniform_int_distribution<int> second(0, 59);
            for (int64_t i = 0; i < b.ticks; ++i) seconds.push_back(second(rng));
            // The seconds are drawn in any order, but ticks must run forward in time.
            std::sort(seconds.begin(), seconds.end());
            int64_t left = b.volume;
            for (int64_t i = 0; i < b.ticks; ++i) {
                // Equal shares of at least one lot, with the rest in the last deal, so that the
                // deals add up to the bar's volume: 20 lots in 7 deals are six times 2 and once 8.
                const int64_t v =
                    i + 1 == b.ticks ? left : std::max<int64_t>(1, b.volume / b.ticks);
                left -= v;
                // Spreads the deals over the four prices in order: of 7 deals two each go to the
                // first three prices and one to the last. The last deal is put at the close, so
                // that tick list and bar end alike.
                const double p = prices[std::min<int64_t>(3, (i * 4) / b.ticks)];
                deals->push_back({t + seconds[size_t(i)], i + 1 == b.ticks ? b.close : p, v});
            }
        }
        return b;
    }
};

// Catalogue rows of markets that aren't in the options are left out. The first remaining contract
// of a metal creates it and gives it its price as the starting level, so its own ratio is 1.
SimMarketModel::SimMarketModel(Options options) : m_options(std::move(options)) {
    for (auto& d : Catalogue()) {
        if (!HasMarket(d.exchange)) continue;
        m_instruments.push_back(std::make_unique<Instrument>(d, m_options.seed));
        Instrument* in = m_instruments.back().get();
        m_byId[in->id] = in;
        Metal* metal = nullptr;
        for (auto& m : m_metals)
            if (m->name == d.metal) metal = m.get();
        if (!metal) {
            m_metals.push_back(std::make_unique<Metal>());
            metal = m_metals.back().get();
            metal->name = d.metal;
            metal->sigma = d.sigma;
            metal->level = d.price;
            metal->rng.seed(m_options.seed ^ Hash("metal " + d.metal));
        }
        // The quietest contract sets the pace of the shared walk; what a contract moves beyond it
        // comes from its own wander.
        metal->sigma = std::min(metal->sigma, d.sigma);
        metal->members.push_back(in);
        in->metal = metal;
        // The ratio keeps the catalogue's premium: Au(T+N1) at 563.20 against a level of 560.00
        // gets about 1.0057 and starts at its own price again.
        in->ratio = d.price / metal->level;
    }
}

SimMarketModel::~SimMarketModel() = default;

int64_t SimMarketModel::Now() const {
    return m_options.clock ? m_options.clock() : static_cast<int64_t>(::time(nullptr));
}

// A clock that starts at 9:00 local time on the latest trading day of SGE whose 9:00 has passed,
// and runs on in real time from there. Called at 8:00 on a trading day, it starts at 9:00 on the
// trading day before.
std::function<int64_t()> SimMarketModel::TradingHoursClock() {
    const auto start = std::chrono::steady_clock::now();
    const int64_t wall = static_cast<int64_t>(::time(nullptr));
    SimSession sge = SimSession::ForExchange("SGE");
    int64_t day = SimSession::DayOf(wall);
    // Day numbers count local days, so the offset is subtracted to get from local midnight to UTC
    // seconds.
    auto morning = [](int64_t d) { return d * 86400 - SimSession::kUtcOffset + 9 * 3600; };
    if (!sge.IsTradingDay(day) || morning(day) > wall) day = sge.PrevTradingDay(day);
    const int64_t from = morning(day);
    return [start, from] {
        // Measured with the steady clock, so a change of the system's time doesn't make the market
        // jump.
        return from + std::chrono::duration_cast<std::chrono::seconds>(
                          std::chrono::steady_clock::now() - start)
                          .count();
    };
}

std::vector<std::string> SimMarketModel::Markets() const {
    return m_options.markets;
}

bool SimMarketModel::HasMarket(const std::string& exchange) const {
    return std::find(m_options.markets.begin(), m_options.markets.end(), exchange) !=
           m_options.markets.end();
}

bool SimMarketModel::HasInstrument(const std::string& obj) const {
    return m_byId.count(obj) != 0;
}

std::vector<std::string> SimMarketModel::InstrumentIds(const std::string& exchange) const {
    std::vector<std::string> out;
    for (auto& in : m_instruments)
        if (in->def.exchange == exchange) out.push_back(in->id);
    return out;
}

// The result points into m_instruments and is null for an unknown id. Prices and bars behind it
// change in Step, so callers read them while holding m_lock.
SimMarketModel::Instrument* SimMarketModel::Find(const std::string& obj) {
    auto it = m_byId.find(obj);
    return it == m_byId.end() ? nullptr : it->second;
}

int64_t SimMarketModel::TradingDay(const std::string& exchange, int64_t now) const {
    return SimSession::ForExchange(exchange).TradingDayOf(now);
}

void SimMarketModel::SetTradingDayHook(std::function<void(const std::vector<std::string>&)> hook) {
    std::lock_guard<std::mutex> g(m_lock);
    m_dayHook = std::move(hook);
}

// Call with m_lock held. The first call builds all metals, not just the one asked for, and its now
// fixes where the history ends; later calls return at once. Every method that reads prices or
// minutes goes through here, because before it last and preClose are 0.
void SimMarketModel::EnsureHistory(Instrument&, int64_t now) {
    if (m_ready) return;
    m_ready = true;
    for (auto& metal : m_metals) BuildHistory(*metal, now);
}

// Works in three passes: collect the minutes in which any contract of the metal trades, walk the
// level once through them, then let each contract turn the shared levels into its own bars. One
// walk for all is what keeps contracts with different trading hours in step.
void SimMarketModel::BuildHistory(Metal& metal, int64_t now) {
    // The trading days of each contract, and every minute in which one of them trades.
    std::vector<std::vector<int64_t>> daysOf;
    std::vector<int64_t> times;
    for (Instrument* in : metal.members) {
        const int64_t today = in->session.TradingDayOf(now);
        std::vector<int64_t> days{today};
        // Steps back from today one trading day at a time, so with historyDays 5 the list has six
        // days; it is then turned round to run oldest first.
        for (int i = 0; i < m_options.historyDays; ++i)
            days.push_back(in->session.PrevTradingDay(days.back()));
        std::reverse(days.begin(), days.end());
        for (int64_t day : days)
            for (int64_t t : in->session.Minutes(day)) times.push_back(t);
        daysOf.push_back(std::move(days));
    }
    // Contracts that trade in the same minute must find the same levels, so each minute may appear
    // once. The order is also needed by the binary searches below.
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());
    // Start of the minute that holds now: 125 becomes 120. The second modulo keeps this right for
    // a negative time. The forming minute is left out here, since its bar comes from the live
    // deals in Advance.
    const int64_t current = now - ((now % 60) + 60) % 60;
    times.erase(std::lower_bound(times.begin(), times.end(), current), times.end());
    // Four levels a minute; the walk ends at the level of the minute before now. Over a pause of
    // the metal's markets the world goes on trading it: the first minute after opens off the close.
    std::vector<std::array<double, 4>> levels(times.size());
    // Four steps of sigma / 2 add up to a variance of sigma squared, so a whole minute moves by
    // sigma, as in the live walk.
    std::normal_distribution<double> n(0.0, metal.sigma / 2.0);
    double level = metal.level;
    for (size_t i = 0; i < levels.size(); ++i) {
        if (i > 0 && times[i] - times[i - 1] > 60) {
            std::normal_distribution<double> gap(
                0.0, metal.sigma * std::sqrt(MinutesOfMove(times[i] - times[i - 1])));
            level *= std::exp(gap(metal.rng));
        }
        // Stores each step in the minute and carries the level on to the next, so that consecutive
        // minutes join up.
        for (double& l : levels[i]) l = level = level * std::exp(n(metal.rng));
    }
    metal.level = level;
    // The first live step measures its move from here; without it the walk would add the move of a
    // long pause on top.
    metal.time = now;
    // t must be one of the minutes walked: the search returns the position of the first time not
    // before t without checking that they are equal. The loops below ask for session minutes of
    // the same days and stop before current.
    auto levelsAt = [&](int64_t t) -> const std::array<double, 4>& {
        return levels[size_t(std::lower_bound(times.begin(), times.end(), t) - times.begin())];
    };
    for (size_t k = 0; k < metal.members.size(); ++k) {
        Instrument& in = *metal.members[k];
        const std::vector<int64_t>& days = daysOf[k];
        const int64_t today = days.back();
        // Used as the previous close only if there is no earlier day to take a close from.
        double price = in.Round(in.def.price);
        for (size_t i = 0; i + 1 < days.size(); ++i) {
            std::vector<SimBar> bars;
            for (int64_t t : in.session.Minutes(days[i])) {
                // Earlier days keep bars only; the null leaves out their single deals.
                bars.push_back(in.Minute(t, levelsAt(t), nullptr));
                price = bars.back().close;
            }
            in.history.emplace_back(days[i], std::move(bars));
        }
        // After the loop, price is the last close of the day before today.
        in.preClose = price;
        in.day = today;
        for (int64_t t : in.session.Minutes(today)) {
            if (t >= current) break;
            in.minutes.push_back(in.Minute(t, levelsAt(t), &in.ticks));
            price = in.minutes.back().close;
        }
        // Taken before the list is cut to 2000, because the ids of ticks count from the day's
        // first deal.
        in.deals = in.ticks.size();
        while (in.ticks.size() > 2000) in.ticks.pop_front();
        in.last = price;
    }
}

// Closes the day in.day and opens tradingDay; the caller holds m_lock. last is left as it is, so
// the new day has a price before its first deal, and it becomes the previous close. The deal count
// restarts, so tick ids begin at 1 again.
void SimMarketModel::RollDay(Instrument& in, int64_t tradingDay) {
    in.history.emplace_back(in.day, std::move(in.minutes));
    while (int(in.history.size()) > m_options.historyDays) in.history.pop_front();
    in.minutes.clear();
    in.ticks.clear();
    in.deals = 0;
    in.preClose = in.last;
    in.day = tradingDay;
}

// Moves one contract to now and returns whether it dealt. Step calls it after the metal's level
// has moved and after RollDay, so that a deal uses the new level and lands in the right day.
bool SimMarketModel::Advance(Instrument& in, int64_t now) {
    // Deals come at random moments, about one every two seconds however often the market steps:
    // a step within the second of the one before brings none.
    const int64_t elapsed = in.stepTime == 0 ? 1 : std::clamp<int64_t>(now - in.stepTime, 0, 60);
    in.stepTime = std::max(in.stepTime, now);
    // One second gives a chance of 0.5, two give 0.75 and none gives 0, which the comparison below
    // turns into no deal.
    const double dealChance = 1.0 - std::pow(0.5, static_cast<double>(elapsed));
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    // Drawn before the checks, so the contract's own deviation goes on moving in steps that bring
    // no deal.
    const double p = in.PriceAt(in.metal->level, 0.98);
    if (!in.session.InSession(now) || chance(in.rng) >= dealChance) return false;
    int64_t minute = in.session.SessionMinute(now);
    // Minutes that passed without a deal are flat bars at the last price.
    if (!in.minutes.empty() && minute > in.minutes.back().time) {
        // Fills just the gap between the newest bar and this minute, both ends excluded. Aggregate
        // counts bars by position, so a missing minute would shift the borders of the longer bars
        // after it. If the day has no bar yet, nothing is filled in.
        for (int64_t t : in.session.Minutes(in.day)) {
            if (t <= in.minutes.back().time || t >= minute) continue;
            SimBar flat;
            flat.time = t;
            flat.open = flat.high = flat.low = flat.close = in.last;
            in.minutes.push_back(flat);
        }
    }
    std::uniform_int_distribution<int> vol(1, 3);
    int64_t v = vol(in.rng);
    // A new minute opens at this, its first deal.
    if (in.minutes.empty() || in.minutes.back().time < minute) {
        SimBar b;
        b.time = minute;
        b.open = b.high = b.low = b.close = p;
        in.minutes.push_back(b);
    }
    // Taken after the bar has been appended, because push_back may move the vector's elements.
    SimBar& b = in.minutes.back();
    b.high = std::max(b.high, p);
    b.low = std::min(b.low, p);
    b.close = p;
    b.volume += v;
    b.amount += p * double(v) * in.def.unit;
    b.ticks += 1;
    in.last = p;
    in.ticks.push_back({now, p, v});
    ++in.deals;
    while (in.ticks.size() > 2000) in.ticks.pop_front();
    return true;
}

// One step of the whole market; returns the ids of the contracts that dealt. Under the lock it
// notes day changes, makes sure there is a history, moves the metals and then the contracts.
std::vector<std::string> SimMarketModel::Step(int64_t now) {
    std::vector<std::string> moved;
    std::vector<std::string> reset;
    std::function<void(const std::vector<std::string>&)> hook;
    {
        std::lock_guard<std::mutex> g(m_lock);
        for (auto& m : m_options.markets) {
            int64_t td = TradingDay(m, now);
            auto it = m_tradingDay.find(m);
            // The first step only records the day: without an earlier one there is no change to
            // report.
            if (it != m_tradingDay.end() && it->second != td) reset.push_back(m);
            m_tradingDay[m] = td;
        }
        if (!m_instruments.empty()) EnsureHistory(*m_instruments.front(), now);
        // Each metal moves by the time passed since its last step while one of its contracts
        // trades, and on opening by the pause before.
        for (auto& metal : m_metals) {
            bool open = false;
            for (Instrument* in : metal->members) open = open || in->session.InSession(now);
            if (!open) continue;
            // While all its contracts rest, the metal's time stands still, so the first step after
            // the opening sees the whole pause. 9000 seconds are 150 minutes, which count as 15.9,
            // so the level moves by about 4 sigma.
            const int64_t seconds = now - metal->time;
            // A clock that goes back doesn't take the time with it, otherwise the same stretch
            // would be walked twice.
            metal->time = std::max(metal->time, now);
            if (seconds <= 0) continue;
            std::normal_distribution<double> n(0.0,
                                               metal->sigma * std::sqrt(MinutesOfMove(seconds)));
            metal->level *= std::exp(n(metal->rng));
        }
        for (auto& up : m_instruments) {
            Instrument& in = *up;
            int64_t td = in.session.TradingDayOf(now);
            // Has to come before Advance: the first deal of a new day would otherwise go into the
            // old day's bars.
            if (td != in.day) RollDay(in, td);
            if (Advance(in, now)) moved.push_back(in.id);
        }
        // Copied under the lock and called after it is released, so the hook can call the model's
        // locking methods without a deadlock.
        hook = m_dayHook;
    }
    if (!reset.empty() && hook) hook(reset);
    return moved;
}

// 0 for an unknown contract. A known one has a price before the first Step too, as the history is
// built on demand from Now().
double SimMarketModel::LastPrice(const std::string& obj) {
    std::lock_guard<std::mutex> g(m_lock);
    Instrument* in = Find(obj);
    if (!in) return 0;
    EnsureHistory(*in, Now());
    return in->last;
}

// Needs no lock, as definitions don't change after the constructor. 0 means an unknown contract.
int SimMarketModel::LotUnits(const std::string& obj) const {
    auto it = m_byId.find(obj);
    return it == m_byId.end() ? 0 : it->second->def.unit;
}

// Looks up a code without its exchange, such as XAU for XAU.GOLD. def is written only when the
// code is found and must not be null.
bool SimMarketModel::FindCode(const std::string& code, SimInstrumentDef* def) const {
    for (const auto& [id, in] : m_byId) {
        if (in->def.code != code) continue;
        *def = in->def;
        return true;
    }
    return false;
}

// Multiplies by ten until the tick is a whole number: 0.02 takes two rounds, 1 takes none and
// 0.0001 takes four. The tolerance absorbs binary rounding, and the limit of 8 ends the loop for a
// tick that never comes out even.
int SimMarketModel::DecimalsOf(double tick) {
    int decimals = 0;
    for (double t = tick; decimals < 8 && std::fabs(t - std::round(t)) > 1e-9; t *= 10) ++decimals;
    return decimals;
}

std::string SimMarketModel::ExchangeName(const std::string& exchange) {
    if (exchange == "SGE") return "上海黄金交易所";
    if (exchange == "SHFE") return "上海期货交易所";
    if (exchange == "GOLD") return "国际贵金属";
    if (exchange == "FOREX") return "外汇";
    return exchange;
}

// Derived from the session's calendar at now, not from deals, so a contract is shown as trading
// even before its first deal.
int SimMarketModel::Status(const std::string& obj, int64_t now) const {
    auto it = m_byId.find(obj);
    if (it == m_byId.end()) return tzproto::TypeInst_Trade_Invalid;
    switch (it->second->session.PauseAt(now)) {
        case SimSession::Pause::Open:
            return tzproto::TypeInst_Trade_Ing;
        case SimSession::Pause::Break:
            return tzproto::TypeInst_Trade_TempRest;
        case SimSession::Pause::Weekend:
            return tzproto::TypeInst_Trade_WeekendRest;
        case SimSession::Pause::Holiday:
            return tzproto::TypeInst_Trade_HolidayRest;
        default:
            return tzproto::TypeInst_Trade_End;
    }
}

double SimMarketModel::Tick(const std::string& obj) {
    std::lock_guard<std::mutex> g(m_lock);
    Instrument* in = Find(obj);
    return in ? in->def.tick : 0;
}

double SimMarketModel::PreClose(const std::string& obj) {
    std::lock_guard<std::mutex> g(m_lock);
    Instrument* in = Find(obj);
    if (!in) return 0;
    EnsureHistory(*in, Now());
    return in->preClose;
}

// Appends every contract of the exchange to out. Returns false and leaves out untouched if the
// market isn't among the options.
bool SimMarketModel::FillStatic(const std::string& exchange, tzproto::StaticCode* out,
                                int64_t now) {
    std::lock_guard<std::mutex> g(m_lock);
    if (!HasMarket(exchange)) return false;
    SimSession session = SimSession::ForExchange(exchange);
    out->set_exchangeid(exchange);
    out->set_exchangename(ExchangeName(exchange));
    out->set_tradingday(SimSession::DayText(session.TradingDayOf(now)));
    auto* tt = out->mutable_tradetime();
    tt->set_timezone(8);
    for (int64_t c : session.DurationCodes()) tt->add_duration(c);
    for (auto& up : m_instruments) {
        Instrument& in = *up;
        if (in.def.exchange != exchange) continue;
        // Has to come before the prices below, which are all taken from preClose.
        EnsureHistory(in, now);
        auto* info = out->add_instruments();
        info->set_instrumentid(in.def.code);
        info->set_instrumentname(in.def.name);
        info->set_exchangeinstid(in.def.code);
        // The model keeps no settlement price of its own, so the previous close serves as both.
        info->set_presettlementprice(in.preClose);
        info->set_precloseprice(in.preClose);
        const int decimals = DecimalsOf(in.def.tick);
        if (exchange == "SGE") {
            // 7 percent either way, rounded to a valid price: a previous close of 560.00 gives
            // 599.20 and 520.80.
            info->set_upperlimitprice(in.Round(in.preClose * 1.07));
            info->set_lowerlimitprice(in.Round(in.preClose * 0.93));
            auto* s = info->mutable_sgeinfo();
            s->set_instrumentid(in.def.code);
            *s->mutable_tradetime() = *tt;
            s->set_tradingvariety(in.def.code.substr(0, 2));
            s->set_pricemoneytype(1);
            s->set_weighttype(in.def.weightType);
            s->set_tradingunit(in.def.unit);
            s->set_minpricechange(in.def.tick);
            s->set_maxpricelimitperc(0.07);
            s->set_marginperc(0.1);
            s->set_pricedecimalbitnum(decimals);
        } else if (exchange == "SHFE") {
            info->set_upperlimitprice(in.Round(in.preClose * 1.07));
            info->set_lowerlimitprice(in.Round(in.preClose * 0.93));
            auto* c = info->mutable_ctpinfo();
            c->set_instrumentid(in.def.code);
            *c->mutable_tradetime() = *tt;
            c->set_tradingvariety(in.def.code.substr(0, 2));
            c->set_pricemoneytype(1);
            c->set_weighttype(in.def.weightType);
            c->set_tradingunit(in.def.unit);
            c->set_minpricechange(in.def.tick);
            c->set_maxpricelimitperc(0.07);
            c->set_marginperc(0.08);
            c->set_pricedecimalbitnum(decimals);
        } else {
            // The international markets have no daily price limits.
            auto* h = info->mutable_intgoldinfo();
            h->set_instrumentid(in.def.code);
            *h->mutable_tradetime() = *tt;
            h->set_tradingvariety(in.def.code);
            // The dollar index and USDCNY have weight type 0 and leave the field unset.
            if (in.def.weightType > 0) h->set_weighttype(in.def.weightType);
            h->set_tradingunit(in.def.unit);
            h->set_minpricechange(in.def.tick);
            h->set_pricedecimalbitnum(decimals);
        }
    }
    return true;
}

// Appends one snapshot of the trading day, summed up from its minute bars on each call, so there
// are no separate totals to keep in step with them.
bool SimMarketModel::FillDyna(const std::string& obj, tzproto::QuoteDyna* out, int64_t now) {
    std::lock_guard<std::mutex> g(m_lock);
    Instrument* in = Find(obj);
    if (!in) return false;
    EnsureHistory(*in, now);
    // Before the day's first bar, open, high and low all equal the last price, with zero volume.
    double open = in->minutes.empty() ? in->last : in->minutes.front().open;
    double high = in->last, low = in->last, amount = 0;
    int64_t volume = 0, ticks = 0;
    for (auto& b : in->minutes) {
        high = std::max(high, b.high);
        low = std::min(low, b.low);
        volume += b.volume;
        amount += b.amount;
        ticks += b.ticks;
    }
    // Counts the snapshots handed out, not the deals. FillMmp uses the same counter, so ids rise
    // across both.
    out->add_id(++in->tickId);
    out->add_time(now);
    out->add_openprice(open);
    out->add_highestprice(high);
    out->add_lowestprice(low);
    out->add_lastprice(in->last);
    out->add_volume(volume);
    out->add_amount(amount);
    out->add_tickcount(ticks);
    // The turnover includes the units per lot, so they are divided out again: 10 lots of 1000 at
    // 560 make 5,600,000 and an average of 560. Without volume the last price stands in and avoids
    // a division by zero.
    out->add_averageprice(volume > 0 ? amount / (double(volume) * in->def.unit) : in->last);
    return true;
}

// Invents five price levels on each side of the last price, one tick apart. The volumes come from
// the contract's own generator, which also drives its deals, so each call changes what the
// contract does next for a given seed.
bool SimMarketModel::FillMmp(const std::string& obj, tzproto::QuoteMmp* out, int64_t now) {
    std::lock_guard<std::mutex> g(m_lock);
    Instrument* in = Find(obj);
    if (!in) return false;
    EnsureHistory(*in, now);
    std::uniform_int_distribution<int> vol(1, 200);
    double t = in->def.tick;
    double p = in->last;
    out->add_id(++in->tickId);
    out->add_time(now);
    out->add_buyprice1(in->Round(p - t));
    out->add_buyprice2(in->Round(p - 2 * t));
    out->add_buyprice3(in->Round(p - 3 * t));
    out->add_buyprice4(in->Round(p - 4 * t));
    out->add_buyprice5(in->Round(p - 5 * t));
    out->add_buyvolume1(vol(in->rng));
    out->add_buyvolume2(vol(in->rng));
    out->add_buyvolume3(vol(in->rng));
    out->add_buyvolume4(vol(in->rng));
    out->add_buyvolume5(vol(in->rng));
    out->add_sellprice1(in->Round(p + t));
    out->add_sellprice2(in->Round(p + 2 * t));
    out->add_sellprice3(in->Round(p + 3 * t));
    out->add_sellprice4(in->Round(p + 4 * t));
    out->add_sellprice5(in->Round(p + 5 * t));
    out->add_sellvolume1(vol(in->rng));
    out->add_sellvolume2(vol(in->rng));
    out->add_sellvolume3(vol(in->rng));
    out->add_sellvolume4(vol(in->rng));
    out->add_sellvolume5(vol(in->rng));
    return true;
}

// With a negative start it returns the newest count deals, otherwise count deals from that index.
// start is an index into the deals still kept, not an id. newest may be null and receives the id
// of the latest deal even if none is copied.
bool SimMarketModel::FillTicks(const std::string& obj, int64_t start, int64_t count,
                               tzproto::QuoteTick* out, int64_t now, uint64_t* newest) {
    std::lock_guard<std::mutex> g(m_lock);
    Instrument* in = Find(obj);
    if (!in) return false;
    EnsureHistory(*in, now);
    int64_t n = int64_t(in->ticks.size());
    if (count < 0) count = n;  // not given: the whole day
    // With 2000 kept and a count of 50, a negative start begins at 1950. A start of 1990 gives the
    // last 10, and one past the end gives none.
    int64_t first = start < 0 ? std::max<int64_t>(0, n - count) : std::min(start, n);
    int64_t last = std::min(n, first + count);
    // Ids count the day's deals, also those no longer kept.
    const uint64_t base = in->deals - uint64_t(n);
    for (int64_t i = first; i < last; ++i) {
        const SimTick& t = in->ticks[size_t(i)];
        out->add_id(base + uint64_t(i + 1));
        out->add_time(t.time);
        out->add_price(t.price);
        out->add_volume(t.volume);
        out->add_property(0);
    }
    if (newest) *newest = in->deals;
    return true;
}

// Delivers what is new since the caller's last call and moves its cursor on. With a cursor of 2480
// and 2500 deals it appends ids 2481 to 2500. Deals that have already dropped out of the 2000 kept
// are skipped. For an unknown contract the cursor stays as it is.
bool SimMarketModel::FillTicksAfter(const std::string& obj, uint64_t* afterId,
                                    tzproto::QuoteTick* out) {
    std::lock_guard<std::mutex> g(m_lock);
    Instrument* in = Find(obj);
    if (!in) return false;
    // A new trading day numbers its deals from 1 again.
    if (*afterId > in->deals) *afterId = 0;
    const uint64_t base = in->deals - uint64_t(in->ticks.size());
    for (size_t i = 0; i < in->ticks.size(); ++i) {
        const uint64_t id = base + uint64_t(i + 1);
        if (id <= *afterId) continue;
        const SimTick& t = in->ticks[i];
        out->add_id(id);
        out->add_time(t.time);
        out->add_price(t.price);
        out->add_volume(t.volume);
        out->add_property(0);
    }
    *afterId = in->deals;
    return true;
}

namespace {
// A minute's record: its own bar, with the volume and turnover of the trading day up to and
// including it (the protocol's minute lists carry running totals of the day).
void AddMinute(const SimBar& b, double tick, int64_t dayVolume, double dayAmount,
               tzproto::QuoteMin* out) {
    // The id is the minute's number since 1970, so it rises with time and is the same each time
    // the minute is sent.
    out->add_id(uint64_t(b.time / 60));
    out->add_time(b.time);
    out->add_price(b.close);
    out->add_volume(dayVolume);
    out->add_amount(dayAmount);
    out->add_tickcount(b.ticks);
    double bid[5], ask[5];
    for (int i = 0; i < 5; ++i) {
        // No book is stored for past minutes; it is made up from the close, one tick per level.
        bid[i] = b.close - tick * (i + 1);
        ask[i] = b.close + tick * (i + 1);
    }
    out->add_buyprice1(bid[0]);
    out->add_buyprice2(bid[1]);
    out->add_buyprice3(bid[2]);
    out->add_buyprice4(bid[3]);
    out->add_buyprice5(bid[4]);
    for (int i = 0; i < 5; ++i) {
        // Computed from the bar's volume instead of drawn, so a minute asked for twice shows the
        // same book. The result lies between 10 and 99: volume 50 gives 10 + 150 % 90 = 70 on the
        // first level.
        int64_t v = 10 + (b.volume * (i + 3)) % 90;
        switch (i) {
            case 0:
                out->add_buyvolume1(v);
                break;
            case 1:
                out->add_buyvolume2(v);
                break;
            case 2:
                out->add_buyvolume3(v);
                break;
            case 3:
                out->add_buyvolume4(v);
                break;
            default:
                out->add_buyvolume5(v);
                break;
        }
    }
    out->add_sellprice1(ask[0]);
    out->add_sellprice2(ask[1]);
    out->add_sellprice3(ask[2]);
    out->add_sellprice4(ask[3]);
    out->add_sellprice5(ask[4]);
    for (int i = 0; i < 5; ++i) {
        int64_t v = 10 + (b.volume * (i + 7)) % 90;
        switch (i) {
            case 0:
                out->add_sellvolume1(v);
                break;
            case 1:
                out->add_sellvolume2(v);
                break;
            case 2:
                out->add_sellvolume3(v);
                break;
            case 3:
                out->add_sellvolume4(v);
                break;
            default:
                out->add_sellvolume5(v);
                break;
        }
    }
    // The two halves add up to the volume also when it is odd: 7 splits into 3 and 4.
    out->add_inner(b.volume / 2);
    out->add_outter(b.volume - b.volume / 2);
}

// The minutes of one trading day, with running totals.
void AddMinutes(const std::vector<SimBar>& day, size_t from, double tick, tzproto::QuoteMin* out) {
    int64_t volume = 0;
    double amount = 0;
    for (size_t i = 0; i < day.size(); ++i) {
        // Adds up from the first bar even when only later ones are sent, because a minute sent
        // alone must still carry the totals of the whole day.
        volume += day[i].volume;
        amount += day[i].amount;
        if (i >= from) AddMinute(day[i], tick, volume, amount, out);
    }
}

// Adds exactly one entry to each list, as a reader finds a bar's values by the same index in all
// of them.
void AddBar(const SimBar& b, tzproto::QuoteKline* out) {
    out->add_id(uint64_t(b.time / 60));
    out->add_time(b.time);
    out->add_high(b.high);
    out->add_open(b.open);
    out->add_low(b.low);
    out->add_close(b.close);
    out->add_volume(b.volume);
    out->add_amount(b.amount);
    out->add_tickcount(b.ticks);
}
}  // namespace

// Without a window it sends the day's bars as they are. With one, set by SetMinuteWindow, it
// builds a bar for each minute of the window, whether the contract dealt in it or not.
bool SimMarketModel::FillMinutes(const std::string& obj, bool lastOnly, tzproto::QuoteMin* out,
                                 int64_t now) {
    std::lock_guard<std::mutex> g(m_lock);
    Instrument* in = Find(obj);
    if (!in) return false;
    EnsureHistory(*in, now);
    if (m_windowCount > 0) {
        // Local midnight of the trading day, from which the window's minutes are counted.
        const int64_t midnight = in->day * 86400 - SimSession::kUtcOffset;
        std::vector<SimBar> kept;
        // The price that flat minutes take: the previous close at first, then the close of the
        // newest bar passed.
        double price = in->preClose;
        size_t k = 0;
        for (int i = 0; i < m_windowCount; ++i) {
            const int64_t t = midnight + int64_t(m_windowFirst + i) * 60;
            // Bars before the window aren't sent but still set the price it starts from. Bars and
            // window both run forward in time, so k doesn't have to go back.
            while (k < in->minutes.size() && in->minutes[k].time < t)
                price = in->minutes[k++].close;
            if (k < in->minutes.size() && in->minutes[k].time == t) {
                kept.push_back(in->minutes[k]);
                price = in->minutes[k++].close;
            } else if (t <= now || !in->session.InSession(t)) {
                // A minute already passed without a bar, or one outside the session: flat at the
                // carried price, without volume.
                SimBar flat;
                flat.time = t;
                flat.open = flat.high = flat.low = flat.close = price;
                kept.push_back(flat);
            } else {
                // A session minute after the clock (the window lies ahead of it): the minutes of
                // such a server still move, a tick or two either way round the last price.
                static constexpr int kSteps[] = {0, 1, 2, 1, 0, -1};
                SimBar step;
                step.time = t;
                // Opens at the close before it, so the made-up minutes join up. price isn't
                // changed here, so they keep swinging round the last real one: at 560.00 with a
                // tick of 0.01 they close between 559.99 and 560.02.
                step.open = kept.empty() ? price : kept.back().close;
                step.close = price + kSteps[i % 6] * in->def.tick;
                step.high = std::max(step.open, step.close);
                step.low = std::min(step.open, step.close);
                kept.push_back(step);
            }
        }
        // kept can't be empty here, since the window has at least one minute, so size() - 1
        // doesn't wrap.
        AddMinutes(kept, lastOnly ? kept.size() - 1 : 0, in->def.tick, out);
        return true;
    }
    const size_t n = in->minutes.size();
    // An empty day starts from 0, as n - 1 would wrap round.
    AddMinutes(in->minutes, lastOnly && n > 0 ? n - 1 : 0, in->def.tick, out);
    return true;
}

// firstMinute counts from local midnight of the trading day, so 540 is 9:00. A count of 0 or less
// turns the window off.
void SimMarketModel::SetMinuteWindow(int firstMinute, int count) {
    std::lock_guard<std::mutex> g(m_lock);
    m_windowFirst = firstMinute;
    m_windowCount = std::max(0, count);
}

bool SimMarketModel::FillPrevDayMinutes(const std::string& obj, tzproto::QuoteMin* out,
                                        int64_t now) {
    std::lock_guard<std::mutex> g(m_lock);
    Instrument* in = Find(obj);
    if (!in) return false;
    EnsureHistory(*in, now);
    // Without earlier days nothing is appended, yet the call succeeds: false is kept for an
    // unknown contract.
    if (!in->history.empty()) AddMinutes(in->history.back().second, 0, in->def.tick, out);
    return true;
}

// The earlier days and today, oldest first, as copies. The caller holds m_lock. Today is left out
// until it has a bar.
std::vector<std::pair<int64_t, std::vector<SimBar>>> SimMarketModel::Days(Instrument& in) const {
    std::vector<std::pair<int64_t, std::vector<SimBar>>> days(in.history.begin(), in.history.end());
    if (!in.minutes.empty()) days.emplace_back(in.day, in.minutes);
    return days;
}

// Turns minute bars into bars of a longer period. Periods of a fixed number of minutes group by
// position within the day; the others merge each day into one bar and then join days with the same
// key. The days must run oldest first, because only neighbouring days are compared.
std::vector<SimBar> SimMarketModel::Aggregate(
    const std::vector<std::pair<int64_t, std::vector<SimBar>>>& days, int period) {
    std::vector<SimBar> out;
    int k = MinutesOfPeriod(period);
    if (k > 0) {
        for (auto& day : days) {
            for (size_t i = 0; i < day.second.size(); ++i) {
                // Counting starts anew each day, so a bar doesn't reach over two days: 12 minutes
                // in fives give bars of 5, 5 and 2. Position 0 starts a bar, so out.back() exists
                // when the others are merged.
                if (i % size_t(k) == 0) {
                    out.push_back(day.second[i]);
                } else {
                    Merge(out.back(), day.second[i]);
                }
            }
        }
        return out;
    }
    // No real key has this value, so the first day starts a bar.
    int64_t lastKey = INT64_MIN;
    for (auto& day : days) {
        if (day.second.empty()) continue;
        int y, m, d;
        SimSession::DayToCivil(day.first, y, m, d);
        int64_t key;
        int firstMonth = 0;  // of a calendar period, which stamps its bar
        switch (period) {
            case 10:
                // Day 0 is Thursday, 1 January 1970; adding 3 puts the change of the quotient on
                // Mondays. Sunday, day 3, gives 0 and Monday, day 4, gives 1.
                key = (day.first + 3) / 7;
                break;  // weeks from Monday
            case 11:
                // The year is part of the key, so the same month of two years stays apart.
                key = int64_t(y) * 12 + m;
                firstMonth = m;
                break;
            case 12:
                // May gives quarter index 4 / 3 = 1 and first month 4.
                key = int64_t(y) * 4 + (m - 1) / 3;
                firstMonth = (m - 1) / 3 * 3 + 1;
                break;
            case 13:
                // August gives half-year index 7 / 6 = 1 and first month 7.
                key = int64_t(y) * 2 + (m - 1) / 6;
                firstMonth = (m - 1) / 6 * 6 + 1;
                break;
            case 14:
                key = y;
                firstMonth = 1;
                break;
            default:
                key = day.first;
                break;  // Day and anything unknown
        }
        SimBar dayBar = day.second.front();
        for (size_t i = 1; i < day.second.size(); ++i) Merge(dayBar, day.second[i]);
        // Stamped with local midnight of the trading day instead of its first minute, so the stamp
        // doesn't depend on when the session opened.
        dayBar.time = day.first * 86400 - SimSession::kUtcOffset;
        if (key != lastKey) {
            // A month, quarter, half-year or year bar is stamped with its period's first day
            // (also when the days kept begin later in it); a week with its first trading day.
            if (firstMonth > 0)
                dayBar.time =
                    SimSession::CivilToDay(y, firstMonth, 1) * 86400 - SimSession::kUtcOffset;
            out.push_back(dayBar);
            lastKey = key;
        } else {
            Merge(out.back(), dayBar);
        }
    }
    return out;
}

// Sends the newest count bars of a period, all of them for a negative count and none for 0.
// lastOnly ignores count and sends the bar still forming, or nothing if there is none yet.
bool SimMarketModel::FillBars(const std::string& obj, int period, int64_t count, bool lastOnly,
                              tzproto::QuoteKline* out, int64_t now) {
    std::vector<SimBar> bars;
    {
        std::lock_guard<std::mutex> g(m_lock);
        Instrument* in = Find(obj);
        if (!in) return false;
        EnsureHistory(*in, now);
        if (lastOnly) {
            // Only the days that can hold the forming bar.
            std::vector<std::pair<int64_t, std::vector<SimBar>>> days;
            int k = MinutesOfPeriod(period);
            // A bar of minutes or of one day lies within today, so the history needn't be copied.
            // A week or longer also needs the days before.
            if (k > 0 || period == 9) {
                days.emplace_back(in->day, in->minutes);
            } else {
                days = Days(*in);
            }
            bars = Aggregate(days, period);
            if (!bars.empty()) AddBar(bars.back(), out);
            return true;
        }
        // Aggregate works on copies and returns its own bars, so they can be written to out below
        // after the lock is released.
        bars = Aggregate(Days(*in), period);
    }
    size_t first = 0;
    // With 300 bars and a count of 100, sending starts at 200.
    if (count >= 0 && size_t(count) < bars.size()) first = bars.size() - size_t(count);
    for (size_t i = first; i < bars.size(); ++i) AddBar(bars[i], out);
    return true;
}
