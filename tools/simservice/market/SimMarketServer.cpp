/*
 * Turns the market model into a server for clients that speak protobuf envelopes over TCP. A
 * received frame goes through OnFrame to a handler by its message id; a market request is answered
 * by Answer, which also makes the later updates. PushLoop runs on its own thread and calls
 * PushRound, which advances the model and answers the stored subscriptions again. m_subLock guards
 * the subscriptions, forced results and login settings and is held only briefly; m_roundLock
 * covers a whole round or first answer and is taken before m_subLock. Connections and
 * subscriptions are worked on as copies, so no list is locked while sending.
 */
#include "SimMarketServer.h"

#include <chrono>
#include <ctime>

#include "clientinfo.pb.h"
#include "information.pb.h"
#include "msgid.pb.h"
#include "push.pb.h"
#include "user.pb.h"

namespace {
// Says how an object of the request is to be read: static data and information are asked per
// exchange ("SGE"), the other services per instrument ("Au(T+D).SGE"). Answer picks the model's
// check by it.
bool IsInstrumentService(int s) {
    return s != tzproto::ServiceStaticCode && s != tzproto::ServiceInformation;
}
}  // namespace

// The model calls the hook from Step, which PushRound runs with m_roundLock held. So the reset
// reaches the clients before that round's updates, and SendMarketReset must not take m_roundLock
// itself.
SimMarketServer::SimMarketServer(std::shared_ptr<SimMarketModel> model)
    : SimTcpServer("market"), m_model(std::move(model)) {
    m_model->SetTradingDayHook(
        [this](const std::vector<std::string>& markets) { SendMarketReset(markets); });
}

// The model is shared and can outlive the server, while its hook holds a bare this. The push
// thread is joined first, so its last Step is over when the hook is taken away.
SimMarketServer::~SimMarketServer() {
    Stop();
    m_model->SetTradingDayHook(nullptr);
}

bool SimMarketServer::Start(uint16_t port) {
    // The port is opened first, so a failure leaves no thread behind to join.
    if (!SimTcpServer::Start(port)) return false;
    // Set before the thread starts: PushLoop leaves at once when it finds the flag false.
    m_running = true;
    m_pushThread = std::thread([this] { PushLoop(); });
    return true;
}

void SimMarketServer::Stop() {
    // The exchange lets one caller alone do the join, so Stop can be called again, as the
    // destructor does after an explicit Stop, and also when Start never succeeded.
    if (m_running.exchange(false)) {
        m_wake.notify_all();
        if (m_pushThread.joinable()) m_pushThread.join();
    }
    // The sockets go last, when the push thread can no longer start a round on them.
    SimTcpServer::Stop();
}

void SimMarketServer::SetPushRate(double hz) {
    m_hz = hz;
    // Ends the wait of the old rate: going from 0.1 to 10 rounds a second would otherwise take
    // effect only after up to 10 seconds.
    m_wake.notify_all();
}

void SimMarketServer::SetWarningInterval(int seconds) {
    m_warnSeconds = seconds;
}

void SimMarketServer::SetWarningSink(WarningSink sink) {
    std::lock_guard<std::mutex> g(m_sinkLock);
    m_warningSink = std::move(sink);
}

// Each pass waits, does a round of updates if the rate is above 0, then looks whether a warning is
// due. The period of the rounds is therefore the wait plus the time the round takes. Warnings are
// tested once a pass, so they cannot come more often than the passes do.
void SimMarketServer::PushLoop() {
    auto lastWarning = std::chrono::steady_clock::now();
    int warningNo = 0;
    while (m_running) {
        double hz = m_hz.load();
        {
            std::unique_lock<std::mutex> g(m_wakeLock);
            // 4 rounds a second give a wait of 250000 microseconds. With the rate at 0 the loop
            // still turns every 200 ms, so that warnings go out without any quote updates.
            auto wait = hz > 0 ? std::chrono::microseconds(int64_t(1e6 / hz))
                               : std::chrono::microseconds(200000);
            // No condition is tested on waking: a timeout and a notification both lead on to the
            // checks below, so a change of rate also brings a round early.
            m_wake.wait_for(g, wait);
        }
        if (!m_running) break;
        // The rate is read again because it may have been set to 0 during the wait.
        if (m_hz.load() > 0) PushRound(m_dynaOnly);
        int ws = m_warnSeconds.load();
        if (ws > 0 && std::chrono::steady_clock::now() - lastWarning >= std::chrono::seconds(ws)) {
            lastWarning = std::chrono::steady_clock::now();
            // The model gives 0 for an unknown instrument, so without this contract in the markets
            // served the warning carries the score "0.00".
            double price = m_model->LastPrice("Au(T+D).SGE");
            char score[32];
            std::snprintf(score, sizeof score, "%.2f", price);
            ++warningNo;
            // The direction alternates with the running number: warnings 1, 3, 5 carry "1",
            // warnings 2, 4, 6 carry "2".
            std::string flag = (warningNo % 2) ? "1" : "2";
            WarningSink sink;
            {
                // The sink is copied and then called without the lock, so a slow one does not hold
                // up SetWarningSink and one that calls it does not deadlock.
                std::lock_guard<std::mutex> g(m_sinkLock);
                sink = m_warningSink;
            }
            for (auto& p : PushSubscriptions()) {
                std::string json = "{\"contractCode\":\"Au(T+D)\",\"directionFlag\":\"" + flag +
                                   "\",\"idNum\":\"" + std::to_string(warningNo) +
                                   "\",\"score\":\"" + score + "\",\"userI\":\"" + p.uid + "\"}";
                if (sink) sink(p.uid, "Au(T+D).SGE", price, json);
                // The text names one user, so it is sent under that subscription's request id
                // instead of to all.
                SendPushData(json, p.reqId);
            }
        }
    }
}

void SimMarketServer::PushNow() {
    PushRound(m_dynaOnly);
}

void SimMarketServer::PushBurst(int rounds) {
    // Asks for Dyna alone whatever SetDynaOnlyPushes says. Each round also steps the model, so
    // prices can move within a burst.
    for (int i = 0; i < rounds; ++i) PushRound(true);
}

std::shared_ptr<SimConnection> SimMarketServer::ConnectionById(uint64_t id) const {
    for (auto& c : Connections())
        if (c->Id() == id) return c;
    return nullptr;
}

// Steps the model once and sends each pushable subscription its update. The lock keeps rounds from
// the push thread, PushNow and PushBurst apart, and keeps them from running between the making and
// the sending of a first answer.
void SimMarketServer::PushRound(bool dynaOnly) {
    std::lock_guard<std::mutex> round(m_roundLock);
    // One moment serves the step and the answers, so the updates of a round agree on the time.
    int64_t now = m_model->Now();
    m_model->Step(now);
    auto conns = Connections();
    for (auto& sub : Subscriptions()) {
        int s = sub.request.service();
        if (dynaOnly && s != tzproto::ServiceDyna) continue;
        // Only these five services have updates; the others are answered once, and information
        // items go out through SendInformation.
        if (s != tzproto::ServiceDyna && s != tzproto::ServiceMmp && s != tzproto::ServiceTick &&
            s != tzproto::ServiceKline && s != tzproto::ServiceMin)
            continue;
        std::shared_ptr<SimConnection> conn;
        for (auto& c : conns)
            if (c->Id() == sub.connection) conn = c;
        // The connection may have closed after its subscription was made; there is nobody to send
        // to.
        if (!conn) continue;
        tzproto::Response rsp;
        Answer(sub.request, false, &rsp, now, &sub.ticksSent);
        if (s == tzproto::ServiceTick) {
            {
                std::lock_guard<std::mutex> g(m_subLock);
                // Answer advanced the tick ids in the copy only. They are written back by looking
                // the subscription up again, since the list may have changed meanwhile; without
                // this the next round would send the same deals again.
                for (auto& stored : m_subs)
                    if (stored.connection == sub.connection && stored.reqId == sub.reqId)
                        stored.ticksSent = sub.ticksSent;
            }
            // Ticks are pushed as they are dealt: a round without a new deal sends none.
            if (rsp.result() == 0 && rsp.data_size() == 0) continue;
        }
        Send(conn, sub.reqId, tzproto::Msg_Response, rsp.SerializeAsString());
        if (m_damagedUpdates) {
            const auto& kinds = SimDamagedAnswer::AllKinds();
            // The counter runs on across subscriptions and rounds, and the remainder brings it
            // back to the first kind after the last.
            auto kind = kinds[m_nextDamage++ % kinds.size()];
            SendFrame(conn, SimDamagedAnswer::Make(kind, ReplyId(sub.reqId), rsp));
        }
    }
}

// Builds one answer for all objects of a request. An object that fails adds no data but does not
// stop the others; the result is the code of the last one that failed. With a known, an unknown
// and another known object, two data entries go out with ErrServiceObjFormat, and the return value
// is false. Takes m_subLock, so callers must not hold it.
bool SimMarketServer::Answer(const tzproto::Request& req, bool first, tzproto::Response* rsp,
                             int64_t now, std::map<std::string, uint64_t>* ticksSent) {
    int service = req.service();
    rsp->set_service(req.service());
    int result = 0;
    for (int i = 0; i < req.objs_size(); ++i) {
        const std::string& obj = req.objs(i);
        {
            std::lock_guard<std::mutex> g(m_subLock);
            // A forced result is looked up before the object is checked, so it also works for
            // objects the model does not know, and it applies to pushes as well as first answers.
            auto it = m_results.find({service, obj});
            if (it != m_results.end()) {
                result = it->second;
                continue;
            }
        }
        bool known =
            IsInstrumentService(service) ? m_model->HasInstrument(obj) : m_model->HasMarket(obj);
        if (!known) {
            result = tzproto::ErrServiceObjFormat;
            continue;
        }
        if (service == tzproto::ServiceTick && !first) {
            // Pushed: the deals since the last answer, once each.
            auto sent =
                ticksSent ? ticksSent->find(obj) : std::map<std::string, uint64_t>::iterator();
            if (!ticksSent || sent == ticksSent->end()) continue;  // not answered yet
            tzproto::QuoteTick ticks;
            // Moves the stored id forward: with 5 sent and 8 the newest, deals 6 to 8 are added
            // and 8 is kept.
            m_model->FillTicksAfter(obj, &sent->second, &ticks);
            if (ticks.id_size() == 0) continue;
            tzproto::QuoteData* d = rsp->add_data();
            d->set_obj(obj);
            *d->mutable_ticks() = std::move(ticks);
            continue;
        }
        tzproto::QuoteData* d = rsp->add_data();
        d->set_obj(obj);
        switch (service) {
            case tzproto::ServiceDyna:
                m_model->FillDyna(obj, d->mutable_dynas(), now);
                break;
            case tzproto::ServiceMmp:
                m_model->FillMmp(obj, d->mutable_mmps(), now);
                break;
            case tzproto::ServiceTick:
                // Indexing the map creates the object's entry, and that entry is what later lets
                // the push branch above send its deals.
                m_model->FillTicks(obj, req.start(), req.count(), d->mutable_ticks(), now,
                                   ticksSent ? &(*ticksSent)[obj] : nullptr);
                break;
            case tzproto::ServiceStaticCode:
                m_model->FillStatic(obj, d->mutable_staticcodes(), now);
                break;
            case tzproto::ServiceInformation:
                break;  // nothing until an item is sent
            case tzproto::ServiceKline:
                // Gives the forming bar alone, in the first answer as in updates; earlier bars
                // come from ServiceHistKline.
                m_model->FillBars(obj, req.period(), -1, true, d->mutable_klines(), now);
                break;
            case tzproto::ServiceHistKline:
                // A count of 0 or less means 800 bars, so the model's "every bar kept" is not
                // reachable by a request.
                m_model->FillBars(obj, req.period(), req.count() > 0 ? req.count() : 800, false,
                                  d->mutable_klines(), now);
                break;
            case tzproto::ServiceMin:
                // The first answer has the day's minutes so far, an update just the minute forming
                // now.
                m_model->FillMinutes(obj, !first, d->mutable_mins(), now);
                break;
            case tzproto::ServiceHistMin:
            case tzproto::ServicePredayMin:
                m_model->FillPrevDayMinutes(obj, d->mutable_mins(), now);
                break;
            case tzproto::ServiceInstStatus:
                d->mutable_inststatus()->set_statustype(
                    static_cast<tzproto::TypeInstStatus>(m_model->Status(obj, now)));
                break;
            default:
                break;
        }
    }
    rsp->set_result(static_cast<tzproto::ServiceError>(result));
    return result == 0;
}

// Puts an already serialized message as bytes into the envelope; the message id tells the client
// which type to parse them as.
void SimMarketServer::Send(const std::shared_ptr<SimConnection>& conn, uint64_t reqId, int msgId,
                           const std::string& data) {
    tzproto::BaseMsg msg;
    msg.mutable_head()->set_reqid(ReplyId(reqId));
    msg.mutable_head()->set_msgid(static_cast<tzproto::EnumMsgID>(msgId));
    msg.mutable_body()->set_msgdata(data);
    SendFrame(conn, msg.SerializeAsString());
}

void SimMarketServer::OnFrame(const std::shared_ptr<SimConnection>& conn, const std::string& body) {
    tzproto::BaseMsg msg;
    if (!msg.ParseFromString(body)) return;  // a client that sends garbage gets no answer
    uint64_t reqId = msg.head().reqid();
    const std::string& data = msg.body().msgdata();
    switch (msg.head().msgid()) {
        case tzproto::Msg_Request:
            HandleRequest(conn, reqId, data);
            break;
        case tzproto::Msg_UserLoginReq:
            HandleLogin(conn, reqId, data);
            break;
        case tzproto::Msg_PushSubReq:
            HandlePushSub(conn, reqId, data);
            break;
        case tzproto::Msg_ClientInfoSetReq:
            if (m_answerClientInfo) Send(conn, reqId, tzproto::Msg_ClientInfoSetRsp, std::string());
            break;
        default:
            break;
    }
}

// Drops what the connection had subscribed. A round already under way works on its own copy and
// may still try to send to it.
void SimMarketServer::OnClosed(const std::shared_ptr<SimConnection>& conn) {
    std::lock_guard<std::mutex> g(m_subLock);
    for (auto it = m_subs.begin(); it != m_subs.end();) {
        it = it->connection == conn->Id() ? m_subs.erase(it) : it + 1;
    }
    for (auto it = m_pushSubs.begin(); it != m_pushSubs.end();) {
        it = it->connection == conn->Id() ? m_pushSubs.erase(it) : it + 1;
    }
}

// A subscription is known by its connection and request id together, so two clients may use the
// same id. Switching off gets no reply; a request that neither subscribes nor unsubscribes is
// answered once and leaves nothing stored.
void SimMarketServer::HandleRequest(const std::shared_ptr<SimConnection>& conn, uint64_t reqId,
                                    const std::string& data) {
    tzproto::Request req;
    if (!req.ParseFromString(data)) return;
    if (req.sub() == tzproto::SubOff) {
        std::lock_guard<std::mutex> g(m_subLock);
        for (auto it = m_subs.begin(); it != m_subs.end();) {
            it = (it->connection == conn->Id() && it->reqId == reqId) ? m_subs.erase(it) : it + 1;
        }
        return;
    }
    if (req.sub() == tzproto::SubOn) {
        std::lock_guard<std::mutex> g(m_subLock);
        bool known = false;
        // Subscribing again under the same id replaces the request in place, so there is still one
        // update a round and not two.
        for (auto& s : m_subs) {
            if (s.connection == conn->Id() && s.reqId == reqId) {
                s.request = req;
                known = true;
            }
        }
        if (!known) m_subs.push_back({conn->Id(), reqId, req, {}});
    }
    tzproto::Response rsp;
    std::lock_guard<std::mutex> round(m_roundLock);  // the first answer goes before any update
    std::map<std::string, uint64_t> ticksSent;
    Answer(req, true, &rsp, m_model->Now(), &ticksSent);
    if (req.sub() == tzproto::SubOn) {
        std::lock_guard<std::mutex> g(m_subLock);
        // Still under m_roundLock, so the next round starts right after the deals of this answer,
        // with none lost or repeated between them.
        for (auto& s : m_subs)
            if (s.connection == conn->Id() && s.reqId == reqId) s.ticksSent = ticksSent;
    }
    Send(conn, reqId, tzproto::Msg_Response, rsp.SerializeAsString());
}

void SimMarketServer::HandleLogin(const std::shared_ptr<SimConnection>& conn, uint64_t reqId,
                                  const std::string& data) {
    tzproto::UserLoginReq req;
    req.ParseFromString(data);
    LoginMode mode;
    int code, delay;
    std::string text;
    {
        // The settings are copied so that the delay below does not hold m_subLock and stop
        // requests and pushes.
        std::lock_guard<std::mutex> g(m_subLock);
        mode = m_loginMode;
        code = m_loginCode;
        text = m_loginMsg;
        delay = m_loginDelayMs;
    }
    if (mode == LoginMode::Silent) return;
    // Sleeps on the thread that delivered the frame, which handles nothing else until the delay is
    // over.
    if (delay > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    tzproto::UserLoginRsp rsp;
    // A refusal that was set up carries its own code and text, even for an empty user id; in the
    // other modes an empty id gives code 1.
    if (mode == LoginMode::Refuse || req.userid().empty()) {
        rsp.set_code(mode == LoginMode::Refuse ? code : 1);
        rsp.set_msg(mode == LoginMode::Refuse ? text : "用户名不能为空");
    } else {
        rsp.set_code(0);
        auto* r = rsp.mutable_result();
        r->set_id(req.userid());
        r->set_token("tk-" + std::to_string(reqId) + "-" + std::to_string(m_model->Now()));
        r->set_tgt("TGT-" + std::to_string(conn->Id()) + "-" + std::to_string(reqId));
        r->set_nickname(req.userid());
        auto* kv = r->mutable_data()->add_elements();
        kv->set_key("loginTime");
        kv->set_value(std::to_string(m_model->Now()));
    }
    // WrongMsgId sends the same login body under another message id, so only the envelope is
    // wrong.
    Send(conn, reqId,
         mode == LoginMode::WrongMsgId ? tzproto::Msg_Response : tzproto::Msg_UserLoginRsp,
         rsp.SerializeAsString());
}

void SimMarketServer::HandlePushSub(const std::shared_ptr<SimConnection>& conn, uint64_t reqId,
                                    const std::string& data) {
    tzproto::PushSubReq req;
    req.ParseFromString(data);
    {
        std::lock_guard<std::mutex> g(m_subLock);
        if (req.type() == tzproto::PushSubReqOn) {
            m_pushSubs.push_back({conn->Id(), reqId, req.uid()});
        } else {
            // Matches by user and not by request id: every entry of this user on this connection
            // goes, whichever request made it, and the reply carries the id of the request now
            // handled.
            for (auto it = m_pushSubs.begin(); it != m_pushSubs.end();) {
                it = (it->connection == conn->Id() && it->uid == req.uid()) ? m_pushSubs.erase(it)
                                                                            : it + 1;
            }
        }
    }
    tzproto::PushSubRsp rsp;
    rsp.set_type(req.type());
    rsp.set_uid(req.uid());
    Send(conn, reqId, tzproto::Msg_PushSubRsp, rsp.SerializeAsString());
}

// Goes to every connection, whether it subscribed to anything or not.
void SimMarketServer::SendMarketReset(const std::vector<std::string>& markets, uint64_t reqId) {
    tzproto::MarketReset reset;
    for (auto& m : markets) reset.add_markets(m);
    std::string data = reset.SerializeAsString();
    for (auto& c : Connections()) Send(c, reqId, tzproto::Msg_MarketReset, data);
}

void SimMarketServer::SendPushData(const std::string& json, uint64_t onlyReqId) {
    tzproto::PushData push;
    push.set_type(tzproto::PushDataBroadcast);
    push.set_time(m_model->Now());
    push.set_msg(json);
    std::string data = push.SerializeAsString();
    auto conns = Connections();
    for (auto& p : PushSubscriptions()) {
        // An id of 0 selects all push subscriptions. A connection with several of them gets the
        // message once for each, under each one's request id.
        if (onlyReqId != 0 && p.reqId != onlyReqId) continue;
        for (auto& c : conns)
            if (c->Id() == p.connection) Send(c, p.reqId, tzproto::Msg_PushData, data);
    }
}

// Builds its answer without Answer, so results forced by AnswerWithResult do not affect it. The
// item holds only the exchange and the type.
void SimMarketServer::SendInformation(const std::string& exchange, int infoType) {
    auto conns = Connections();
    for (auto& sub : Subscriptions()) {
        if (sub.request.service() != tzproto::ServiceInformation) continue;
        bool match = false;
        for (auto& o : sub.request.objs()) match = match || o == exchange;
        if (!match) continue;
        tzproto::Response rsp;
        rsp.set_result(tzproto::ErrServiceOK);
        rsp.set_service(tzproto::ServiceInformation);
        auto* d = rsp.add_data();
        d->set_obj(exchange);
        d->mutable_infos()->set_exchangeid(exchange);
        d->mutable_infos()->set_iftype(static_cast<tzproto::InfoType>(infoType));
        for (auto& c : conns)
            if (c->Id() == sub.connection)
                Send(c, sub.reqId, tzproto::Msg_Response, rsp.SerializeAsString());
    }
}

void SimMarketServer::AnswerWithResult(int service, const std::string& obj, int result) {
    std::lock_guard<std::mutex> g(m_subLock);
    if (result == 0) {
        // Removed, not stored as 0: Answer gives no data for an object that has an entry here,
        // whatever its value.
        m_results.erase({service, obj});
    } else {
        m_results[{service, obj}] = result;
    }
}

void SimMarketServer::SetLoginMode(LoginMode mode, int code, const std::string& msg, int delayMs) {
    // All four are set under one lock, so a login never mixes the mode of one call with the code
    // or text of another.
    std::lock_guard<std::mutex> g(m_subLock);
    m_loginMode = mode;
    m_loginCode = code;
    m_loginMsg = msg;
    m_loginDelayMs = delayMs;
}

void SimMarketServer::SendEnvelope(const tzproto::BaseMsg& msg) {
    // The partial form does not check for required fields, so an incomplete envelope can be sent
    // on purpose.
    std::string body = msg.SerializePartialAsString();
    for (auto& c : Connections()) SendFrame(c, body);
}

void SimMarketServer::SendResponse(uint64_t reqId, const tzproto::Response& rsp) {
    std::string data = rsp.SerializePartialAsString();
    for (auto& c : Connections()) Send(c, reqId, tzproto::Msg_Response, data);
}

void SimMarketServer::SendDamaged(SimDamagedAnswer::Kind kind, uint64_t reqId,
                                  const tzproto::Response& rsp) {
    // The request id is passed on as given, whereas PushRound puts its own through ReplyId first.
    std::string body = SimDamagedAnswer::Make(kind, reqId, rsp);
    for (auto& c : Connections()) SendFrame(c, body);
}

void SimMarketServer::SendTruncated(uint64_t reqId, const tzproto::Response& rsp, size_t n) {
    // A length beyond the end leaves the answer whole, and 0 gives an empty body.
    std::string body = SimDamagedAnswer::Valid(reqId, rsp).substr(0, n);
    for (auto& c : Connections()) SendFrame(c, body);
}

// Returns a copy, so callers can send or call Answer while going through it without holding
// m_subLock. Changes to the copy, such as advanced tick ids, do not reach the stored list.
std::vector<SimMarketServer::Subscription> SimMarketServer::Subscriptions() const {
    std::lock_guard<std::mutex> g(m_subLock);
    return m_subs;
}

std::vector<SimMarketServer::PushSubscription> SimMarketServer::PushSubscriptions() const {
    std::lock_guard<std::mutex> g(m_subLock);
    return m_pushSubs;
}

std::vector<tzproto::BaseMsg> SimMarketServer::ReceivedMessages() const {
    std::vector<tzproto::BaseMsg> out;
    for (auto& f : Received()) {
        tzproto::BaseMsg m;
        // The outcome of parsing is not looked at: a frame that cannot be read still gives an
        // entry, so positions here match those of Received().
        m.ParsePartialFromString(f.body);
        out.push_back(std::move(m));
    }
    return out;
}
