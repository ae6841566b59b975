// The UI data store's neighbours from the local service, in-process on loopback: its market-data
// server (the gold market, one day of history) and its configuration server (judging at m_last
// against a close of 550), a config.json naming them in a folder of the test's own that is the
// program's base directory, a logged-in user and the dispatcher running. The store is left to
// the test to start; TearDown stops it and everything else and removes the folder.
#pragma once

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <tztesting/UiTestApp.h>

#include "CDataStorage.h"
#include "CMsgDipatch.h"
#include "SimMarketModel.h"
#include "SimMarketServer.h"
#include "TzCfg.h"
#include "TzGlobal.h"
#include "TzGlobalKey.h"
#include "market/CDataCenter.h"
#include "trade/CTradeCfgApi.h"
#include "trade/SimConfigServer.h"

class StoreServiceFixture : public tztesting::UiTest {
protected:
    // Starts both servers and points the program at them for this user.
    void StartService(const std::string& userId, const std::string& token) {
        char tmpl[] = "/tmp/tzui-store-e2e-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_root = std::string(tmpl) + "/";
        std::filesystem::create_directories(m_root + "cfg");

        SimMarketModel::Options options;
        options.markets = {"SGE"};
        options.historyDays = 1;
        m_model = std::make_shared<SimMarketModel>(options);
        m_market = std::make_unique<SimMarketServer>(m_model);
        ASSERT_TRUE(m_market->Start(0));
        StartConfig();

        std::ofstream(m_root + "cfg/config.json")
            << "{\"TCP\":{\"ip\":\"127.0.0.1\",\"port\":" << m_market->Port() << "},"
            << "\"TradeCfg\":{\"ip\":\"127.0.0.1\",\"port\":1,\"delay\":5000},"
            << R"("markets":{"market":[{"id":"SGE","name":"上金所","bShow":true,"bNeedReq":true}]}})";
        TzCfg::SetBaseDirectory(m_root);
        TzCfg cfg;
        ASSERT_TRUE(cfg.LoadConfigFile("config.json"));
        TUserInfo user;
        cfg.GetUserInfo(user);
        user.id = userId;
        user.token = token;
        user.isTourist = false;
        cfg.SetUserInfo(user);
        TzGlobal::GetInstance()->Set(GlobalKeyIpAddrTcp(),
                                     "127.0.0.1:" + std::to_string(m_market->Port()), false);
        PointConfigClient();

        ASSERT_TRUE(CMsgDipatch::GetInstance()->Init());
        CDataStorage::GetInstance()->SetSources(nullptr, nullptr);
    }
    void TearDown() override {
        CDataStorage::GetInstance()->Exit();
        CTradeCfgApi::DestoryInstance();
        CDataCenter::DestroyDataCenter();
        CMsgDipatch::GetInstance()->UnInit();
        m_config.reset();
        m_market.reset();
        TzCfg::SetBaseDirectory("");
        if (!m_root.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(m_root, ec);
        }
        tztesting::UiTest::TearDown();
    }
    // A configuration server on the same market, over the folder's data/ (kept across restarts).
    void StartConfig() {
        m_config = std::make_unique<SimConfigServer>(m_model);
        std::string error;
        ASSERT_TRUE(m_config->Open(m_root + "data", &error)) << error;
        m_config->SetPrices([this](const std::string&) { return m_last.load(); },
                            [](const std::string&) { return 550.0; });
        ASSERT_TRUE(m_config->Start(0));
    }
    void PointConfigClient() {
        TzGlobal::GetInstance()->Set(GlobalKeyIpAddrConfig(),
                                     "127.0.0.1:" + std::to_string(m_config->Port()), false);
    }

    std::atomic<double> m_last{560.0};  // the configuration server's last price of every contract
    std::string m_root;
    std::shared_ptr<SimMarketModel> m_model;
    std::unique_ptr<SimMarketServer> m_market;
    std::unique_ptr<SimConfigServer> m_config;
};
