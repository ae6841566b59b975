/*
 * Keeps requests to the load balancer alive across connection failures and stores the addresses it
 * answers with. A request is serialised once into m_pending, sent if there is a connection, and
 * sent again by OnConnected after each reconnection until OnFrame matches an answer to its id.
 * Failures reach the caller through TellFailure or OnFrame, at most once per request. m_lock
 * guards the pending requests and the flags, and callbacks run after it is released. SetTuning
 * takes effect only before the instance is created, because the constructor copies the values.
 */
#include "CBalanceLoad.h"

#include <vector>

#include "CMarketEnv.h"
#include "CReconnectingLink.h"
#include "CSockError.h"
#include "CTcpTransport.h"
#include "base.pb.h"
#include "msgid.pb.h"
#include "proto/CAnswerCheck.h"
#include "proto/CBaseMsgHelper.h"

namespace {
std::mutex s_instanceLock;
CBalanceLoad* s_instance = nullptr;
}  // namespace

CBalanceLoad::Tuning CBalanceLoad::s_tuning;

void CBalanceLoad::SetTuning(const Tuning& tuning) {
    std::lock_guard<std::mutex> g(s_instanceLock);
    s_tuning = tuning;
}

CBalanceLoad* CBalanceLoad::getInstance() {
    std::lock_guard<std::mutex> g(s_instanceLock);
    if (!s_instance) s_instance = new CBalanceLoad();
    return s_instance;
}

void CBalanceLoad::DestroyBalanceLoad() {
    CBalanceLoad* p;
    {
        std::lock_guard<std::mutex> g(s_instanceLock);
        p = s_instance;
    }
    delete p;
    std::lock_guard<std::mutex> g(s_instanceLock);
    if (s_instance == p) s_instance = nullptr;
}

bool CBalanceLoad::ValidAddress(const std::string& hostPort) {
    std::string host, port;
    CTcpTransport::SplitHostPort(hostPort, host, port);
    // At most five characters keep std::stoi within range once the digits are checked. "70000"
    // gets past both tests and is refused by the last line.
    if (host.empty() || port.empty() || port.size() > 5) return false;
    for (char c : host)
        if (c == ' ' || c == '\t' || c == '/' || c < 0x20) return false;
    for (char c : port)
        if (c < '0' || c > '9') return false;
    int p = std::stoi(port);
    return p >= 1 && p <= 65535;
}

CBalanceLoad::CBalanceLoad() : m_tuning(s_tuning) {
    std::string tcp, trade, config;
    CMarketEnv::ConfiguredAddresses(tcp, trade, config);
    // The configured addresses go in first, so that the keys are filled before an answer comes and
    // stay so if none does.
    CMarketEnv::StoreAddress(0, tcp);
    CMarketEnv::StoreAddress(1, trade);
    CMarketEnv::StoreAddress(2, config);
    CTcpTransport::Options opt;
    opt.connectTimeoutMs = m_tuning.connectTimeoutMs;
    m_tcp.reset(new CTcpTransport(
        opt, [this](std::string& body) { return OnFrame(body); },
        [this](int status) { m_link->OnFailure(status); }));
    CReconnectingLink::Hooks hooks;
    hooks.address = [] {
        std::string ip;
        int port = 0;
        CMarketEnv::BalanceEndpoint(ip, port);
        return ip + ":" + std::to_string(port);
    };
    hooks.connected = [this] { OnConnected(); };
    hooks.connectFailed = [this](int status) { TellFailure(status); };
    hooks.lost = [this](int status) {
        {
            // Cleared before the callers are told, so that a request made from a callback waits
            // for the next connection. The block ends first because TellFailure takes the same
            // non-recursive lock.
            std::lock_guard<std::mutex> g(m_lock);
            m_connected = false;
        }
        TellFailure(status);
    };
    m_link.reset(new CReconnectingLink(*m_tcp, m_tuning.reconnectDelayMs, std::move(hooks)));
    // Started last: the hooks and the transport's callbacks use m_tcp and m_link, so both must be
    // set before a connection is tried.
    m_link->Start();
}

CBalanceLoad::~CBalanceLoad() {
    {
        // Set first so that no further callback is picked up. The link is stopped before the
        // transport closes, or it could take the closing as a reason to reconnect.
        std::lock_guard<std::mutex> g(m_lock);
        m_stopping = true;
    }
    m_link->Stop();
    m_tcp->Close();
}

int CBalanceLoad::ReqBalanceServerAddr(tzproto::LbReq req, StatusCallback cb) {
    // Held over both sending and storing: OnConnected cannot run in between and send the frame
    // twice, and a quick answer waits until its request is in the map.
    std::lock_guard<std::mutex> g(m_lock);
    int id = ++m_counter;
    tzproto::BaseMsg msg;
    msg.mutable_head()->set_reqid(static_cast<uint64_t>(int64_t(id)));
    msg.mutable_head()->set_msgid(tzproto::Msg_LbReq);
    msg.mutable_body()->set_msgdata(req.SerializePartialAsString());
    Pending p;
    p.cb = std::move(cb);
    p.frame = msg.SerializePartialAsString();
    // Must come before the move below, which leaves p.frame without its content.
    if (m_connected) m_tcp->Send(p.frame);
    m_pending[id] = std::move(p);
    return id;
}

bool CBalanceLoad::OnFrame(std::string& body) {
    tzproto::BaseMsg msg;
    bool headRead = false;
    uint64_t reqId = 0;
    bool whole = CAnswerCheck::ParseFrame(body.data(), body.size(), &msg, &headRead, &reqId);
    if (!headRead) return false;
    bool other = whole && CAnswerCheck::KnownMsgId(msg) && CAnswerCheck::OwnRequestId(reqId) &&
                 msg.head().msgid() != tzproto::Msg_LbRsp;
    if (other) return true;  // not an answer: the request stays
    if (!whole || !CAnswerCheck::IsData(msg)) {
        // A damaged answer is not stored: its request is told once and stays, as after a failure.
        StatusCallback cb;
        {
            std::lock_guard<std::mutex> g(m_lock);
            // The id was widened from int to 64 bits for the message and is cut back to 32 bits to
            // find the map key.
            auto it = m_pending.find(static_cast<int>(static_cast<uint32_t>(reqId)));
            if (!m_stopping && it != m_pending.end() && !it->second.told) {
                it->second.told = true;
                // Copied, not moved, because the request stays pending and its callback is still
                // needed for the final 0.
                cb = it->second.cb;
            }
        }
        if (cb) cb(static_cast<int>(CAnswerCheck::kDamagedCode));
        return false;
    }
    tzproto::LbRsp rsp;
    CBaseMsgHelper::Parse(msg.body().msgdata(), &rsp);
    // The position selects the key, in the constructor's order: 0 market data, 1 trade, 2
    // configuration. With two items in the answer, key 2 keeps its value.
    for (int i = 0; i < 3; ++i) {
        // A missing or unusable item keeps the configured address.
        if (i < rsp.items_size() && ValidAddress(rsp.items(i).lbvalue())) {
            CMarketEnv::StoreAddress(i, rsp.items(i).lbvalue());
            CMarketEnv::Info("server address " + std::to_string(i) + " set to " +
                             rsp.items(i).lbvalue());
        }
    }
    StatusCallback cb;
    {
        std::lock_guard<std::mutex> g(m_lock);
        auto it = m_pending.find(static_cast<int>(static_cast<uint32_t>(msg.head().reqid())));
        // A request sent again after a reconnection may be answered twice; the second answer still
        // stores its addresses above but has nobody left to tell.
        if (it == m_pending.end()) return true;
        if (!m_stopping) cb = std::move(it->second.cb);
        m_pending.erase(it);
    }
    // Called after the addresses are stored, so the callback can already use them, and outside the
    // lock, so it may make a new request.
    if (cb) cb(0);
    return true;
}

void CBalanceLoad::OnConnected() {
    std::lock_guard<std::mutex> g(m_lock);
    m_connected = true;
    // Sends every unanswered request, including those already sent over an earlier connection,
    // whose answer may have been lost with it.
    for (auto& kv : m_pending) m_tcp->Send(kv.second.frame);
}

void CBalanceLoad::TellFailure(int status) {
    std::vector<StatusCallback> calls;
    {
        std::lock_guard<std::mutex> g(m_lock);
        if (m_stopping) return;
        for (auto& kv : m_pending) {
            // The mark outlasts reconnections: two failed attempts followed by an answer give the
            // caller one non-zero status and then 0.
            if (kv.second.told) continue;
            kv.second.told = true;
            calls.push_back(kv.second.cb);
        }
    }
    for (auto& cb : calls)
        if (cb) cb(status);
}
