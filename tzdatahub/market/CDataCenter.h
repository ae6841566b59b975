// The market-data centre: one connection to the market-data server and one to the indicator
// service, request ids, one-shot requests and shared subscriptions, the local stores of latest
// quotes, order books and static codes, delivery of answers on its own threads, reconnection with
// every open subscription restored, market resets and local error answers.
//
// Threads: the transport's receive thread reads and routes answers and hands those of one read to
// the delivery thread at once; the delivery thread runs every callback, indicator answers (read by
// the ZeroMQ worker) included, in the order they were handed over; the link's thread connects,
// reconnects, tells losses and expires one-shot requests at their time; the reset thread renews
// the static codes of reset markets. Callers may call from any thread, callbacks included.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include <google/protobuf/message.h>
#include <tzbase/CBlockingQueue.h>

#include "CConsumerThread.h"

#include "CMarketAnswer.h"
#include "CSockError.h"
#include "IMarketDataSource.h"
#include "indicator.pb.h"
#include "push.pb.h"
#include "service.pb.h"
#include "user.pb.h"

class CReconnectingLink;
class CTcpTransport;
class CZmqTransport;

namespace tzproto {
class BaseMsg;
}

class CDataCenter {
public:
    // Timing and limits; tests shorten them before the centre is made.
    struct Tuning {
        int reconnectDelayMs = 3000;
        int connectTimeoutMs = 3000;
        int indicatorExpiryMs = 30000;
        int loginExpiryMs = 60000;
        int resetSettleMs = 200;
        uint32_t maxFrame = 64u << 20;
        size_t maxQueuedDeliveries = 100000;
        std::string dumpFolder;  // empty: the private temporary product folder
        int32_t lastId = 0;      // the id counter's start; the first id is the next one
    };
    static void SetTuning(const Tuning& tuning);

    static CDataCenter* getInstance();
    static void DestroyDataCenter();

    int ReqQuote(tzproto::Request req, DataCallback cb);
    void ReqCancel(int reqId, tzproto::ServiceType service);
    bool CloseReq(int reqId);
    int ReqIndicator(tzproto::IndiReq req, DataCallback cb);
    int ReqUserLogin(tzproto::UserLoginReq req, DataCallback cb);
    int ReqPushData(tzproto::PushSubReq req, DataCallback cb);
    // 0 while connected, else the Windows Sockets number of the last failure (60001: the peer
    // closed; 6001: a frame too long or a stream out of step).
    int GetConStatus();
    // Drops the connection and connects again at once.
    void resetNet();

private:
    struct Listener;
    struct Feed;
    struct AnswerPool;
    struct Delivery {
        std::shared_ptr<Listener> listener;
        MarketAnswerPtr answer;
    };
    // The latest block of an instrument, inside the answer that brought it.
    struct Held {
        MarketAnswerPtr answer;
        const tzproto::QuoteData* data = nullptr;
    };
    enum class FeedRole { Plain, ResetStatic, ResetQuotes };

    CDataCenter();
    ~CDataCenter();
    // Connects and starts the links; once, by the getInstance that made the centre.
    void Begin();
    CDataCenter(const CDataCenter&) = delete;
    CDataCenter& operator=(const CDataCenter&) = delete;

    int NextIdLocked();
    bool OnlineLocked() const;
    void SendLocked(int64_t wireId, int msgId, const std::string& data);
    std::shared_ptr<Feed> OpenFeedLocked(const tzproto::Request& req,
                                         const std::shared_ptr<Listener>& first, FeedRole role);
    void DetachLocked(const std::shared_ptr<Listener>& l);
    std::shared_ptr<Listener> RemoveListener(int reqId);
    void WaitIdle(const std::shared_ptr<Listener>& l);
    MarketAnswerPtr StoreAnswerLocked(const tzproto::Request& req);

    bool OnFrame(std::string& body);
    // Hands the answers of the frames read in one go to the delivery thread at once.
    void OnBatchEnd();
    void OnFailure(int status);
    // Reads the body of an envelope into answer; true when the two are data (see CAnswerCheck).
    static bool ReadAnswer(const tzproto::BaseMsg& msg, bool whole, CMarketAnswer& answer);
    // answer: not shared yet; the stores keep it, and may change its Response before.
    void RouteFeedLocked(const std::shared_ptr<Feed>& feed,
                         const std::shared_ptr<CMarketAnswer>& answer, std::vector<Delivery>& out);
    void ReportDamagedLocked(const std::shared_ptr<Listener>& l, std::vector<Delivery>& out);
    void UpdateStoresLocked(int service, const std::shared_ptr<CMarketAnswer>& answer,
                            tzproto::Response& rsp);
    void FanOutLocked(const std::shared_ptr<Feed>& feed, const CMarketAnswer& answer,
                      const tzproto::Response& rsp, std::vector<Delivery>& out);
    void StartResetQuotesLocked(const std::shared_ptr<Feed>& staticFeed,
                                const tzproto::Response& rsp);
    void Enqueue(std::vector<Delivery>& items);
    void Deliver(const Delivery& d);

    void ResetLoop();
    void OnConnected();
    void LoseConnection(int status);
    // The earliest expiry of a one-shot request still waiting for its answer.
    std::chrono::steady_clock::time_point NextExpiry();
    void ExpireOneShots();
    void OnIndicator(const std::string& payload);

    static Tuning s_tuning;

    Tuning m_tuning;
    std::mutex m_lock;  // registry, feeds, stores, the id counter
    int32_t m_counter = 0;
    std::map<int, std::shared_ptr<Listener>> m_listeners;   // every registration by its caller's id
    std::map<int, std::shared_ptr<Feed>> m_feeds;           // server subscriptions by wire id
    std::map<std::string, std::shared_ptr<Feed>> m_shared;  // shareable feeds by request
    // The latest quote and book blocks with a record, and the static codes, by instrument.
    using Store = std::unordered_map<std::string, Held>;
    Store m_dyna, m_mmp, m_static;
    std::vector<std::string> m_black;
    std::map<std::string, std::shared_ptr<Feed>>
        m_resetFeeds;  // internal feeds by "service|market"

    std::unique_ptr<CTcpTransport> m_tcp;
    std::unique_ptr<CReconnectingLink> m_link;  // its thread connects, reconnects and expires
    std::unique_ptr<CZmqTransport> m_zmq;
    std::string m_lastIndicator;  // the last good indicator answer, for the dump; its worker's own
    bool m_connected = false;     // under m_lock: frames may be queued
    std::atomic<bool> m_stop{false};
    int m_lastLoggedFailure = -1;  // the link thread's own

    // Answers on their way to the delivery thread, which runs every callback.
    CConsumerThread<Delivery> m_deliveries;
    // The receive thread's own: the answers of the current batch, and the envelope being read.
    std::vector<Delivery> m_received;
    tzproto::BaseMsg m_receivedMsg;
    // Answers come back here once delivered and out of the stores and are read into again, so
    // that the receive thread allocates none per frame; the pool outlives the centre while
    // answers are out.
    std::shared_ptr<AnswerPool> m_answers;

    // Markets whose reset was announced, for the reset thread.
    tzbase::CBlockingQueue<std::string> m_resetMarkets;
    std::thread m_resetThread;
};
