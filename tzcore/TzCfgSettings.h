// The settings of config.json: the servers' endpoints, the market list, the switches of the
// trade settings, the price limits, the short-key and outside-login file names and the debug
// switch.
//
// Threads: any thread. The records live in one store under its own lock; every getter copies
// out what it answers, no reference into the store is handed out. Load and the setters may run
// while other threads read: a reader sees a record before or after the change, never half of it.
// Ownership: static functions over the module-wide store, which lives as long as the library.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <rapidjson/document.h>

struct TMarketsInfo {
    std::string id;
    std::string name;
    bool bShow = false;
    bool bNeedReq = false;
    bool bNeedTick = false;
};

struct TDealInfo {
    bool ShowMonInfo = false;
    bool IsOrder = false;
    bool QukUnWind = false;
    bool CancelOrder = false;
    bool AllCancelOrder = false;
    bool StopLoss = false;
};

struct TTradePriceInfo {
    std::string ContractCode;
    double MaxPrice = 0.0;
    double MinPrice = 0.0;
};

struct ShortKeyInfo {
    std::string cfgpath;
    int32_t type = 1;
};

struct ThridLoginInfo {
    std::string cfgpath;
};

struct TDbgInfo {
    bool outputtick = false;
};

// The address of one server; delay is read for the trade and trade-configuration servers only.
struct TzEndpoint {
    std::string ip = "127.0.0.1";
    int32_t port = 0;
    int32_t delay = 5000;
};

class TzCfgSettings {
public:
    // The servers, by their section of config.json.
    enum Server : int { Zmq = 0, Balance, Tcp, Trade, TradeCfg, ServerCount };

    // Reads the sections of the root of config.json into the store. A section that is absent or
    // no object leaves its records as they are; a list found in the file replaces the stored one.
    static void Load(const rapidjson::Value& root);

    static TzEndpoint Endpoint(Server server);
    // The "KeyUrl" string, read from config.json at every call; empty without one.
    static std::string KeyUrl();
    static std::vector<TMarketsInfo> Markets();
    static TDealInfo DealInfo();
    static std::vector<TTradePriceInfo> TradePriceInfos();
    static ShortKeyInfo ShortKey();
    static ThridLoginInfo ThridLogin();
    static TDbgInfo DebugInfo();

    // Each changes the store, then rewrites its section of config.json; false when the file
    // could not be written (the store holds the new values).
    static bool SetDealInfo(const TDealInfo& info);
    // Appends a price limit (one of the same contract stays) and writes the whole list.
    static bool AddTradePriceInfo(const TTradePriceInfo& info);

private:
    friend class TzCfg;
    // Puts every record back to its state before the first load.
    static void Reset();
};
