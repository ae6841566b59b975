// tradeprobe against the local service's market-data, key and trade servers on free loopback
// ports, with the shipped configuration pointed at them: what it prints and how it ends when the
// trade server refuses an order in the reply's head alone, and when it answers an order under the
// cancel's message id.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "ProbeRun.h"
#include "SimMarketModel.h"
#include "SimMarketServer.h"
#include "msgid.pb.h"
#include "trade/SimKeyService.h"
#include "trade/SimKeyStore.h"
#include "trade/SimTradeServer.h"

namespace {

constexpr const char* kAccount = "8800007777";
constexpr const char* kPassword = "pw-777777";

using probetesting::ProbeRun;
using probetesting::ReadAll;
using probetesting::Replace;

}  // namespace

class TradeProbeTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/tradeprobe-test-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_root = tmpl;
        SimMarketModel::Options options;
        options.historyDays = 1;
        m_model = std::make_shared<SimMarketModel>(options);
        m_market = std::make_unique<SimMarketServer>(m_model);
        ASSERT_TRUE(m_market->Start(0));
        m_keys = std::make_shared<SimKeyStore>();
        m_keyService = std::make_unique<SimKeyService>(m_keys);
        ASSERT_TRUE(m_keyService->Start(0));
        m_trade = std::make_unique<SimTradeServer>(m_keys, m_model);
        m_trade->AddAccount(kAccount, kPassword);
        ASSERT_TRUE(m_trade->Start(0));

        std::filesystem::copy(TZ_SHIPPED_CFG, m_root + "/cfg",
                              std::filesystem::copy_options::recursive);
        std::string config = ReadAll(m_root + "/cfg/config.json");
        // No load balancer: the configured addresses stay.
        Replace(config, "17000", "1");
        Replace(config, "17001", std::to_string(m_market->Port()));
        Replace(config, "17003", std::to_string(m_trade->Port()));
        Replace(config, "17005", std::to_string(m_keyService->Port()));
        std::ofstream(m_root + "/cfg/config.json", std::ios::binary) << config;
    }
    void TearDown() override {
        m_trade.reset();
        m_keyService.reset();
        m_market.reset();
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }

    ProbeRun Probe(const std::vector<std::string>& extra) {
        std::vector<std::string> args = {TRADEPROBE, "--cfg",      m_root + "/cfg", "--account",
                                         kAccount,   "--password", kPassword};
        args.insert(args.end(), extra.begin(), extra.end());
        return probetesting::RunProbe(args, m_root);
    }

    std::string m_root;
    std::shared_ptr<SimMarketModel> m_model;
    std::unique_ptr<SimMarketServer> m_market;
    std::shared_ptr<SimKeyStore> m_keys;
    std::unique_ptr<SimKeyService> m_keyService;
    std::unique_ptr<SimTradeServer> m_trade;
};

TEST_F(TradeProbeTest, ARefusalOfTheHeadAlonePrintsTheServersTextAndFails) {
    const ProbeRun r = Probe({"--order", "Au(T+D).SGE", "b", "open", "460.005", "1"});
    ASSERT_TRUE(r.exited) << "signal " << r.status << "\n" << r.err;
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.out.find("\"step\":\"order\",\"msgId\":108"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("refused (3003): 委托价格不是最小变动价位 0.01 的整数倍: 460.005"),
              std::string::npos)
        << r.err;
}

TEST_F(TradeProbeTest, AnOrderAnsweredUnderTheCancelsIdIsNoSuccess) {
    m_trade->Faults().SetForm(tzproto::Msg_ReqOrder, SimFaults::Form::OtherMessageId);
    const ProbeRun r = Probe({"--order", "Au(T+D).SGE", "b", "open", "600", "1"});
    ASSERT_TRUE(r.exited) << "signal " << r.status << "\n" << r.err;
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.err.find("reply under message 110, expected 108; outcome unknown"),
              std::string::npos)
        << r.err;
    // An accepted order without its number is not known to be placed either.
    m_trade->Faults().SetForm(tzproto::Msg_ReqOrder, SimFaults::Form::ZeroNumbers);
    const ProbeRun zero = Probe({"--order", "Au(T+D).SGE", "b", "open", "600", "1"});
    ASSERT_TRUE(zero.exited) << zero.err;
    EXPECT_EQ(zero.status, 1);
    EXPECT_NE(zero.err.find("without an order number; outcome unknown"), std::string::npos)
        << zero.err;
}

// The trade side reckons a lot as the market data's contract size: one lot of Au(T+N1) is
// 1000 g, so its margin is a tenth of 1000 times the price.
TEST_F(TradeProbeTest, ALotIsTheContractSizeTheMarketDataGives) {
    const double last = m_model->LastPrice("Au(T+N1).SGE");
    ASSERT_GT(last, 0);
    // The market holds still at that price, so the order a yuan above it trades at once however
    // long the probe takes to start.
    m_trade->SetPrices([last](const std::string&) { return last; });
    char price[32];
    std::snprintf(price, sizeof price, "%.2f", last + 1);
    const ProbeRun r =
        Probe({"--order", "Au(T+N1).SGE", "b", "open", price, "1", "--query", "funds"});
    ASSERT_TRUE(r.exited) << "signal " << r.status << "\n" << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    const size_t at = r.out.find("\"PosiMargin\":");
    ASSERT_NE(at, std::string::npos) << r.out;
    const double margin = std::atof(r.out.c_str() + at + 13);
    EXPECT_GT(margin, 0.1 * 1000 * (last - 5)) << r.out;
    EXPECT_LT(margin, 0.1 * 1000 * (last + 5)) << r.out;
}
