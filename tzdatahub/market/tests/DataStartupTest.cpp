// The start-up steps against the local load balancer and market-data server.
#include <fstream>

#include "CBalanceLoad.h"
#include "CDataStartup.h"
#include "MarketFixture.h"
#include "TzGlobal.h"
#include "TzGlobalKey.h"

namespace {
// Walks start-up in order against simulated servers on the loopback address: load the
// configuration folder, ask the load balancer for addresses, then log in to the market-data
// server. The configuration file and the balancer hold different addresses, so the trade address
// left in TzGlobal shows which source was used last. The login needs the balancer's answer too,
// because the configured market-data port is 1 and not the simulated server's.
class DataStartup : public MarketFixture {
protected:
    void SetUp() override {
        MarketFixture::SetUp();
        m_balance = std::make_unique<SimBalanceServer>();
        ASSERT_TRUE(m_balance->Start(0));
        // The configured market-data address is wrong: only the load balancer's answer finds the
        // server.
        std::ofstream(m_dir + "/cfg/config.json")
            << "{\"BL\":{\"ip\":\"127.0.0.1\",\"port\":" << m_balance->Port() << "},"
            << "\"TCP\":{\"ip\":\"127.0.0.1\",\"port\":1},"
            << "\"Trade\":{\"ip\":\"127.0.2.2\",\"port\":2},"
            << "\"TradeCfg\":{\"ip\":\"127.0.2.3\",\"port\":3}}";
        m_balance->SetAddresses(
            {"127.0.0.1:" + std::to_string(m_market->Port()), "127.0.3.2:2", "127.0.3.3:3"});
        // TzGlobal is a singleton that outlives one test, so a market-data address stored earlier
        // is emptied before the steps run.
        TzGlobal::GetInstance()->Set(GlobalKeyIpAddrTcp(), "", false);
    }
    void TearDown() override {
        // The balancer's client goes before the server it talks to is stopped, and the base
        // fixture is taken down last.
        CBalanceLoad::DestroyBalanceLoad();
        m_balance->Stop();
        MarketFixture::TearDown();
    }
    std::unique_ptr<SimBalanceServer> m_balance;
};
}  // namespace

TEST_F(DataStartup, ConfigurationAddressesAndLoginInTurn) {
    std::string error;
    ASSERT_TRUE(CDataStartup::LoadConfigFolder(m_dir + "/cfg/", &error)) << error;
    ASSERT_TRUE(CDataStartup::RequestServerAddresses(int(kPatience.count())));
    EXPECT_EQ(TzGlobal::GetInstance()->GetStr(GlobalKeyIpAddrTrade()), "127.0.3.2:2");

    struct Case {
        const char* name;
        SimMarketServer::LoginMode mode;
        bool ok;
        const char* error;
    } cases[] = {
        {"accepted", SimMarketServer::LoginMode::Accept, true, ""},
        {"refused", SimMarketServer::LoginMode::Refuse, false,
         "login refused (7): 用户名或密码错误"},
        {"another answer", SimMarketServer::LoginMode::WrongMsgId, false, "unexpected answer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_market->SetLoginMode(c.mode);
        CDataStartup::Login login = CDataStartup::LoginUser("guest", "pw", int(kPatience.count()));
        EXPECT_EQ(login.ok, c.ok);
        // rfind from position 0 can only match at the start, so this is a prefix test. The empty
        // text of the accepted case matches anything, which leaves that case to ok and the token.
        EXPECT_EQ(login.error.rfind(c.error, 0), 0u) << login.error;
        EXPECT_EQ(login.token.empty(), !c.ok);
    }
}

TEST_F(DataStartup, MissingFolderSilentBalancerAndRefusedServerAreTold) {
    std::string error;
    EXPECT_FALSE(CDataStartup::LoadConfigFolder(m_dir + "/nosuch/cfg", &error));
    EXPECT_EQ(error, "cannot read " + m_dir + "/nosuch/cfg/config.json");

    ASSERT_TRUE(CDataStartup::LoadConfigFolder(m_dir + "/cfg", &error)) << error;
    m_balance->SetSilent(true);
    // A silent balancer uses up the short limit, and the addresses loaded from the file stay in
    // force.
    EXPECT_FALSE(CDataStartup::RequestServerAddresses(300));
    EXPECT_EQ(TzGlobal::GetInstance()->GetStr(GlobalKeyIpAddrTrade()), "127.0.2.2:2");
    // The configured market-data address refuses: told at its first attempt, not at the limit.
    auto start = std::chrono::steady_clock::now();
    CDataStartup::Login login = CDataStartup::LoginUser("guest", "pw", int(kPatience.count()));
    EXPECT_FALSE(login.ok);
    EXPECT_EQ(login.error, "cannot connect to the market-data server (status 10061)");
    EXPECT_LT(std::chrono::steady_clock::now() - start, kPatience);
}
