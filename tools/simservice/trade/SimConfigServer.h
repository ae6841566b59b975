// The configuration server of the local service: per user, the trade settings, price warnings
// and the results they fired, bracket orders, automatic brackets and the watch list, kept on disk
// by a SimConfigStore; and the list of tradable contracts. One request frame and one plain reply
// frame per connection. While it watches the prices (WatchPrices), every active warning is judged
// as the prices move; a warning that fires is kept among the user's results and its tip goes to
// the user at once through the tip pusher (the market-data server's push connection).
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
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
    // The tip (JSON text) of every warning the server fires, for the user it belongs to; called
    // outside the server's lock, from the watch thread or the thread of the request that found
    // the warning met. Set before the prices are watched.
    using TipPusher = std::function<void(const std::string& userId, const std::string& tip)>;
    void SetTipPusher(TipPusher pusher);
    // Judges every active warning of every user against the prices every `periodMs` on a thread
    // of its own (0 stops the thread; the destructor stops it too).
    void WatchPrices(int periodMs);
    SimFaults& Faults() { return m_faults; }
    // Prices instead of the market model's (tests fix them); obj is "Au(T+D).SGE".
    void SetPrices(std::function<double(const std::string& obj)> prices,
                   std::function<double(const std::string& obj)> preClose);

    static constexpr int64_t kRefused = 9001;

protected:
    void OnFrame(const std::shared_ptr<SimConnection>& conn, const std::string& body) override;

private:
    void Handle(const tzproto::BaseMsg& req, tzproto::BaseMsg* reply);
    using Tips = std::vector<std::pair<std::string, std::string>>;  // user id, tip
    // Adds a result for every warning of the user that the prices meet, and its tip to `tips`.
    void CheckWarnings(const std::string& userId, SimUserConfig& user, Tips* tips);
    void Push(const Tips& tips);
    void WatchLoop(int periodMs);

    std::shared_ptr<SimMarketModel> m_model;
    SimFaults m_faults;
    std::mutex m_lock;
    SimConfigStore m_store;
    std::function<double(const std::string&)> m_prices;
    std::function<double(const std::string&)> m_preClose;
    // user/warning id/direction -> day it last fired
    std::map<std::string, std::string> m_firedOn;
    Tips m_tips;  // found while answering a request, pushed once the lock is released

    std::mutex m_pushLock;
    TipPusher m_pusher;

    std::mutex m_watchLock;
    std::condition_variable m_watchWake;
    bool m_watchStop = false;
    std::thread m_watch;
};
