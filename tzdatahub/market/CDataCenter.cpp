/*
 * Serves market-data requests over a TCP link, and indicator requests over a ZeroMQ channel, and
 * brings the answers back through callbacks. A request becomes a listener with an id; a
 * subscription also has a feed, which is sent again after a reconnection. The receive thread
 * matches frames to feeds or listeners by wire id, updates the latest-value stores and queues
 * deliveries; the delivery thread runs the callbacks, except that a store answer runs on the
 * caller's thread. m_lock guards listeners, feeds and stores, and a listener's callLock is taken
 * before it, never while holding it. A market reset clears stored values and subscribes anew
 * through internal feeds.
 */
#include "CDataCenter.h"

#include <algorithm>
#include <chrono>

#include "CDataFormatter.h"
#include "CFrameDump.h"
#include "CMarketEnv.h"
#include "CReconnectingLink.h"
#include "CSockError.h"
#include "CTcpTransport.h"
#include "CZmqTransport.h"
#include "TzVersion.h"
#include "base.pb.h"
#include "clientinfo.pb.h"
#include "msgid.pb.h"
#include "proto/CAnswerCheck.h"
#include "proto/CBaseMsgHelper.h"
#include "proto/CQuoteBlock.h"
#include "proto/CSocketErrorCode.h"
#include "proto/CStaticData.h"
#include "quote.pb.h"

namespace {
using Clock = std::chrono::steady_clock;

// Guards s_instance and s_tuning. Callbacks may take it through getInstance while they hold their
// listener's callLock.
std::mutex s_instanceLock;
CDataCenter* s_instance = nullptr;

// The same test decides two things in ReqQuote: whether a store may answer, and whether equal
// subscriptions share a feed. They belong together, because a listener that joins an open feed
// sends nothing to the server and can get the current state only from the store.
bool Stored(int service) {
    return service == tzproto::ServiceDyna || service == tzproto::ServiceMmp ||
           service == tzproto::ServiceStaticCode;
}

// Two subscriptions share a feed only if their serialized bytes are equal, so the order of objs
// counts: a request for A then B does not share with one for B then A.
std::string ShareKey(const tzproto::Request& req) {
    tzproto::Request key = req;
    key.set_sub(tzproto::SubOn);
    return key.SerializePartialAsString();
}
}  // namespace

// One caller's request. It is held by shared_ptr, so a queued delivery can outlive its removal
// from m_listeners; alive then tells the delivery thread to skip the callback.
struct CDataCenter::Listener {
    int id = 0;
    DataCallback cb;
    bool oneShot = false;
    // False for indicator requests. TCP frames and the loss of the TCP connection pass over such
    // listeners, and OnIndicator accepts no others.
    bool tcp = true;
    // Set under m_lock when the answer is queued. It keeps a second answer, the expiry sweep and a
    // connection loss from ending the same request twice.
    bool answered = false;       // a one-shot whose answer is on its way
    bool madeWhileDown = false;  // not part of a loss until the next connection
    bool inDoubt = false;        // told that an answer arrived damaged, until its next answer
    std::shared_ptr<Feed> feed;
    // The default of max means no time limit. Quote and push one-shots keep it and end by an
    // answer, a connection loss or a cancel.
    Clock::time_point expiry = Clock::time_point::max();
    std::recursive_mutex callLock;  // held around every call of cb
    std::atomic<bool> alive{true};
};

// One subscription as the server knows it. It lives in m_feeds under wireId and outlasts the
// listener that opened it while others still share it.
struct CDataCenter::Feed {
    // The id of the listener that opened the feed, or a fresh one for an internal feed. It stays
    // the same when that listener leaves and when the feed is sent again.
    int wireId = 0;
    int msgId = tzproto::Msg_Request;
    std::string data;  // the inner message, sent again after a reconnection
    // Filled for Msg_Request feeds only. A push feed leaves it at its defaults, so msgId has to be
    // tested before this is used.
    tzproto::Request request;
    std::string key;  // set for shared feeds
    std::set<int> listeners;
    FeedRole role = FeedRole::Plain;
    std::vector<std::string> markets;  // internal feeds: the markets of their reset
    // Set by the first good static answer after a reset, so that later pushes on the same feed, or
    // its repeat after a reconnection, do not restart the quote feeds.
    bool firstGoodSeen = false;
};

// Answers given back by their last holder (the delivery thread or a store as a rule), for the
// receive thread to read into again.
struct CDataCenter::AnswerPool : std::enable_shared_from_this<AnswerPool> {
    // Bounds the free list only; an answer returned when it is full is deleted.
    static constexpr size_t kKept = 8192;
    std::mutex lock;  // guards free
    std::vector<CMarketAnswer*> free;
    std::vector<CMarketAnswer*> taken;  // the receive thread's own stock

    ~AnswerPool() {
        for (auto* a : free) delete a;
        for (auto* a : taken) delete a;
    }
    // Takes the lock only when the private stock is empty, and then moves the whole free list over
    // in one swap. With 300 returned answers waiting, the next 300 calls need no lock. Since taken
    // is unguarded, this may be called from the receive thread alone.
    std::shared_ptr<CMarketAnswer> Take() {
        if (taken.empty()) {
            std::lock_guard<std::mutex> g(lock);
            taken.swap(free);
        }
        CMarketAnswer* a = nullptr;
        if (taken.empty()) {
            a = new CMarketAnswer;
        } else {
            a = taken.back();
            taken.pop_back();
        }
        // The deleter holds the pool, so the pool lives until the last answer handed out has come
        // back, even if the data centre is gone by then.
        auto self = shared_from_this();
        return std::shared_ptr<CMarketAnswer>(a, [self](CMarketAnswer* used) {
            used->Clear();  // keeps what its body allocated for the next frame
            {
                std::lock_guard<std::mutex> g(self->lock);
                if (self->free.size() < kKept) {
                    self->free.push_back(used);
                    return;
                }
            }
            delete used;
        });
    }
};

CDataCenter::Tuning CDataCenter::s_tuning;

// Affects only an instance made later, because the constructor copies the values into m_tuning.
void CDataCenter::SetTuning(const Tuning& tuning) {
    std::lock_guard<std::mutex> g(s_instanceLock);
    s_tuning = tuning;
}

// The instance is published before Begin runs, so a second thread can receive the pointer while
// the first is still making the connection attempt.
CDataCenter* CDataCenter::getInstance() {
    CDataCenter* made = nullptr;
    {
        std::lock_guard<std::mutex> g(s_instanceLock);
        if (s_instance) return s_instance;
        made = s_instance = new CDataCenter();
    }
    // Out of the instance lock: connecting takes the centre's own lock, which callbacks that ask
    // for the instance hold their listener's lock under.
    made->Begin();
    return made;
}

void CDataCenter::DestroyDataCenter() {
    CDataCenter* p;
    {
        std::lock_guard<std::mutex> g(s_instanceLock);
        p = s_instance;
    }
    if (!p) return;
    delete p;  // callbacks still running may reach the instance until its threads are joined
    std::lock_guard<std::mutex> g(s_instanceLock);
    if (s_instance == p) s_instance = nullptr;
}

// Runs under s_instanceLock, which is what makes reading s_tuning here consistent with SetTuning.
// It wires the parts together and starts the delivery and reset threads; connecting is left to
// Begin.
CDataCenter::CDataCenter()
    : m_tuning(s_tuning),
      m_deliveries([this](Delivery d) { Deliver(d); }, s_tuning.maxQueuedDeliveries),
      m_answers(std::make_shared<AnswerPool>()) {
    m_counter = m_tuning.lastId;
    m_black = CMarketEnv::BlackStaticCodes();
    CTcpTransport::Options opt;
    opt.maxFrame = m_tuning.maxFrame;
    opt.connectTimeoutMs = m_tuning.connectTimeoutMs;
    opt.dumpFolder = m_tuning.dumpFolder;
    m_tcp.reset(new CTcpTransport(
        opt, [this](std::string& body) { return OnFrame(body); },
        [this](int status) { OnFailure(status); }, [this] { OnBatchEnd(); }));
    CReconnectingLink::Hooks hooks;
    hooks.address = [] { return CMarketEnv::TcpAddress(); };
    hooks.connected = [this] { OnConnected(); };
    hooks.connectFailed = [this](int status) {
        // Repeated attempts that fail with the same status are logged once. A different status
        // logs again, and so does the same one after a successful connection, since OnConnected
        // sets the remembered value back to -1.
        if (status == m_lastLoggedFailure) return;
        m_lastLoggedFailure = status;
        CMarketEnv::Warn("market data connect failed, status " + std::to_string(status));
    };
    hooks.lost = [this](int status) { LoseConnection(status); };
    hooks.due = [this] { return NextExpiry(); };
    hooks.tick = [this] { ExpireOneShots(); };
    m_link.reset(new CReconnectingLink(*m_tcp, m_tuning.reconnectDelayMs, std::move(hooks)));
    m_zmq.reset(new CZmqTransport([this](const std::string& payload) { OnIndicator(payload); }));
    // Started after the link and both transports exist, because callbacks and the reset loop use
    // them.
    m_deliveries.Start();
    m_resetThread = std::thread([this] { ResetLoop(); });
}

void CDataCenter::Begin() {
    m_link->ConnectNow();  // the first attempt is made before getInstance returns
    m_link->Start();
    std::string ip;
    int port = 0;
    CMarketEnv::ZmqEndpoint(ip, port);
    m_zmq->Start(ip, port);
}

CDataCenter::~CDataCenter() {
    // Set before anything is closed: new requests then return -1, Deliver skips callbacks that are
    // still queued, and the reset loop leaves at its next check.
    m_stop = true;
    // Closing a queue ends its waits whenever they began: no wake-up can be lost. The deliveries
    // close first, so that no thread joined below waits for room in them.
    m_deliveries.Close();
    m_resetMarkets.Close();
    // The link goes before the transport it drives, so that it does not open the transport again
    // after Close.
    m_link->Stop();
    m_tcp->Close();
    m_deliveries.Stop();
    if (m_resetThread.joinable()) m_resetThread.join();
    m_zmq->Stop();
    std::lock_guard<std::mutex> g(m_lock);
    for (auto& kv : m_listeners) kv.second->alive = false;
    m_listeners.clear();
    m_feeds.clear();
    m_shared.clear();
    m_resetFeeds.clear();
}

bool CDataCenter::OnlineLocked() const {
    // A failure seen by the transport counts at once, before the reconnect thread has handled it.
    return m_connected && m_link->Status() == 0;
}

// Ids wrap from INT32_MAX to 1, so one still in use may come round again. Both maps are checked,
// because a shared feed can keep the id of a departed listener: if 5 opens a feed, 6 joins it and
// 5 cancels, wire id 5 is still taken.
int CDataCenter::NextIdLocked() {
    for (;;) {
        m_counter = m_counter == INT32_MAX ? 1 : m_counter + 1;
        if (!m_listeners.count(m_counter) && !m_feeds.count(m_counter)) return m_counter;
    }
}

// Without a connection the message is dropped silently. Subscriptions lose nothing by that, since
// OnConnected sends every entry of m_feeds; one-shot callers test OnlineLocked first.
void CDataCenter::SendLocked(int64_t wireId, int msgId, const std::string& data) {
    if (!m_connected) return;
    tzproto::BaseMsg msg;
    msg.mutable_head()->set_reqid(static_cast<uint64_t>(wireId));
    msg.mutable_head()->set_msgid(static_cast<tzproto::EnumMsgID>(msgId));
    msg.mutable_body()->set_msgdata(data);
    m_tcp->Send(msg.SerializePartialAsString());
}

// Registers the feed before sending, and leaves it registered when the link is down, so that the
// next connection sends it. A null first makes an internal feed without listeners.
std::shared_ptr<CDataCenter::Feed> CDataCenter::OpenFeedLocked(
    const tzproto::Request& req, const std::shared_ptr<Listener>& first, FeedRole role) {
    auto feed = std::make_shared<Feed>();
    feed->wireId = first ? first->id : NextIdLocked();
    feed->request = req;
    feed->data = req.SerializePartialAsString();
    feed->role = role;
    if (first) {
        feed->listeners.insert(first->id);
        first->feed = feed;
    }
    m_feeds[feed->wireId] = feed;
    SendLocked(feed->wireId, feed->msgId, feed->data);
    return feed;
}

void CDataCenter::DetachLocked(const std::shared_ptr<Listener>& l) {
    auto feed = l->feed;
    if (!feed) return;
    l->feed.reset();
    feed->listeners.erase(l->id);
    // The subscription ends with its last listener. With listeners 5 and 6 on one feed, cancelling
    // 5 changes nothing on the server; cancelling 6 then closes it.
    if (!feed->listeners.empty() || feed->role != FeedRole::Plain) return;
    m_feeds.erase(feed->wireId);
    if (!feed->key.empty()) {
        auto it = m_shared.find(feed->key);
        // The entry is removed only if it still points to this feed, so a newer feed under the
        // same key would stay shared.
        if (it != m_shared.end() && it->second == feed) m_shared.erase(it);
    }
    if (feed->msgId == tzproto::Msg_Request) {
        // The message carries no objs: the wire id in its head says which subscription ends.
        tzproto::Request off;
        off.set_service(feed->request.service());
        off.set_sub(tzproto::SubOff);
        SendLocked(feed->wireId, tzproto::Msg_Request, off.SerializePartialAsString());
    }
}

// Clears alive under m_lock but does not wait for a running callback. The caller does that with
// WaitIdle after the lock is released, because the callback may itself be waiting for m_lock.
std::shared_ptr<CDataCenter::Listener> CDataCenter::RemoveListener(int reqId) {
    std::lock_guard<std::mutex> g(m_lock);
    auto it = m_listeners.find(reqId);
    if (it == m_listeners.end()) return nullptr;
    auto l = it->second;
    m_listeners.erase(it);
    l->alive = false;
    DetachLocked(l);
    return l;
}

void CDataCenter::WaitIdle(const std::shared_ptr<Listener>& l) {
    // Returns once no call of the listener runs on another thread; at once on the calling one.
    std::lock_guard<std::recursive_mutex> g(l->callLock);
}

// All or nothing: null if the service has no store, if the request names no objs, or if even one
// obj is missing. A request for A and B with only A stored therefore goes to the server whole.
MarketAnswerPtr CDataCenter::StoreAnswerLocked(const tzproto::Request& req) {
    const Store* store = nullptr;
    switch (req.service()) {
        case tzproto::ServiceDyna:
            store = &m_dyna;
            break;
        case tzproto::ServiceMmp:
            store = &m_mmp;
            break;
        case tzproto::ServiceStaticCode:
            store = &m_static;
            break;
        default:
            return nullptr;
    }
    if (req.objs_size() == 0) return nullptr;
    for (auto& obj : req.objs())
        if (!store->count(obj)) return nullptr;
    auto rsp = std::make_unique<tzproto::Response>();
    rsp->set_result(tzproto::ErrServiceOK);
    rsp->set_service(req.service());
    for (auto& obj : req.objs()) {
        const tzproto::QuoteData& held = *store->at(obj).data;
        // Static data is copied in full, since every instrument in it is current, unlike the quote
        // blocks, whose earlier records are superseded.
        if (req.service() == tzproto::ServiceStaticCode) {
            *rsp->add_data() = held;
            continue;
        }
        // The quote and book stores hold the latest block: its last record is the answer.
        auto* rec = rsp->add_data();
        rec->set_obj(obj);
        if (req.service() == tzproto::ServiceDyna)
            CQuoteBlock::LastRecord(held.dynas(), rec->mutable_dynas());
        else
            CQuoteBlock::LastRecord(held.mmps(), rec->mutable_mmps());
    }
    return CMarketAnswer::Make(tzproto::Msg_Response, std::move(rsp));
}

// Returns the listener's id, or -1 if refused. A subscription is accepted while offline; any other
// request needs a store hit or a live connection. On a store hit the callback runs on the calling
// thread, before the id is returned.
int CDataCenter::ReqQuote(tzproto::Request req, DataCallback cb) {
    if (m_stop || req.sub() == tzproto::SubOff || !cb) return -1;
    auto l = std::make_shared<Listener>();
    l->cb = std::move(cb);
    MarketAnswerPtr answer;
    bool hit = false;
    // Held before any other thread can know the listener, so that a store answer runs before
    // its first delivery; taken before the centre's lock, in the order of every callback that
    // makes a request.
    std::unique_lock<std::recursive_mutex> call(l->callLock);
    {
        std::lock_guard<std::mutex> g(m_lock);
        if (Stored(req.service())) answer = StoreAnswerLocked(req);
        hit = answer != nullptr;
        if (req.sub() != tzproto::SubOn) {
            if (!hit && !OnlineLocked()) return -1;
            // On a hit the listener is not registered: its single answer is given below, and
            // nothing else will look it up.
            l->id = NextIdLocked();
            if (!hit) {
                // One answer from the server, then the registration goes.
                l->oneShot = true;
                m_listeners[l->id] = l;
                SendLocked(l->id, tzproto::Msg_Request, req.SerializePartialAsString());
            }
        } else {
            l->id = NextIdLocked();
            // Status can show a failure before LoseConnection has run. A subscription made in that
            // gap is marked here, so the coming loss is not reported to it, and the next
            // connection sends its feed.
            l->madeWhileDown = !OnlineLocked();
            m_listeners[l->id] = l;
            bool share = Stored(req.service());
            std::string key = share ? ShareKey(req) : std::string();
            auto it = share ? m_shared.find(key) : m_shared.end();
            if (it != m_shared.end()) {
                l->feed = it->second;
                // Nothing is sent: the open subscription already brings the data. If the store had
                // no answer, the listener waits for the feed's next one.
                it->second->listeners.insert(l->id);
            } else {
                auto feed = OpenFeedLocked(req, l, FeedRole::Plain);
                if (share) {
                    feed->key = key;
                    m_shared[key] = feed;
                }
            }
        }
    }
    // Without a store answer there is nothing to put ahead of the first delivery, so the delivery
    // thread may go on at once. On a hit the lock is held until return, and a delivery queued
    // meanwhile waits in Deliver.
    if (!hit) call.unlock();
    CMarketEnv::Debug("request " + std::to_string(l->id) + " service " +
                      std::to_string(req.service()) + (hit ? " answered from the store" : ""));
    if (hit) {
        if (l->alive) {
            try {
                l->cb(l->id, answer);
            } catch (...) {
                CMarketEnv::Warn("a market-data callback threw");
            }
        }
    }
    return l->id;
}

// After this returns, no callback for the id is running or will start, except when it is called
// from inside that callback, which then finishes normally. An unknown id is ignored.
void CDataCenter::ReqCancel(int reqId, tzproto::ServiceType) {
    if (reqId == -1) return;
    auto l = RemoveListener(reqId);
    if (l) WaitIdle(l);
}

bool CDataCenter::CloseReq(int reqId) {
    auto l = RemoveListener(reqId);
    if (l) WaitIdle(l);
    return true;
}

// Needs no TCP connection. If no answer comes within indicatorExpiryMs, the request is removed
// without calling the callback.
int CDataCenter::ReqIndicator(tzproto::IndiReq req, DataCallback cb) {
    if (m_stop || !cb) return -1;
    auto l = std::make_shared<Listener>();
    l->cb = std::move(cb);
    l->oneShot = true;
    l->tcp = false;
    l->expiry = Clock::now() + std::chrono::milliseconds(m_tuning.indicatorExpiryMs);
    {
        std::lock_guard<std::mutex> g(m_lock);
        l->id = NextIdLocked();
        // Registered before sending, so that even an immediate reply finds its listener; a failed
        // send takes it out again.
        m_listeners[l->id] = l;
    }
    m_link->Wake();  // its expiry may come before the one the link waits for
    tzproto::BaseMsg msg;
    msg.mutable_head()->set_reqid(static_cast<uint64_t>(int64_t(l->id)));
    msg.mutable_head()->set_msgid(tzproto::Msg_Request);
    msg.mutable_body()->set_msgdata(req.SerializePartialAsString());
    if (!m_zmq->Send(msg.SerializePartialAsString())) {
        std::lock_guard<std::mutex> g(m_lock);
        m_listeners.erase(l->id);
        return -1;
    }
    return l->id;
}

int CDataCenter::ReqUserLogin(tzproto::UserLoginReq req, DataCallback cb) {
    if (m_stop || !cb) return -1;
    auto l = std::make_shared<Listener>();
    l->cb = std::move(cb);
    l->oneShot = true;
    l->expiry = Clock::now() + std::chrono::milliseconds(m_tuning.loginExpiryMs);
    {
        std::lock_guard<std::mutex> g(m_lock);
        if (!OnlineLocked()) return -1;
        l->id = NextIdLocked();
        m_listeners[l->id] = l;
        // Sent under the same lock as the registration: OnFrame needs m_lock to look up an answer,
        // so it cannot see the id unregistered.
        SendLocked(l->id, tzproto::Msg_UserLoginReq, req.SerializePartialAsString());
    }
    m_link->Wake();  // its expiry may come before the one the link waits for
    return l->id;
}

// PushSubReqOn opens a lasting feed, also while offline; any other type is a one-shot that needs a
// connection. These feeds have no key and are never shared.
int CDataCenter::ReqPushData(tzproto::PushSubReq req, DataCallback cb) {
    if (m_stop || !cb) return -1;
    auto l = std::make_shared<Listener>();
    l->cb = std::move(cb);
    std::lock_guard<std::mutex> g(m_lock);
    if (req.type() != tzproto::PushSubReqOn) {
        if (!OnlineLocked()) return -1;
        l->oneShot = true;
        l->id = NextIdLocked();
        m_listeners[l->id] = l;
        SendLocked(l->id, tzproto::Msg_PushSubReq, req.SerializePartialAsString());
        return l->id;
    }
    l->id = NextIdLocked();
    l->madeWhileDown = !OnlineLocked();
    m_listeners[l->id] = l;
    // Built here because OpenFeedLocked takes a quote request and leaves msgId at Msg_Request. The
    // stored msgId makes a reconnection send it under the right kind.
    auto feed = std::make_shared<Feed>();
    feed->wireId = l->id;
    feed->msgId = tzproto::Msg_PushSubReq;
    feed->data = req.SerializePartialAsString();
    feed->listeners.insert(l->id);
    l->feed = feed;
    m_feeds[feed->wireId] = feed;
    SendLocked(feed->wireId, feed->msgId, feed->data);
    return l->id;
}

int CDataCenter::GetConStatus() {
    return m_link->Status();
}

void CDataCenter::resetNet() {
    m_link->Reset();
}

// ---- receiving ----------------------------------------------------------------------------------

bool CDataCenter::ReadAnswer(const tzproto::BaseMsg& msg, bool whole, CMarketAnswer& answer) {
    // The tests of CAnswerCheck::IsData, with the body read once, into the answer.
    bool data = whole && msg.IsInitialized() && CAnswerCheck::KnownMsgId(msg) &&
                CAnswerCheck::OwnRequestId(msg.head().reqid());
    // Stops before the head is used: a frame that was not whole may have no usable fields.
    if (!data) return false;
    bool complete = answer.Assign(msg);
    // A body that did not read completely still counts as an answer if it reports a failure, or if
    // its kind is one whose body is not read here.
    return complete || answer.IsFailure() || !CMarketAnswer::ReadsBody(answer.MsgId());
}

// Runs on the receive thread. Deliveries only gather in m_received here and are queued by
// OnBatchEnd. Returning false tells the transport that the frame was not a valid answer.
bool CDataCenter::OnFrame(std::string& body) {
    tzproto::BaseMsg& msg = m_receivedMsg;
    bool headRead = false;
    uint64_t reqId = 0;
    bool whole = CAnswerCheck::ParseFrame(body.data(), body.size(), &msg, &headRead, &reqId);
    if (!headRead) return false;  // nobody to tell: the transport dumps and counts it
    // Reset announcements belong to no request, so they are taken out before the id lookup. One
    // that does not parse or names no market falls through to the ordinary checks.
    if (whole && CBaseMsgHelper::IsMsg(msg, tzproto::Msg_MarketReset)) {
        tzproto::MarketReset reset;
        if (CBaseMsgHelper::Parse(msg.body().msgdata(), &reset) && reset.markets_size() > 0) {
            std::vector<std::string> markets(reset.markets().begin(), reset.markets().end());
            m_resetMarkets.PushAll(markets);
            return true;
        }
    }
    // Only a whole answer of a known kind under an id of ours is data; the others are told to the
    // request their low 32 bits name, and never reach a store.
    // Read into an answer of the pool, which keeps what it allocated for the next.
    auto answer = m_answers->Take();
    bool data = ReadAnswer(msg, whole, *answer);
    // The id is cut to the 32 bits that ids here occupy: a head value of 4294967303, which is 2^32
    // + 7, names wire 7.
    int wire = static_cast<int>(static_cast<uint32_t>(reqId));
    std::vector<Delivery>& out = m_received;
    {
        std::lock_guard<std::mutex> g(m_lock);
        // Feeds are tried first, as subscriptions are answered under the feed's wire id. What
        // matches neither an open feed nor a waiting one-shot, such as a late answer to a
        // cancelled request, is dropped.
        auto f = m_feeds.find(wire);
        if (f != m_feeds.end()) {
            if (data) {
                RouteFeedLocked(f->second, answer, out);
            } else {
                for (int id : f->second->listeners) {
                    auto it = m_listeners.find(id);
                    if (it != m_listeners.end()) ReportDamagedLocked(it->second, out);
                }
            }
        } else {
            auto it = m_listeners.find(wire);
            if (it != m_listeners.end() && it->second->oneShot && it->second->tcp &&
                !it->second->answered) {
                if (data) {
                    it->second->answered = true;
                    out.push_back({it->second, answer});
                } else {
                    ReportDamagedLocked(it->second, out);
                }
            }
        }
    }
    return data;
}

void CDataCenter::OnBatchEnd() {
    // Done without m_lock: a full queue makes this wait, and the delivery thread needs that lock
    // to remove finished one-shots before it can make room.
    Enqueue(m_received);
}

// A run of damaged answers gives one notice: damaged, damaged, good, damaged tells a subscriber
// twice. For a one-shot the notice is its final answer.
void CDataCenter::ReportDamagedLocked(const std::shared_ptr<Listener>& l,
                                      std::vector<Delivery>& out) {
    if (l->inDoubt) return;  // told already; its next answer ends the doubt
    l->inDoubt = true;
    if (l->oneShot) l->answered = true;
    out.push_back(
        {l, CMarketAnswer::Failure(CAnswerCheck::kDamagedCode, CAnswerCheck::DamagedText())});
}

// Stores first, then delivery. The feed reference points into m_feeds, so nothing called from here
// may erase this very feed; StartResetQuotesLocked erases only quote feeds.
void CDataCenter::RouteFeedLocked(const std::shared_ptr<Feed>& feed,
                                  const std::shared_ptr<CMarketAnswer>& answer,
                                  std::vector<Delivery>& out) {
    tzproto::Response* rsp = nullptr;
    if (feed->msgId == tzproto::Msg_Request && answer->MsgId() == tzproto::Msg_Response &&
        answer->Complete()) {
        // The body may still be changed, because the answer has not been queued or stored yet.
        rsp = static_cast<tzproto::Response*>(answer->MutableBody());
        // Only a whole, well-formed answer of the feed's own service, and a good one, reaches the
        // stores.
        int service = feed->request.service();
        if (rsp->has_service() && rsp->service() == service &&
            rsp->result() == tzproto::ErrServiceOK) {
            UpdateStoresLocked(service, answer, *rsp);
            if (feed->role == FeedRole::ResetStatic && !feed->firstGoodSeen) {
                feed->firstGoodSeen = true;
                StartResetQuotesLocked(feed, *rsp);
            }
        }
    }
    if (feed->role != FeedRole::Plain) {
        // An internal feed has no listeners of its own, so its data goes to the callers' feeds
        // that asked for the same objs.
        if (rsp) FanOutLocked(feed, *answer, *rsp, out);
        return;
    }
    for (int id : feed->listeners) {
        auto it = m_listeners.find(id);
        if (it == m_listeners.end()) continue;
        it->second->inDoubt = false;
        // All listeners of the feed get the same answer object; nothing is copied.
        out.push_back({it->second, answer});
    }
}

void CDataCenter::UpdateStoresLocked(int service, const std::shared_ptr<CMarketAnswer>& answer,
                                     tzproto::Response& rsp) {
    // The latest block with a record is held as it came, in its answer; its last record is taken
    // out only when a request is answered from the store, which is rare next to the updates.
    auto hold = [&answer](Store& store, const tzproto::QuoteData& d) {
        // The pointer leads into the answer's body and is valid only because Held keeps the answer
        // too. The pool clears an answer after its last holder lets go, so a stored one is not
        // read into again.
        store[d.obj()] = Held{answer, &d};
    };
    for (auto& d : *rsp.mutable_data()) {
        if (service == tzproto::ServiceDyna && d.has_dynas()) {
            // A block without records is ignored and leaves the last stored one in place.
            if (d.dynas().time_size() > 0) hold(m_dyna, d);
        } else if (service == tzproto::ServiceMmp && d.has_mmps()) {
            if (d.mmps().time_size() > 0) hold(m_mmp, d);
        } else if (service == tzproto::ServiceStaticCode && d.has_staticcodes()) {
            if (!m_black.empty()) {
                auto* sc = d.mutable_staticcodes();
                auto* list = sc->mutable_instruments();
                // Backwards, because a deletion shifts the entries behind it: after removing index
                // 2, indexes 1 and 0 are unchanged. An entry matches by code alone or by code and
                // exchange, such as "A1" or "A1.EX". The list is edited in the answer itself, so
                // subscribers do not see the removed instruments either.
                for (int i = list->size() - 1; i >= 0; --i) {
                    const std::string& code = list->Get(i).instrumentid();
                    std::string full = code + "." + sc->exchangeid();
                    if (std::find(m_black.begin(), m_black.end(), code) != m_black.end() ||
                        std::find(m_black.begin(), m_black.end(), full) != m_black.end())
                        list->DeleteSubrange(i, 1);
                }
            }
            // The server's price decimals, for contracts whose format the skin does not give.
            const tzproto::StaticCode& sc = d.staticcodes();
            for (const tzproto::InstrumentInfo& inst : sc.instruments())
                CDataFormatter::GetInstance()->SetServerPriceDigits(
                    CStaticData::InstrumentKey(sc, inst), CStaticData::PriceDecimals(inst));
            hold(m_static, d);
        }
    }
}

// Builds a separate response for each matching caller feed. If the internal feed brings A and B, a
// feed for B and C gets B, and one for D gets nothing.
void CDataCenter::FanOutLocked(const std::shared_ptr<Feed>& feed, const CMarketAnswer& answer,
                               const tzproto::Response& rsp, std::vector<Delivery>& out) {
    int service = feed->request.service();
    for (auto& kv : m_feeds) {
        const auto& f = kv.second;
        if (f->role != FeedRole::Plain || f->msgId != tzproto::Msg_Request ||
            f->request.service() != service)
            continue;
        auto part = std::make_unique<tzproto::Response>();
        part->set_result(rsp.result());
        part->set_service(rsp.service());
        for (auto& d : rsp.data()) {
            if (std::find(f->request.objs().begin(), f->request.objs().end(), d.obj()) !=
                f->request.objs().end())
                *part->add_data() = d;
        }
        if (part->data_size() == 0) continue;
        // Made once per feed and shared by its listeners, with the error of the received answer
        // carried over if it has one.
        MarketAnswerPtr shared = CMarketAnswer::Make(tzproto::Msg_Response, std::move(part),
                                                     answer.HasError() ? &answer.Error() : nullptr);
        for (int id : f->listeners) {
            auto it = m_listeners.find(id);
            if (it == m_listeners.end()) continue;
            it->second->inDoubt = false;
            out.push_back({it->second, shared});
        }
    }
}

// Second stage of a reset, once the fresh static data names the contracts. It forgets their stored
// quotes and books, closes the earlier internal quote feeds of these markets and opens one feed
// per service over all the contracts.
void CDataCenter::StartResetQuotesLocked(const std::shared_ptr<Feed>& staticFeed,
                                         const tzproto::Response& rsp) {
    std::vector<std::string> ids;
    for (auto& d : rsp.data()) {
        if (!d.has_staticcodes()) continue;
        for (auto& inst : d.staticcodes().instruments())
            ids.push_back(inst.instrumentid() + "." + d.staticcodes().exchangeid());
    }
    for (auto& id : ids) {
        // Until new data arrives, requests for these contracts miss the store and are not answered
        // with values from before the reset.
        m_dyna.erase(id);
        m_mmp.erase(id);
    }
    for (int service : {tzproto::ServiceDyna, tzproto::ServiceMmp, tzproto::ServiceTick}) {
        std::string slot = std::to_string(service) + "|";
        for (auto& m : staticFeed->markets) {
            auto it = m_resetFeeds.find(slot + m);
            if (it == m_resetFeeds.end()) continue;
            auto old = it->second;
            // A feed over several markets stands under a slot for each. The erase succeeds only
            // the first time, so for markets A and B on one feed the SubOff is sent once.
            if (m_feeds.erase(old->wireId)) {
                tzproto::Request off;
                off.set_service(old->request.service());
                off.set_sub(tzproto::SubOff);
                SendLocked(old->wireId, tzproto::Msg_Request, off.SerializePartialAsString());
            }
        }
        // With no contracts listed, the old feeds are closed and no new ones are opened.
        if (ids.empty()) continue;
        tzproto::Request req;
        req.set_service(static_cast<tzproto::ServiceType>(service));
        req.set_sub(tzproto::SubOn);
        for (auto& id : ids) req.add_objs(id);
        auto feed = OpenFeedLocked(req, nullptr, FeedRole::ResetQuotes);
        feed->markets = staticFeed->markets;
        for (auto& m : staticFeed->markets) m_resetFeeds[slot + m] = feed;
    }
}

// ---- delivery -------------------------------------------------------------------------------

void CDataCenter::Enqueue(std::vector<Delivery>& items) {
    // Full: the calling thread waits for room (back-pressure, nothing is dropped).
    m_deliveries.PushAll(items);
}

void CDataCenter::Deliver(const Delivery& d) {
    const auto& l = d.listener;
    {
        // The callback runs with callLock but without m_lock, so it can make and cancel requests
        // itself. alive is read under callLock; that is what lets WaitIdle promise that no call
        // follows a cancel.
        std::lock_guard<std::recursive_mutex> call(l->callLock);
        if (l->alive && !m_stop) {
            try {
                l->cb(l->id, d.answer);
            } catch (...) {
                CMarketEnv::Warn("a market-data callback threw");
            }
        }
    }
    // A one-shot stays registered until its callback has returned, so a cancel from another thread
    // still finds it and waits. The pointer comparison protects a newer listener that has been
    // given the same id.
    if (l->oneShot) {
        std::lock_guard<std::mutex> g(m_lock);
        auto it = m_listeners.find(l->id);
        if (it != m_listeners.end() && it->second == l) m_listeners.erase(it);
    }
}

// ---- connection -----------------------------------------------------------------------------

void CDataCenter::OnConnected() {
    m_lastLoggedFailure = -1;
    {
        std::lock_guard<std::mutex> g(m_lock);
        // Setting the flag and sending the feeds under one lock means each feed is sent once per
        // connection: one opened earlier is in m_feeds and sent below, one opened later is sent by
        // its own request.
        m_connected = true;
        for (auto& kv : m_listeners) kv.second->madeWhileDown = false;
        // Client information first, then every open subscription under its own id, oldest first.
        tzproto::ClientInfoSetReq info;
        info.set_clienttype("pc");
        info.set_clientversion(kTzVersion);
        // The id is not registered, so a reply to this message finds no listener and is dropped.
        SendLocked(NextIdLocked(), tzproto::Msg_ClientInfoSetReq, info.SerializePartialAsString());
        for (auto& kv : m_feeds) SendLocked(kv.second->wireId, kv.second->msgId, kv.second->data);
    }
    CMarketEnv::Info("market data connected to " + CMarketEnv::TcpAddress());
}

void CDataCenter::OnFailure(int status) {
    m_link->OnFailure(status);
}

void CDataCenter::LoseConnection(int status) {
    std::vector<Delivery> errors;
    {
        std::lock_guard<std::mutex> g(m_lock);
        // Only the change from connected to disconnected reports errors; a second call for the
        // same loss finds the flag already false.
        bool wasConnected = m_connected;
        m_connected = false;
        if (wasConnected) {
            // One local error answer per listener and per loss; one-shot requests end with it.
            int64_t code = CSocketErrorCode::FromWinsock(status);
            MarketAnswerPtr lost;  // the same answer for every listener
            for (auto& kv : m_listeners) {
                auto& l = kv.second;
                // Passed over are indicator requests, which use the other channel, one-shots whose
                // answer is already queued, and requests made after the link failed. Subscriptions
                // are told but keep their feeds for the next connection.
                if (!l->tcp || (l->oneShot && l->answered) || l->madeWhileDown) continue;
                if (!lost) lost = CMarketAnswer::Failure(code);
                if (l->oneShot) l->answered = true;
                errors.push_back({l, lost});
            }
        }
    }
    CMarketEnv::Info("market data disconnected, status " + std::to_string(status));
    // Outside m_lock, since it may wait for the delivery thread to make room.
    Enqueue(errors);
}

// Tells the link when the next sweep is due; max means that no waiting request has a time limit.
Clock::time_point CDataCenter::NextExpiry() {
    auto next = Clock::time_point::max();
    std::lock_guard<std::mutex> g(m_lock);
    for (const auto& kv : m_listeners) {
        const auto& l = kv.second;
        if (l->oneShot && !l->answered) next = std::min(next, l->expiry);
    }
    return next;
}

// Removes overdue one-shots without calling them back. They have no feed, so there is nothing to
// detach or unsubscribe.
void CDataCenter::ExpireOneShots() {
    auto now = Clock::now();
    std::lock_guard<std::mutex> g(m_lock);
    for (auto it = m_listeners.begin(); it != m_listeners.end();) {
        auto& l = it->second;
        if (l->oneShot && !l->answered && l->expiry <= now) {
            l->alive = false;
            it = m_listeners.erase(it);
        } else {
            ++it;
        }
    }
}

// ---- market reset ---------------------------------------------------------------------------

void CDataCenter::ResetLoop() {
    std::vector<std::string> announced;
    // Ends when the queue is closed by the destructor.
    while (m_resetMarkets.PopAll(announced)) {
        // Resets that come close together are taken as one.
        auto settled = Clock::now() + std::chrono::milliseconds(m_tuning.resetSettleMs);
        while (Clock::now() < settled)
            if (!m_resetMarkets.PopAllUntil(announced, settled)) return;
        if (m_stop) return;
        std::vector<std::string> batch;
        for (auto& m : announced)
            if (std::find(batch.begin(), batch.end(), m) == batch.end()) batch.push_back(m);
        announced.clear();
        std::string names;
        for (auto& m : batch) names += (names.empty() ? "" : ",") + m;
        CMarketEnv::Info("market reset: " + names);
        std::lock_guard<std::mutex> g(m_lock);
        std::string slot = std::to_string(tzproto::ServiceStaticCode) + "|";
        for (auto& m : batch) {
            // The static store is keyed by market, the quote stores by contract. The quotes can
            // therefore be dropped only later, when the new static answer lists the contracts.
            m_static.erase(m);
            auto it = m_resetFeeds.find(slot + m);
            if (it == m_resetFeeds.end()) continue;
            auto old = it->second;
            // Succeeds once per feed, even if it stands under several markets of the batch, so
            // only one SubOff goes out.
            if (m_feeds.erase(old->wireId)) {
                tzproto::Request off;
                off.set_service(tzproto::ServiceStaticCode);
                off.set_sub(tzproto::SubOff);
                SendLocked(old->wireId, tzproto::Msg_Request, off.SerializePartialAsString());
            }
        }
        tzproto::Request req;
        req.set_service(tzproto::ServiceStaticCode);
        req.set_sub(tzproto::SubOn);
        for (auto& m : batch) req.add_objs(m);
        auto feed = OpenFeedLocked(req, nullptr, FeedRole::ResetStatic);
        // Kept for StartResetQuotesLocked, which needs the markets to find and replace their quote
        // feeds.
        feed->markets = batch;
        for (auto& m : batch) m_resetFeeds[slot + m] = feed;
    }
}

// ---- indicators -----------------------------------------------------------------------------

void CDataCenter::OnIndicator(const std::string& payload) {
    tzproto::BaseMsg parsed;
    bool headRead = false;
    uint64_t reqId = 0;
    bool whole =
        CAnswerCheck::ParseFrame(payload.data(), payload.size(), &parsed, &headRead, &reqId);
    // Not taken from the pool, whose private stock belongs to the TCP receive thread.
    auto answer = std::make_shared<CMarketAnswer>();
    bool data = ReadAnswer(parsed, whole, *answer);
    if (!data) CFrameDump::Write(m_tuning.dumpFolder, m_lastIndicator, payload, "not an answer");
    if (!headRead) return;
    int wire = static_cast<int>(static_cast<uint32_t>(reqId));
    std::shared_ptr<Listener> l;
    {
        std::lock_guard<std::mutex> g(m_lock);
        auto it = m_listeners.find(wire);
        // An id that is unknown, belongs to a TCP request or has been answered already is ignored.
        if (it == m_listeners.end() || it->second->tcp || it->second->answered) return;
        if (it->second->expiry <= Clock::now()) {
            // Expired before the sweep came round: as late as one the sweep had removed.
            it->second->alive = false;
            m_listeners.erase(it);
            return;
        }
        l = it->second;
        // Set under the lock that the expiry sweep takes, so the sweep cannot remove the request
        // while its answer is on the way.
        l->answered = true;
    }
    MarketAnswerPtr shared;
    if (data) {
        // Remembered so that a dump of a later bad payload can be written along with the last good
        // one.
        m_lastIndicator = payload;
        shared = std::move(answer);
    } else {
        shared = CMarketAnswer::Failure(CAnswerCheck::kDamagedCode, CAnswerCheck::DamagedText());
    }
    // Delivered by the delivery thread, in turn with every other answer.
    std::vector<Delivery> one{{l, shared}};
    Enqueue(one);
}
