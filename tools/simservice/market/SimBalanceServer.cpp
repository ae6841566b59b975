#include "SimBalanceServer.h"

#include <thread>

#include "base.pb.h"
#include "loadbalance.pb.h"
#include "msgid.pb.h"

SimBalanceServer::SimBalanceServer() : SimTcpServer("balance") {}

SimBalanceServer::~SimBalanceServer() {
    Stop();
}

void SimBalanceServer::SetAddresses(std::vector<std::string> values) {
    std::lock_guard<std::mutex> g(m_lock);
    m_values = std::move(values);
}

void SimBalanceServer::OnFrame(const std::shared_ptr<SimConnection>& conn,
                               const std::string& body) {
    tzproto::BaseMsg in;
    if (!in.ParseFromString(body) || in.head().msgid() != tzproto::Msg_LbReq) return;
    if (m_silent) return;
    if (int ms = m_delayMs.load()) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    tzproto::LbRsp rsp;
    {
        std::lock_guard<std::mutex> g(m_lock);
        int n = int(m_values.size());
        for (int i = 0; i < n; ++i) {
            auto* item = rsp.add_items();
            item->set_type(m_reversed ? n - 1 - i : i);
            item->set_lbvalue(m_values[size_t(i)]);
        }
    }
    tzproto::BaseMsg out;
    out.mutable_head()->set_reqid(ReplyId(in.head().reqid()));
    out.mutable_head()->set_msgid(m_wrongMsgId ? tzproto::Msg_Response : tzproto::Msg_LbRsp);
    out.mutable_body()->set_msgdata(rsp.SerializeAsString());
    if (int kind = m_damaged.load(); kind >= 0) {
        SendFrame(conn, SimDamagedAnswer::Make(static_cast<SimDamagedAnswer::Kind>(kind),
                                               out.head().reqid(), out.head().msgid(), rsp));
        return;
    }
    SendFrame(conn, out.SerializeAsString());
}
