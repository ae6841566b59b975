// The market-data server of the local service: answers requests of every service from the market
// model, keeps subscriptions and pushes their updates at a settable rate, answers logins, push
// subscriptions and client information, and sends market resets and price-warning pushes.
#pragma once

#include <atomic>
#include <functional>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "SimDamagedAnswer.h"
#include "SimMarketModel.h"
#include "common/SimTcpServer.h"
#include "base.pb.h"
#include "service.pb.h"

class SimMarketServer : public SimTcpServer {
public:
    struct Subscription {
        uint64_t connection = 0;
        uint64_t reqId = 0;
        tzproto::Request request;
        // Of a tick subscription: per object, the id of the newest deal sent.
        std::map<std::string, uint64_t> ticksSent;
    };
    struct PushSubscription {
        uint64_t connection = 0;
        uint64_t reqId = 0;
        std::string uid;
    };
    enum class LoginMode { Accept, Refuse, WrongMsgId, Silent };

    explicit SimMarketServer(std::shared_ptr<SimMarketModel> model);
    ~SimMarketServer() override;

    bool Start(uint16_t port);
    void Stop();
    SimMarketModel& Model() { return *m_model; }

    // Updates of every subscription, `hz` rounds a second (0 stops them).
    void SetPushRate(double hz);
    // One round of updates at once, from the caller's thread.
    void PushNow();
    // `rounds` rounds of Dyna updates to every Dyna subscription, as fast as the socket takes them.
    void PushBurst(int rounds);
    // A price-warning push to every push subscription every `seconds` (0: never).
    void SetWarningInterval(int seconds);
    // Told of every such warning before it is pushed: the user it goes to, the contract
    // ("Au(T+D).SGE"), the price it fired at and the warning's text (as pushed), so that the
    // configuration server lists it among the user's warning results. From the push thread.
    using WarningSink = std::function<void(const std::string& uid, const std::string& obj,
                                           double price, const std::string& json)>;
    void SetWarningSink(WarningSink sink);
    void SendMarketReset(const std::vector<std::string>& markets, uint64_t reqId = 0);
    void SendPushData(const std::string& json, uint64_t onlyReqId = 0);
    // An information item to every information subscription of the exchange.
    void SendInformation(const std::string& exchange, int infoType);
    // Answers for (service, object) carry this Result from now on (0 clears it).
    void AnswerWithResult(int service, const std::string& obj, int result);
    void SetLoginMode(LoginMode mode, int code = 7, const std::string& msg = "用户名或密码错误",
                      int delayMs = 0);
    void AnswerClientInfo(bool on) { m_answerClientInfo = on; }
    // Sends an envelope as it is to every connection.
    void SendEnvelope(const tzproto::BaseMsg& msg);
    // An answer under a given request id to every connection.
    void SendResponse(uint64_t reqId, const tzproto::Response& rsp);
    // Damaged answers made from rsp to every connection: one of a kind, or the valid answer's
    // frame cut to its first n bytes.
    void SendDamaged(SimDamagedAnswer::Kind kind, uint64_t reqId, const tzproto::Response& rsp);
    void SendTruncated(uint64_t reqId, const tzproto::Response& rsp, size_t n);
    // Every pushed update is followed by a damaged copy of it, of each kind in turn.
    void SetDamagedUpdates(bool on) { m_damagedUpdates = on; }
    // Only the Dyna subscriptions get updates (the order book, ticks, minutes and K-lines are
    // answered once and never pushed), as a server that pushes quotes alone.
    void SetDynaOnlyPushes(bool on) { m_dynaOnly = on; }

    std::vector<Subscription> Subscriptions() const;
    std::vector<PushSubscription> PushSubscriptions() const;
    // Every envelope received, parsed, in order.
    std::vector<tzproto::BaseMsg> ReceivedMessages() const;

protected:
    void OnFrame(const std::shared_ptr<SimConnection>& conn, const std::string& body) override;
    void OnClosed(const std::shared_ptr<SimConnection>& conn) override;

private:
    void Send(const std::shared_ptr<SimConnection>& conn, uint64_t reqId, int msgId,
              const std::string& data);
    // ticksSent: the subscription's newest deals sent, advanced by the ticks answered (a push
    // carries the deals after them only); null for an answer that subscribes nothing.
    bool Answer(const tzproto::Request& req, bool first, tzproto::Response* rsp, int64_t now,
                std::map<std::string, uint64_t>* ticksSent);
    void HandleRequest(const std::shared_ptr<SimConnection>& conn, uint64_t reqId,
                       const std::string& data);
    void HandleLogin(const std::shared_ptr<SimConnection>& conn, uint64_t reqId,
                     const std::string& data);
    void HandlePushSub(const std::shared_ptr<SimConnection>& conn, uint64_t reqId,
                       const std::string& data);
    void PushRound(bool dynaOnly);
    void PushLoop();
    std::shared_ptr<SimConnection> ConnectionById(uint64_t id) const;

    std::shared_ptr<SimMarketModel> m_model;
    mutable std::mutex m_subLock;
    std::vector<Subscription> m_subs;
    std::vector<PushSubscription> m_pushSubs;
    std::map<std::pair<int, std::string>, int> m_results;
    LoginMode m_loginMode = LoginMode::Accept;
    int m_loginCode = 7;
    std::string m_loginMsg;
    int m_loginDelayMs = 0;
    std::atomic<bool> m_answerClientInfo{false};
    std::atomic<bool> m_damagedUpdates{false};
    std::atomic<bool> m_dynaOnly{false};
    size_t m_nextDamage = 0;  // under m_roundLock
    std::atomic<double> m_hz{0};
    std::atomic<int> m_warnSeconds{0};
    std::mutex m_sinkLock;
    WarningSink m_warningSink;
    std::atomic<bool> m_running{false};
    std::thread m_pushThread;
    std::mutex m_wakeLock;
    std::condition_variable m_wake;
    std::mutex m_roundLock;  // one push round at a time
};
