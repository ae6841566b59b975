// A test folder that is the program's base directory, with the local service's market-data
// server (the gold market, one day of history) on loopback: config.json and the terminal's
// market address name it. The data centre is destroyed and the server stopped in TearDown.
#pragma once

#include <memory>
#include <string>

#include "CDataCenter.h"
#include "LoginTestFolder.h"
#include "SimMarketModel.h"
#include "SimMarketServer.h"
#include "TzCfg.h"
#include "TzGlobal.h"
#include "TzGlobalKey.h"

class MarketServiceFolder : public LoginTestFolder {
protected:
    void SetUp() override {
        LoginTestFolder::SetUp();
        SimMarketModel::Options opt;
        opt.markets = {"SGE"};
        opt.historyDays = 1;
        m_market = std::make_unique<SimMarketServer>(std::make_shared<SimMarketModel>(opt));
        ASSERT_TRUE(m_market->Start(0));
        WriteFile(Root() + "cfg/config.json", "{\"TCP\":{\"ip\":\"127.0.0.1\",\"port\":" +
                                                  std::to_string(m_market->Port()) + "}}");
        UseAsCfgBase();
        TzCfg().LoadConfigFile("config.json");
        TzGlobal::GetInstance()->Set(GlobalKeyIpAddrTcp(),
                                     "127.0.0.1:" + std::to_string(m_market->Port()), false);
    }
    void TearDown() override {
        CDataCenter::DestroyDataCenter();
        if (m_market) m_market->Stop();
        LoginTestFolder::TearDown();
    }

    std::unique_ptr<SimMarketServer> m_market;
};
