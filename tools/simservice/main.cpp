// simservice: the local service on the ports of a cfg folder's config.json.
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "common/SimConfig.h"
#include "market/SimBalanceServer.h"
#include "market/SimIndicatorServer.h"
#include "market/SimMarketServer.h"
#include "trade/SimTradeSide.h"

namespace {
std::atomic<bool> g_stop{false};
// The handler only sets a flag, since joining threads or taking locks is not allowed in a signal
// handler; main polls the flag and does the teardown.
void OnSignal(int) {
    g_stop = true;
}

void Usage() {
    std::fprintf(stderr,
                 "usage: simservice --cfg <folder> [--rate <updates per second>] [--warn-interval "
                 "<seconds>]\n"
                 "                  [--history-days <n>] [--trading-hours] [--damaged]\n"
                 "                  [--dyna-only] [--minute-window <hh:mm>+<minutes>]\n%s",
                 SimTradeSide::Usage());
}
}  // namespace

// Returns 2 for a bad command line, 1 when the configuration cannot be loaded or a server does not
// start, and 0 after a stop by signal.
int main(int argc, char** argv) {
    std::string cfg = "cfg";
    double rate = 2.0;
    int warnSeconds = 0;
    bool damaged = false;
    bool dynaOnly = false;
    int windowFirst = 0, windowCount = 0;
    SimMarketModel::Options options;
    SimTradeSide tradeSide;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument and moves i past it. At the end of the line it gives null, so
        // the branch fails and the option falls through towards the usage text.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (a == "--cfg" && (v = value())) {
            cfg = v;
        } else if (a == "--rate" && (v = value())) {
            rate = std::atof(v);
        } else if (a == "--warn-interval" && (v = value())) {
            warnSeconds = std::atoi(v);
        } else if (a == "--history-days" && (v = value())) {
            // atoi gives 0 for text that is no number, so such input, like 0 and negatives,
            // becomes one day.
            options.historyDays = std::max(1, std::atoi(v));
        } else if (a == "--trading-hours") {
            options.clock = SimMarketModel::TradingHoursClock();
        } else if (a == "--damaged") {
            damaged = true;
        } else if (a == "--dyna-only") {
            dynaOnly = true;
        } else if (a == "--minute-window" && (v = value())) {
            int h = 0, m = 0, n = 0;
            // Three conversions are required, so "09:30" without a count is refused.
            if (std::sscanf(v, "%d:%d+%d", &h, &m, &n) != 3 || h < 0 || h > 23 || m < 0 || m > 59 ||
                n <= 0) {
                std::fprintf(stderr, "simservice: --minute-window wants <hh:mm>+<minutes>\n");
                return 2;
            }
            // The window starts at a minute of the day: 09:30+5 gives first 570 and count 5.
            windowFirst = h * 60 + m;
            windowCount = n;
        } else if (tradeSide.TakeOption(argc, argv, i)) {
        } else {
            Usage();
            return 2;
        }
    }
    SimConfig config;
    std::string error;
    if (!config.Load(cfg, &error)) {
        std::fprintf(stderr, "simservice: %s\n", error.c_str());
        return 1;
    }
    // An empty list from the configuration leaves the default markets of the options in place.
    if (!config.Markets().empty()) options.markets = config.Markets();
    // A client that goes away during a write must show up as a failed write, not end the process.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    // One model is shared by the market server and the trade side. Without --minute-window it gets
    // the window 0, 0.
    auto model = std::make_shared<SimMarketModel>(options);
    model->SetMinuteWindow(windowFirst, windowCount);
    SimBalanceServer balance;
    SimMarketServer market(model);
    SimIndicatorServer indicators;

    // Looked up once and used twice, so the address the balancer hands out matches the port the
    // market server is started on.
    uint16_t mdPort = config.Port("TCP", 17001);
    balance.SetAddresses({"127.0.0.1:" + std::to_string(mdPort),
                          "127.0.0.1:" + std::to_string(config.Port("Trade", 17003)),
                          "127.0.0.1:" + std::to_string(config.Port("TradeCfg", 17004))});
    struct Entry {
        const char* name;
        uint16_t port;
        bool ok;
    } started[] = {
        {"load balancer", config.Port("BL", 17000), false},
        {"market data", mdPort, false},
        {"indicators", config.Port("ZMQ", 17002), false},
    };
    // All three are started before any result is judged, so one run reports every port that
    // failed.
    started[0].ok = balance.Start(started[0].port);
    started[1].ok = market.Start(started[1].port);
    started[2].ok = indicators.Start(started[2].port);
    bool allOk = true;
    for (auto& e : started) {
        std::fprintf(stderr, "simservice: %-14s 127.0.0.1:%u %s\n", e.name, e.port,
                     e.ok ? "listening" : "FAILED");
        allOk = allOk && e.ok;
    }
    // The tips of the warnings the configuration server fires go to the user's push
    // subscriptions on the market-data connection.
    tradeSide.SetWarningTipPusher([&market](const std::string& uid, const std::string& tip) {
        // A user with several subscriptions gets the tip once for each, under that subscription's
        // request id.
        for (const auto& p : market.PushSubscriptions())
            if (p.uid == uid) market.SendPushData(tip, p.reqId);
    });
    // Start stands left of && so that it runs, and can report its own failures, even when a server
    // above has failed.
    allOk = tradeSide.Start(config, model) && allOk;
    if (!allOk) return 1;
    // The push settings are applied only once every server is up.
    market.SetPushRate(rate);
    market.SetWarningInterval(warnSeconds);
    market.SetDamagedUpdates(damaged);
    market.SetDynaOnlyPushes(dynaOnly);
    while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // The tip pusher holds a reference to market, so the trade side is stopped while market is
    // still running.
    tradeSide.Stop();
    indicators.Stop();
    market.Stop();
    balance.Stop();
    return 0;
}
