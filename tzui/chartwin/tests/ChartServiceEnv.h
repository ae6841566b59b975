// The local service for the chart windows' end-to-end tests: its market-data server of the gold
// exchange on loopback (and its indicator server, where the test asks for one), a temporary base
// folder whose cfg/config.json names their ports, and the market address the data centre connects
// to; and the fixture the tests derive from.
//
// Threads: the servers run their own threads; Start and Stop run on the test's thread.
// Ownership: the environment owns the servers and the folder; Stop destroys the data centre before
// it stops the servers, and removes the folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include <sys/stat.h>

#include <tztesting/UiTestApp.h>

#include "ChartWndSupport.h"

#include "CDataCenter.h"
#include "ChartFixture.h"
#include "SimIndicatorServer.h"
#include "SimMarketModel.h"
#include "SimMarketServer.h"
#include "TzCfg.h"
#include "TzGlobal.h"
#include "TzGlobalKey.h"

namespace charttest {

class ChartServiceEnv {
public:
    // historyDays: the days of minutes the model keeps; folder: the mkdtemp template of the base
    // folder; clock: the market's time (empty: the wall clock). Call under
    // ASSERT_NO_FATAL_FAILURE.
    void Start(int historyDays, bool withIndicators, std::string folder,
               std::function<int64_t()> clock = {}) {
        dir = ::mkdtemp(folder.data());
        SimMarketModel::Options opt;
        opt.markets = {"SGE"};
        opt.historyDays = historyDays;
        opt.clock = std::move(clock);
        model = std::make_shared<SimMarketModel>(opt);
        market = std::make_unique<SimMarketServer>(model);
        ASSERT_TRUE(market->Start(0));
        std::string config = "{";
        if (withIndicators) {
            indicators = std::make_unique<SimIndicatorServer>();
            ASSERT_TRUE(indicators->Start(0));
            config +=
                "\"ZMQ\":{\"ip\":\"127.0.0.1\",\"port\":" + std::to_string(indicators->Port()) +
                "},";
        }
        config += "\"TCP\":{\"ip\":\"127.0.0.1\",\"port\":" + std::to_string(market->Port()) + "}}";
        ::mkdir((dir + "/cfg").c_str(), 0700);
        std::ofstream(dir + "/cfg/config.json") << config;
        TzCfg::SetBaseDirectory(dir);
        TzCfg().LoadConfigFile("config.json");
        TzGlobal::GetInstance()->Set(GlobalKeyIpAddrTcp(),
                                     "127.0.0.1:" + std::to_string(market->Port()), false);
    }

    void Stop() {
        CDataCenter::DestroyDataCenter();
        if (indicators) indicators->Stop();
        if (market) market->Stop();
        TzCfg::SetBaseDirectory("");
        if (dir.empty()) return;
        std::string cmd = "rm -rf '" + dir + "'";
        if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << "cannot remove " << dir;
    }

    std::string dir;
    std::shared_ptr<SimMarketModel> model;
    std::unique_ptr<SimMarketServer> market;
    std::unique_ptr<SimIndicatorServer> indicators;
};

// A chart window's test against the local service: the test's SetUp starts m_env after this
// SetUp; its TearDown closes its windows before this TearDown stops the service.
class ChartServiceTest : public ChartWndTest {
protected:
    void TearDown() override {
        m_env.Stop();
        ChartWndTest::TearDown();
    }

    ChartServiceEnv m_env;
};

}  // namespace charttest
