#include <gtest/gtest.h>

#include "CLog.h"
#include "TzCfg.h"
#include "TzGlobal.h"
#include "TzGlobalKey.h"

// The cfg folder copied beside the test program, read in start-up order.
TEST(ShippedCfg, LoadsInStartUpOrder) {
    TzCfg cfg;
    ASSERT_TRUE(cfg.LoadConfigFile("config.json"));
    // layout.json, the other files and the button colours come next.
    TzGlobal::GetInstance()->LoadGlobalFile();
    ASSERT_TRUE(tz_log::CLog::GetInstance().Init());

    EXPECT_EQ(cfg.GetBLIP(), "127.0.0.1");
    EXPECT_EQ(cfg.GetBLPort(), 17000);
    EXPECT_EQ(cfg.GetTcpPort(), 17001);
    EXPECT_EQ(cfg.GetZmqPort(), 17002);
    EXPECT_EQ(cfg.GetTradePort(), 17003);
    EXPECT_EQ(cfg.GetTradeCfgPort(), 17004);
    EXPECT_EQ(cfg.GetKeyUrl().rfind("http://127.0.0.1:17005/", 0), 0u);
    std::vector<TMarketsInfo> markets;
    ASSERT_TRUE(cfg.GetShowMarkets(markets));
    ASSERT_FALSE(markets.empty());
    EXPECT_EQ(markets[0].id, "SGE");
    std::vector<TTradePriceInfo> prices;
    EXPECT_TRUE(cfg.GetTradPriceInfo(prices));
    ShortKeyInfo sk;
    cfg.GetShortKeyInfo(sk);
    EXPECT_FALSE(sk.cfgpath.empty());
    TUserInfo u;
    cfg.GetUserInfo(u);
    EXPECT_TRUE(u.isTourist);
    TProxyInfo p;
    cfg.GetProxyInfo(p);
    EXPECT_EQ(p.ip, "127.0.0.1");

    EXPECT_EQ(TzGlobal::GetInstance()->GetStr(GlobalKeyQuoteCurObjID()), "Au(T+D).SGE");
    bool online = true;
    EXPECT_TRUE(TzGlobal::GetInstance()->GetBool("IsUrlOnLineEnviroment", online));
    EXPECT_FALSE(online);
    tz_log::CLog::GetInstance().OutputA(tz_log::info, "tzui", "shipped configuration loaded");
    tz_log::CLog::GetInstance().UnInit();
}
