// The configuration server of the local service: per user, the trade settings, price warnings
// and the results they fired (checked against the market's current prices whenever the results
// are asked for), bracket orders, automatic brackets and the watch list, kept on disk by a
// SimConfigStore; and the list of tradable contracts. One request frame and one plain reply
// frame per connection.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "SimConfigStore.h"
#include "SimFaults.h"
#include "base.pb.h"
#include "common/SimTcpServer.h"

class SimMarketModel;

class SimConfigServer : public SimTcpServer {
public:
    explicit SimConfigServer(std::shared_ptr<SimMarketModel> model);
    ~SimConfigServer() override;

    // Opens the store of the data folder; call before Start.
    bool Open(const std::string& dataFolder, std::string* error);
    // Gives the user this watch list ("Au(T+D).SGE", ...) when the store holds none for them yet;
    // a list the user has since changed, even emptied, is kept. Saved at once.
    bool SeedWatchList(const std::string& userId, const std::vector<std::string>& objs,
                       std::string* error);
    // A warning the market-data server pushed to the user, kept among the user's warning
    // results as a fired warning of theirs would be (the pushed text as its reason). Saved at
    // once; false with a reason when the store cannot be written.
    bool RecordPushedWarning(const std::string& userId, const std::string& obj, double price,
                             const std::string& reason, std::string* error);
    SimFaults& Faults() { return m_faults; }
    // Prices instead of the market model's (tests fix them); obj is "Au(T+D).SGE".
    void SetPrices(std::function<double(const std::string& obj)> prices,
                   std::function<double(const std::string& obj)> preClose);

    static constexpr int64_t kRefused = 9001;

protected:
    void OnFrame(const std::shared_ptr<SimConnection>& conn, const std::string& body) override;

private:
    void Handle(const tzproto::BaseMsg& req, tzproto::BaseMsg* reply);
    void CheckWarnings(SimUserConfig& user);

    std::shared_ptr<SimMarketModel> m_model;
    SimFaults m_faults;
    std::mutex m_lock;
    SimConfigStore m_store;
    std::function<double(const std::string&)> m_prices;
    std::function<double(const std::string&)> m_preClose;
    std::map<std::string, std::string> m_firedOn;  // warning id -> day it last fired
};
