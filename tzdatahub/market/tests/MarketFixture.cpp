/*
 * Runs each market test against a market server inside the test process, with its own temporary
 * folder for the configuration. SetUp starts the server first, because the configuration needs its
 * port; a test may then change m_tuning or write the configuration again before Center() brings up
 * the data centre. Answers come back through Recorder callbacks, which store them for the test
 * thread to wait on. TearDown goes the other way round: centre, servers, folder.
 */
#include "MarketFixture.h"

#include <cstdlib>
#include <fstream>
#include <unistd.h>

#include "TzCfg.h"
#include "TzGlobal.h"
#include "TzGlobalKey.h"
#include "msgid.pb.h"

// hook refers to the function object that m_hook owns, so m_hook must stay declared before hook:
// members are initialised in order of declaration.
Recorder::Recorder() : m_hook(std::make_shared<Hook>()), hook(*m_hook) {}

// The lambda captures the adder and the shared hook but not this, so a late answer can still be
// recorded after the Recorder is gone.
DataCallback Recorder::Callback() {
    auto add = m_calls.Adder();
    auto hookOf = m_hook;
    return [add, hookOf](int reqId, const MarketAnswerPtr& answer) {
        // An unset hook is skipped, since calling an empty std::function throws. The hook ends
        // before add, so once WaitFor(1) returns, the hook of that first call has finished.
        if (*hookOf) (*hookOf)(reqId, answer);
        Call c;
        c.thread = std::this_thread::get_id();
        c.reqId = reqId;
        c.msgId = answer->MsgId();
        c.errorCode = answer->HasError() ? answer->Error().code() : 0;
        c.answer = answer;
        if (const auto* rsp = answer->Body<tzproto::Response>()) c.rsp = *rsp;
        add(std::move(c));
    };
}

void MarketFixture::SetUp() {
    char tmpl[] = "/tmp/tzmarket-XXXXXX";
    // mkdtemp replaces the X characters in place, which is why tmpl is a writable array.
    m_dir = ::mkdtemp(tmpl);
    SimMarketModel::Options opt;
    opt.markets = {"SGE", "SHFE"};
    opt.historyDays = 3;
    opt.clock = SimMarketModel::TradingHoursClock();  // deals at any hour the tests run
    m_model = std::make_shared<SimMarketModel>(opt);
    m_market = std::make_unique<SimMarketServer>(m_model);
    ASSERT_TRUE(m_market->Start(0));
    m_tuning.reconnectDelayMs = 300;
    m_tuning.connectTimeoutMs = 1000;
    // One-shot expiries stay long, so that a slow answer on a loaded machine is never taken for a
    // lost one; the tests of the expiry shorten them themselves.
    m_tuning.indicatorExpiryMs = 60000;
    m_tuning.loginExpiryMs = 60000;
    m_tuning.resetSettleMs = 100;
    m_tuning.dumpFolder = m_dir + "/dump";
    // No indicator service runs yet; a test that wants one starts it and calls WriteConfig again
    // with its port, before Center().
    WriteConfig(0);
}

void MarketFixture::TearDown() {
    // The centre goes first, while the servers it is connected to still exist. m_indicators stays
    // null in tests that start no indicator service.
    CDataCenter::DestroyDataCenter();
    if (m_indicators) m_indicators->Stop();
    m_market->Stop();
    std::string cmd = "rm -rf '" + m_dir + "'";
    if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << "cannot remove " << m_dir;
}

void MarketFixture::WriteConfig(int zmqPort) {
    std::string cfg = m_dir + "/cfg";
    ::mkdir(cfg.c_str(), 0700);
    // Opening truncates the file, so a second call in the same test replaces the first
    // configuration.
    std::ofstream out(cfg + "/config.json");
    out << "{\"ZMQ\":{\"ip\":\"127.0.0.1\",\"port\":" << zmqPort << "},"
        << "\"BL\":{\"ip\":\"127.0.0.1\",\"port\":1},"
        << "\"TCP\":{\"ip\":\"127.0.0.1\",\"port\":" << m_market->Port() << "},"
        << "\"Trade\":{\"ip\":\"127.0.0.1\",\"port\":17003},"
        << "\"TradeCfg\":{\"ip\":\"127.0.0.1\",\"port\":17004}}";
    // Closing flushes the text to disk; the load below would otherwise find a file that is empty
    // or cut short.
    out.close();
    TzCfg::SetBaseDirectory(m_dir);
    TzCfg().LoadConfigFile("config.json");
    TzGlobal::GetInstance()->Set(GlobalKeyIpAddrTcp(),
                                 "127.0.0.1:" + std::to_string(m_market->Port()), false);
}

CDataCenter* MarketFixture::Center() {
    // The tuning must be set before getInstance, which may create the centre. Settle and
    // WaitStatus come through here too, so they can also be what starts it.
    CDataCenter::SetTuning(m_tuning);
    return CDataCenter::getInstance();
}

tzproto::Request MarketFixture::Req(tzproto::ServiceType service,
                                    const std::vector<std::string>& objs, tzproto::SubType sub) {
    tzproto::Request r;
    r.set_service(service);
    r.set_sub(sub);
    for (auto& o : objs) r.add_objs(o);
    return r;
}

std::vector<tzproto::BaseMsg> MarketFixture::Received(int msgId) {
    std::vector<tzproto::BaseMsg> out;
    for (auto& m : m_market->ReceivedMessages())
        if (m.head().msgid() == msgId) out.push_back(m);
    return out;
}

std::vector<tzproto::BaseMsg> MarketFixture::Requests(tzproto::SubType sub) {
    std::vector<tzproto::BaseMsg> out;
    for (auto& m : Received(tzproto::Msg_Request)) {
        tzproto::Request r;
        // A partial parse lets a request that lacks a required field still be compared by its sub.
        r.ParsePartialFromString(m.body().msgdata());
        if (r.sub() == sub) out.push_back(m);
    }
    return out;
}

bool MarketFixture::Settle() {
    Recorder answer;
    tzproto::UserLoginReq login;
    login.set_userid("settle");
    // -1 means the login was not sent, so there is no answer to wait for.
    if (Center()->ReqUserLogin(login, answer.Callback()) == -1) return false;
    return answer.WaitFor(1);
}

bool MarketFixture::WaitStatus(int status, std::chrono::milliseconds timeout) {
    return WaitUntil([&] { return Center()->GetConStatus() == status; }, timeout);
}

// ZeroMQ hands messages between its own threads through lock-free queues that ThreadSanitizer
// cannot see into (the library is not instrumented); its reports from inside it are not ours.
extern "C" const char* __tsan_default_suppressions() {
    // ThreadSanitizer finds this function by its exact C name; the entry mutes race reports whose
    // stack passes through libzmq.so.
    return "race:libzmq.so\n";
}
