/*
 * Answers each load-balance request with the configured list of addresses, wrapped in a message
 * envelope. The base server's reader threads call OnFrame, while other threads may change the
 * values and faults. The lists are therefore guarded by a lock, and the single switches are
 * atomics.
 */
#include "SimBalanceServer.h"

#include <thread>

#include "base.pb.h"
#include "loadbalance.pb.h"
#include "msgid.pb.h"

SimBalanceServer::SimBalanceServer() : SimTcpServer("balance") {}

// The readers call OnFrame, which uses this class's members, so they must be joined before those
// are destroyed; the base destructor would be too late.
SimBalanceServer::~SimBalanceServer() {
    Stop();
}

void SimBalanceServer::SetAddresses(std::vector<std::string> values) {
    std::lock_guard<std::mutex> g(m_lock);
    m_values = std::move(values);
}

void SimBalanceServer::SetValidAfterFault(std::vector<std::string> values) {
    std::lock_guard<std::mutex> g(m_lock);
    m_validAfterFault = std::move(values);
}

namespace {
tzproto::LbRsp Items(const std::vector<std::string>& values, bool reversed) {
    tzproto::LbRsp rsp;
    int n = int(values.size());
    for (int i = 0; i < n; ++i) {
        auto* item = rsp.add_items();
        // Only the types turn round: three values keep their order but carry types 2, 1, 0.
        item->set_type(reversed ? n - 1 - i : i);
        item->set_lbvalue(values[size_t(i)]);
    }
    return rsp;
}

std::string Answer(uint64_t reqId, tzproto::EnumMsgID msgId, const std::vector<std::string>& values,
                   bool reversed) {
    tzproto::BaseMsg out;
    out.mutable_head()->set_reqid(reqId);
    out.mutable_head()->set_msgid(msgId);
    out.mutable_body()->set_msgdata(Items(values, reversed).SerializeAsString());
    return out.SerializeAsString();
}
}  // namespace

void SimBalanceServer::OnFrame(const std::shared_ptr<SimConnection>& conn,
                               const std::string& body) {
    tzproto::BaseMsg in;
    if (!in.ParseFromString(body) || in.head().msgid() != tzproto::Msg_LbReq) return;
    if (m_silent) return;
    if (int ms = m_delayMs.load()) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    std::vector<std::string> values, validAfter;
    {
        // Copied so that sending, which may sleep under a fault, does not hold the lock.
        std::lock_guard<std::mutex> g(m_lock);
        values = m_values;
        validAfter = m_validAfterFault;
    }
    const uint64_t reqId = ReplyId(in.head().reqid());
    const bool wrongMsgId = m_wrongMsgId;
    const auto msgId = wrongMsgId ? tzproto::Msg_Response : tzproto::Msg_LbRsp;
    // -1 means no damage. A damaged answer replaces the normal one and ends the handling here.
    if (int kind = m_damaged.load(); kind >= 0) {
        SendFrame(conn, SimDamagedAnswer::Make(static_cast<SimDamagedAnswer::Kind>(kind), reqId,
                                               msgId, Items(values, m_reversed)));
        return;
    }
    SendFrame(conn, Answer(reqId, msgId, values, m_reversed));
    // The follow-up uses the request's own id, not ReplyId, so it stays valid even while wrong ids
    // are switched on.
    if (wrongMsgId && !validAfter.empty())
        SendFrame(conn, Answer(in.head().reqid(), tzproto::Msg_LbRsp, validAfter, m_reversed));
}
