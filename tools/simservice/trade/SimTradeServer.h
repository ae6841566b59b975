// The trade server of the local service. Every connection carries one request frame and gets one
// reply frame. Request bodies and the head's token are encrypted with the AES key and vector the
// key service handed out; the server finds the key of a request among those it issued (the one
// bound to the account at login first), answers in kind, and keeps a paper account per trading
// account: logins with a password digest, orders matched against the market's current prices,
// cancels, positions, deals, funds, transfers, password changes, notices and the history of the
// days it has run.
#pragma once

#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "SimFaults.h"
#include "SimKeyStore.h"
#include "SimTradeAccount.h"
#include "base.pb.h"
#include "common/SimTcpServer.h"

class SimMarketModel;

// The order and deal numbers a reply carries: their own, or the one a hostile form puts in place
// of every number.
struct SimReplyNumbers {
    bool replace = false;
    std::string with;
    const std::string& operator()(const std::string& own) const { return replace ? with : own; }
};

class SimTradeServer : public SimTcpServer {
public:
    // A request as the server read it: the envelope and the decrypted body (empty when it could
    // not be decrypted).
    struct Seen {
        tzproto::BaseMsg envelope;
        std::string plain;
    };

    SimTradeServer(std::shared_ptr<SimKeyStore> keys, std::shared_ptr<SimMarketModel> model);
    ~SimTradeServer() override;

    void AddAccount(const std::string& account, const std::string& password,
                    double cash = 1000000.0);
    SimFaults& Faults() { return m_faults; }
    // The clock of order dates and the daily fund records (tests move it across days).
    void SetClock(std::function<std::time_t()> clock);
    // Prices instead of the market model's (tests fix them).
    void SetPrices(SimTradeAccount::PriceFn prices);
    // The latest requests (at most kSeenLimit), oldest first.
    std::vector<Seen> SeenRequests() const;
    static constexpr size_t kSeenLimit = 256;
    void ClearSeen();

    static constexpr int64_t kNotLoggedIn = 7000;
    static constexpr int64_t kRefused = 9001;
    static constexpr int64_t kUnsupported = 9002;

protected:
    void OnFrame(const std::shared_ptr<SimConnection>& conn, const std::string& body) override;

private:
    struct Session {
        SimKeyPair key;
        std::string token;
        bool bound = false;
    };

    // The reply envelope for one request (false: no answer). numbers: what the order and deal
    // numbers of the reply read.
    bool Handle(const tzproto::BaseMsg& req, tzproto::BaseMsg* reply,
                const SimReplyNumbers& numbers);
    // A refusal in the reply's head alone (HRspCode 9001 with a text, or 9002 without).
    bool RefuseInHead(const tzproto::BaseMsg& req, bool withText, tzproto::BaseMsg* reply);
    // Sends the reply as the hostile form says.
    void SendHostile(const std::shared_ptr<SimConnection>& conn, const tzproto::BaseMsg& req,
                     SimFaults::Form form, tzproto::BaseMsg* reply);
    // 3003 with the reason when the price is not a whole number of the contract's price steps.
    int64_t OffTick(const std::string& prodCode, double price, std::string* text);
    bool FindKey(const tzproto::BaseMsg& req, SimKeyPair* key, std::string* plain);
    SimTradeAccount::Stamp Now() const;
    double Price(const std::string& prodCode) const;

    std::shared_ptr<SimKeyStore> m_keys;
    std::shared_ptr<SimMarketModel> m_model;
    SimFaults m_faults;
    mutable std::mutex m_lock;
    std::map<std::string, std::unique_ptr<SimTradeAccount>> m_accounts;
    std::map<std::string, Session> m_sessions;
    std::function<std::time_t()> m_clock;
    SimTradeAccount::PriceFn m_prices;
    std::vector<Seen> m_seen;
    std::string m_firstDay;
};
