// The load-balancer client against the local load balancer.
#include <atomic>
#include <fstream>
#include <future>

#include "CBalanceLoad.h"
#include "CDataStartup.h"
#include "MarketFixture.h"
#include "TzCfg.h"
#include "TzGlobal.h"
#include "TzGlobalKey.h"
#include "msgid.pb.h"

namespace {
// Puts a local load balancer next to the market server of MarketFixture and points the
// configuration at it. The address ranges name their origin: 127.0.1.x comes from the
// configuration, 127.0.2.x and 127.0.3.x from an answer, so a stored key alone tells a test where
// it came from.
class BalanceLoad : public MarketFixture {
protected:
    void SetUp() override {
        MarketFixture::SetUp();
        m_balance = std::make_unique<SimBalanceServer>();
        ASSERT_TRUE(m_balance->Start(0));
        // The balancer must be running by now: its port goes into the file.
        WriteBalanceConfig();
        CBalanceLoad::Tuning t;
        t.reconnectDelayMs = 300;
        t.connectTimeoutMs = 1000;
        CBalanceLoad::SetTuning(t);
    }
    void TearDown() override {
        // Goes before the balancer, so that the client does not start reconnecting to a stopped
        // one. Some tests have destroyed the client already, so this call must also work without
        // one.
        CBalanceLoad::DestroyBalanceLoad();
        m_balance->Stop();
        MarketFixture::TearDown();
    }
    void WriteBalanceConfig() {
        std::ofstream out(m_dir + "/cfg/config.json");
        out << "{\"BL\":{\"ip\":\"127.0.0.1\",\"port\":" << m_balance->Port() << "},"
            << "\"TCP\":{\"ip\":\"127.0.1.1\",\"port\":1001},"
            << "\"Trade\":{\"ip\":\"127.0.1.2\",\"port\":1002},"
            << "\"TradeCfg\":{\"ip\":\"127.0.1.3\",\"port\":1003}}";
        // Closed before loading, or part of the text could still be in the stream's buffer.
        out.close();
        TzCfg().LoadConfigFile("config.json");
    }
    // The address stored for position i of an answer: 0 for the TCP key, 1 for the trade key,
    // otherwise the config key. The order matches the types 0, 1 and 2 that Lb asks for.
    static std::string Key(int i) {
        std::string k = i == 0   ? GlobalKeyIpAddrTcp()
                        : i == 1 ? GlobalKeyIpAddrTrade()
                                 : GlobalKeyIpAddrConfig();
        return TzGlobal::GetInstance()->GetStr(k);
    }
    static tzproto::LbReq Lb() {
        tzproto::LbReq r;
        r.add_type(0);
        r.add_type(1);
        r.add_type(2);
        return r;
    }
    // The statuses the callback was called with, and the threads it ran on.
    struct Status {
        tztesting::Recorder<std::pair<int, std::thread::id>> calls;
        StatusCallback Callback() {
            return [add = calls.Adder()](int s) { add({s, std::this_thread::get_id()}); };
        }
        size_t Count() { return calls.Count(); }
        std::pair<int, std::thread::id> Call(size_t i) { return calls.Items().at(i); }
    };
    std::unique_ptr<SimBalanceServer> m_balance;
};

// An answer replaces an address only where it holds a usable one; a missing, empty or invalid item
// leaves the configured address. Among the bad values, the first has no port, 0 is below the range
// of ports and 70000 above it. With the types reversed the expected addresses stay the same, so
// position decides, not type.
TEST_F(BalanceLoad, ConfiguredAddressesFirstThenTheAnswerByPosition) {
    struct Case {
        const char* name;
        std::vector<std::string> values;
        bool reversed;
        std::vector<std::string> expected;
    };
    std::vector<Case> cases = {
        {"normal",
         {"127.0.2.1:1", "127.0.2.2:2", "127.0.2.3:3"},
         false,
         {"127.0.2.1:1", "127.0.2.2:2", "127.0.2.3:3"}},
        {"types reversed",
         {"127.0.2.1:1", "127.0.2.2:2", "127.0.2.3:3"},
         true,
         {"127.0.2.1:1", "127.0.2.2:2", "127.0.2.3:3"}},
        {"two items",
         {"127.0.2.1:1", "127.0.2.2:2"},
         false,
         {"127.0.2.1:1", "127.0.2.2:2", "127.0.1.3:1003"}},
        {"empty value",
         {"", "127.0.2.2:2", "127.0.2.3:3"},
         false,
         {"127.0.1.1:1001", "127.0.2.2:2", "127.0.2.3:3"}},
        {"bad value",
         {"bad", "127.0.2.2:0", "host:70000"},
         false,
         {"127.0.1.1:1001", "127.0.1.2:1002", "127.0.1.3:1003"}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_balance->SetAddresses(c.values);
        m_balance->SetReversedTypes(c.reversed);
        // From the second case on, the keys held the previous answer, so the checks below also
        // show that the configured addresses are back before any request.
        CBalanceLoad* bl = CBalanceLoad::getInstance();
        EXPECT_EQ(Key(0), "127.0.1.1:1001");
        EXPECT_EQ(Key(1), "127.0.1.2:1002");
        EXPECT_EQ(Key(2), "127.0.1.3:1003");
        Status st;
        EXPECT_EQ(bl->ReqBalanceServerAddr(Lb(), st.Callback()), 1);
        ASSERT_TRUE(WaitUntil([&] { return st.Count() == 1; }));
        EXPECT_EQ(st.Call(0).first, 0);
        EXPECT_NE(st.Call(0).second, std::this_thread::get_id());
        // Read right after the callback was seen, so the client has to store the addresses before
        // it tells the status.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(Key(i), c.expected[size_t(i)]);
        CBalanceLoad::DestroyBalanceLoad();
    }
}

TEST_F(BalanceLoad, AnswerUnderAnotherIdIsIgnored) {
    m_balance->SetAddresses({"127.0.2.1:1", "127.0.2.2:2", "127.0.2.3:3"});
    m_balance->SetWrongMsgId(true);
    m_balance->SetValidAfterFault({"127.0.3.1:1", "127.0.3.2:2", "127.0.3.3:3"});
    // The address the callback sees tells which answer it came for: the valid one that follows.
    tztesting::Recorder<std::string> seen;
    CBalanceLoad::getInstance()->ReqBalanceServerAddr(
        Lb(), [add = seen.Adder()](int status) { add(std::to_string(status) + " " + Key(0)); });
    ASSERT_TRUE(seen.WaitFor(1));
    EXPECT_EQ(seen.Items(), std::vector<std::string>{"0 127.0.3.1:1"});
}

// The client must report each kind of damage as status 139, keep the configured addresses and stay
// connected.
TEST_F(BalanceLoad, DamagedAnswerIsToldOnceAndStoresNothing) {
    m_balance->SetAddresses({"127.0.2.1:1", "127.0.2.2:2", "127.0.2.3:3"});
    using Kind = SimDamagedAnswer::Kind;
    for (Kind kind :
         {Kind::CutResponse, Kind::RandomBytes, Kind::DeepGroups, Kind::ErrorWithoutCode,
          Kind::ExtensionWithoutKey, Kind::WideRequestId, Kind::UnknownMsgId}) {
        SCOPED_TRACE(SimDamagedAnswer::Name(kind));
        m_balance->SetDamagedReply(kind);
        CBalanceLoad* bl = CBalanceLoad::getInstance();
        Status bad;
        bl->ReqBalanceServerAddr(Lb(), bad.Callback());
        ASSERT_TRUE(WaitUntil([&] { return bad.Count() == 1; }));
        EXPECT_EQ(bad.Call(0).first, 139);
        EXPECT_EQ(Key(0), "127.0.1.1:1001");
        // A whole answer on the same connection is stored, and the damaged request says no more.
        uint64_t accepted = m_balance->AcceptedCount();
        m_balance->ClearDamagedReply();
        Status good;
        bl->ReqBalanceServerAddr(Lb(), good.Callback());
        ASSERT_TRUE(WaitUntil([&] { return good.Count() == 1; }));
        EXPECT_EQ(good.Call(0).first, 0);
        EXPECT_EQ(Key(0), "127.0.2.1:1");
        EXPECT_EQ(bad.Count(), 1u);
        // No further connection was accepted, so the good answer came over the one that had
        // carried the damaged answer.
        EXPECT_EQ(m_balance->AcceptedCount(), accepted);
        CBalanceLoad::DestroyBalanceLoad();
    }
}

// The request outlives failed attempts: the caller hears of the first failure, and the client asks
// again on later connections until an answer comes.
TEST_F(BalanceLoad, RefusedFirstThenAnsweredAfterReconnection) {
    m_balance->SetAddresses({"127.0.2.1:1", "127.0.2.2:2", "127.0.2.3:3"});
    m_balance->Refuse(true);
    Status st;
    CBalanceLoad::getInstance()->ReqBalanceServerAddr(Lb(), st.Callback());
    ASSERT_TRUE(WaitUntil([&] { return st.Count() == 1; }));
    EXPECT_EQ(st.Call(0).first, 10061);
    // Further failed attempts say nothing more: three that the server sees, closing each
    // connection as the request arrives.
    m_balance->CloseOnReceipt(true);
    uint64_t accepted = m_balance->AcceptedCount();
    // Comes after the two steps above: closing is already switched on and the count taken, so no
    // early connection is answered or left uncounted.
    m_balance->Refuse(false);
    ASSERT_TRUE(WaitUntil([&] { return m_balance->AcceptedCount() >= accepted + 3; }));
    m_balance->CloseOnReceipt(false);
    ASSERT_TRUE(WaitUntil([&] { return st.Count() == 2; }));
    // The second call is already the success, so the three closed connections told nothing; a told
    // failure would stand here instead.
    EXPECT_EQ(st.Call(1).first, 0);
    EXPECT_EQ(Key(0), "127.0.2.1:1");
}

TEST_F(BalanceLoad, StartUpRoadConnectsTheCentreToTheAnsweredAddress) {
    m_balance->SetAddresses(
        {"127.0.0.1:" + std::to_string(m_market->Port()), "127.0.2.2:2", "127.0.2.3:3"});
    Status st;
    CBalanceLoad::getInstance()->ReqBalanceServerAddr(Lb(), st.Callback());
    ASSERT_TRUE(WaitUntil([&] { return st.Count() == 1; }));
    CDataCenter* dc = Center();
    EXPECT_EQ(dc->GetConStatus(), 0);
    ASSERT_TRUE(m_market->WaitReceived([](auto& f) { return !f.empty(); }, kPatience));
    EXPECT_EQ(m_market->ReceivedMessages()[0].head().msgid(), tzproto::Msg_ClientInfoSetReq);
}

TEST_F(BalanceLoad, DestroyWhileSilentCallsNothingAfterwards) {
    m_balance->SetSilent(true);
    Status st;
    CBalanceLoad::getInstance()->ReqBalanceServerAddr(Lb(), st.Callback());
    // Waits for the request to arrive, so the destroy meets a client that is waiting for its
    // answer.
    ASSERT_TRUE(m_balance->WaitReceived([](auto& f) { return !f.empty(); }, kPatience));
    auto start = std::chrono::steady_clock::now();
    CBalanceLoad::DestroyBalanceLoad();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);  // no waiting for the answer
    m_balance->Stop();
    EXPECT_EQ(st.Count(), 0u);  // the client and its thread are gone: nothing can come later
}

// A failure is told on the link's thread just before it waits out the delay before its next
// attempt; a destroy that comes at that moment must still end the wait at once, every time. The
// balancer closes each connection as the request arrives, so each round's request meets a failure
// whenever it is made.
TEST_F(BalanceLoad, DestroyRightAfterAFailureEndsTheLongWait) {
    CBalanceLoad::Tuning t;
    // The delay is an hour and the limit below ten minutes: a missed wake-up fails the test, while
    // a slow machine does not.
    t.reconnectDelayMs = 3600 * 1000;
    t.connectTimeoutMs = 1000;
    CBalanceLoad::SetTuning(t);
    m_balance->CloseOnReceipt(true);
    // Repeated because the moment between the told failure and the start of the wait is short, and
    // one round may miss it.
    for (int round = 0; round < 20; ++round) {
        auto told = std::make_shared<std::promise<int>>();
        CBalanceLoad::getInstance()->ReqBalanceServerAddr(Lb(), [told](int s) {
            told->set_value(s);  // told once per loss: a second call would throw
        });
        auto status = told->get_future();
        ASSERT_EQ(status.wait_for(kPatience), std::future_status::ready) << round;
        EXPECT_NE(status.get(), 0) << round;
        auto start = std::chrono::steady_clock::now();
        CBalanceLoad::DestroyBalanceLoad();
        EXPECT_LT(std::chrono::steady_clock::now() - start, 600s) << round;
    }
}

// The start-up steps in turn: the configured market-data address is wrong, only the load
// balancer's answer finds the server.
TEST_F(BalanceLoad, StartUpHelperConfiguresAddressesAndLogsIn) {
    m_balance->SetAddresses(
        {"127.0.0.1:" + std::to_string(m_market->Port()), "127.0.3.2:2", "127.0.3.3:3"});
    std::string error;
    ASSERT_TRUE(CDataStartup::LoadConfigFolder(m_dir + "/cfg/", &error)) << error;
    ASSERT_TRUE(CDataStartup::RequestServerAddresses(int(kPatience.count())));
    EXPECT_EQ(Key(1), "127.0.3.2:2");

    struct Case {
        const char* name;
        SimMarketServer::LoginMode mode;
        bool ok;
        const char* error;
    } cases[] = {
        {"accepted", SimMarketServer::LoginMode::Accept, true, ""},
        {"refused", SimMarketServer::LoginMode::Refuse, false,
         "login refused (7): 用户名或密码错误"},
        {"another answer", SimMarketServer::LoginMode::WrongMsgId, false, "error 139: 数据错误"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_market->SetLoginMode(c.mode);
        CDataStartup::Login login = CDataStartup::LoginUser("guest", "pw", int(kPatience.count()));
        EXPECT_EQ(login.ok, c.ok);
        // rfind from 0 finds a match only at the start, so this compares the beginning and allows
        // further text.
        EXPECT_EQ(login.error.rfind(c.error, 0), 0u) << login.error;
        EXPECT_EQ(login.token.empty(), !c.ok);
    }
}

TEST_F(BalanceLoad, StartUpHelperTellsMissingFolderSilentBalancerAndRefusedServer) {
    std::string error;
    EXPECT_FALSE(CDataStartup::LoadConfigFolder(m_dir + "/nosuch/cfg", &error));
    // The folder was given without a closing slash, so the message also shows that one is put in
    // before the file name.
    EXPECT_EQ(error, "cannot read " + m_dir + "/nosuch/cfg/config.json");

    ASSERT_TRUE(CDataStartup::LoadConfigFolder(m_dir + "/cfg", &error)) << error;
    m_balance->SetSilent(true);
    // The silent balancer uses up the limit; the call gives up and the configured addresses stay.
    EXPECT_FALSE(CDataStartup::RequestServerAddresses(300));
    EXPECT_EQ(Key(1), "127.0.1.2:1002");
    // The configured market-data address refuses: told at its first attempt, not at the limit.
    auto start = std::chrono::steady_clock::now();
    CDataStartup::Login login = CDataStartup::LoginUser("guest", "pw", int(kPatience.count()));
    EXPECT_FALSE(login.ok);
    EXPECT_EQ(login.error, "cannot connect to the market-data server (status 10061)");
    // kPatience is also the limit given to LoginUser, so finishing sooner shows that the refusal
    // itself ended the wait.
    EXPECT_LT(std::chrono::steady_clock::now() - start, kPatience);
}
}  // namespace
