// mdprobe against the local service's market-data server on a free loopback port, with the shipped
// configuration pointed at it: what it prints of each kind of block.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ProbeRun.h"
#include "SimMarketModel.h"
#include "SimMarketServer.h"

namespace {

using probetesting::ReadAll;
using probetesting::Replace;

// The printed line of a service, "" when there is none.
std::string LineOf(const std::string& out, const std::string& service) {
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.find("\"service\":\"" + service + "\"") != std::string::npos) return line;
    return std::string();
}

// 10:30 China time on Monday 2026-12-28, inside the gold exchange's morning session.
constexpr int64_t kMoment = 1798425000;

class MdProbeTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/mdprobe-test-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_root = tmpl;
        SimMarketModel::Options options;
        options.historyDays = 1;
        // One moment for the probe's answers and the test's own reading of the model: the deals
        // of a moving clock would differ between the two.
        options.clock = [] { return kMoment; };
        m_model = std::make_shared<SimMarketModel>(options);
        m_market = std::make_unique<SimMarketServer>(m_model);
        m_market->SetPushRate(0);  // first answers only
        ASSERT_TRUE(m_market->Start(0));
        std::filesystem::copy(TZ_SHIPPED_CFG, m_root + "/cfg",
                              std::filesystem::copy_options::recursive);
        std::string config = ReadAll(m_root + "/cfg/config.json");
        // No load balancer: the configured address stays.
        Replace(config, "17000", "1");
        Replace(config, "17001", std::to_string(m_market->Port()));
        std::ofstream(m_root + "/cfg/config.json", std::ios::binary) << config;
    }
    void TearDown() override {
        m_market.reset();
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }

    // Runs the probe; its standard output, or "" when it did not end with status 0.
    std::string Probe(const std::vector<std::string>& extra) {
        std::vector<std::string> args = {MDPROBE, "--cfg", m_root + "/cfg"};
        args.insert(args.end(), extra.begin(), extra.end());
        const probetesting::ProbeRun r = probetesting::RunProbe(args, m_root);
        EXPECT_TRUE(r.exited && r.status == 0) << r.err;
        return r.exited && r.status == 0 ? r.out : std::string();
    }

    std::string m_root;
    std::shared_ptr<SimMarketModel> m_model;
    std::unique_ptr<SimMarketServer> m_market;
};

// The status block prints its own field, not the whole object again; a tick list prints how many
// deals came and the newest of them with its time, as the model holds it.
TEST_F(MdProbeTest, EachBlockPrintsItsFieldsAndAListItsSizeAndNewestRecord) {
    const std::string obj = "Au(T+D).SGE";
    const std::string out = Probe({"--quote", obj, "--service", "ServiceInstStatus,ServiceTick",
                                   "--count", "2", "--seconds", "20"});
    const std::string status = LineOf(out, "ServiceInstStatus");
    ASSERT_FALSE(status.empty()) << out;
    EXPECT_NE(
        status.find("\"object\":\"Au(T+D).SGE\",\"fields\":{\"StatusType\":\"TypeInst_Trade_"),
        std::string::npos)
        << status;

    tzproto::QuoteTick ticks;
    ASSERT_TRUE(m_model->FillTicks(obj, -1, 30, &ticks, kMoment));
    const int n = ticks.time_size();
    const std::string tick = LineOf(out, "ServiceTick");
    ASSERT_FALSE(tick.empty()) << out;
    EXPECT_NE(tick.find("\"fields\":{\"records\":" + std::to_string(n)), std::string::npos) << tick;
    if (n > 0) {
        char last[96];
        std::snprintf(last, sizeof last, "\"last\":{\"ID\":%llu,\"Time\":%lld,",
                      static_cast<unsigned long long>(ticks.id(n - 1)),
                      static_cast<long long>(ticks.time(n - 1)));
        EXPECT_NE(tick.find(last), std::string::npos) << tick << "\n" << last;
    }
}

}  // namespace
