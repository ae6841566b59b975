// The trade side of the local service as the simservice program runs it: the key service on the
// port of the configuration's "KeyUrl", the trade server and the configuration server on the
// ports of "Trade" and "TradeCfg", sharing the market model of the market-data server.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "SimFaults.h"

class SimConfig;
class SimMarketModel;
class SimKeyStore;
class SimKeyService;
class SimTradeServer;
class SimConfigServer;

class SimTradeSide {
public:
    SimTradeSide();
    ~SimTradeSide();

    // Takes an option of its own at argv[i] ("--data <folder>", "--trade-account
    // <account>:<password>", "--watch-list <user>:<code.exchange>,...", "--trade-fault
    // <request message id>:<form>[:<late ms>]", the last three repeatable), advancing i; false
    // when the option is not one of them.
    bool TakeOption(int argc, char** argv, int& i);
    static const char* Usage();

    // Starts the three servers; one line per server on standard error. False when one of them
    // could not start.
    bool Start(const SimConfig& config, std::shared_ptr<SimMarketModel> model);
    void Stop();
    // Where the tips of the warnings the configuration server fires go (the user's push
    // subscriptions); set before Start.
    void SetWarningTipPusher(
        std::function<void(const std::string& userId, const std::string& tip)> pusher) {
        m_tipPusher = std::move(pusher);
    }
    // A pushed price warning among the user's warning results (nothing before Start).
    void RecordPushedWarning(const std::string& userId, const std::string& obj, double price,
                             const std::string& reason);

private:
    std::string m_dataFolder = "simdata";
    std::vector<std::pair<std::string, std::string>> m_accounts;
    // Users' first watch lists: kept by the configuration server once seeded.
    std::vector<std::pair<std::string, std::vector<std::string>>> m_watchLists;
    struct Fault {
        int requestId;
        SimFaults::Form form;
        int lateMs;
    };
    std::vector<Fault> m_faults;
    std::function<void(const std::string&, const std::string&)> m_tipPusher;
    std::shared_ptr<SimKeyStore> m_keys;
    std::unique_ptr<SimKeyService> m_keyService;
    std::unique_ptr<SimTradeServer> m_trade;
    std::unique_ptr<SimConfigServer> m_config;
};
