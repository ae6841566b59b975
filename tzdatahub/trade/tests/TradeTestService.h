/*
 * Runs a trade server, a config server and a key service for each test and steers the client to
 * them through the global address keys. SetUp writes and loads the config first, then starts the
 * servers, and stores their addresses last, since the ports are known only after Start. The key
 * service and the trade server share one key store, and the trade and config servers draw on one
 * market model and one locked price map. Replies records answers with their threads, Ask builds on
 * it for a single request, and LogInWithKey uses Ask to open a session.
 */
#pragma once

// The trade side of the local service in-process on free loopback ports, with a temporary
// program folder whose cfg/config.json holds reply time-outs short enough for the failure
// cases yet far above what a loaded machine needs for a loopback answer, and the helpers the trade
// client tests share.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <tztesting/Recorder.h>
#include <tztesting/Wait.h>

#include "SimMarketModel.h"
#include "TzCfg.h"
#include "TzGlobal.h"
#include "TzGlobalKey.h"
#include "trade/MsgCallback.h"
#include "trade/CTradeApi.h"
#include "trade/SimConfigServer.h"
#include "trade/SimKeyService.h"
#include "trade/SimKeyStore.h"
#include "trade/SimTradeServer.h"

// Collects the answers of requests, from whichever thread delivers them.
class Replies {
public:
    // The lambda captures an adder taken from the recorder instead of this object, and notes the
    // thread it runs on so that tests can check where answers are delivered.
    MsgCallback Callback() {
        auto add = m_got.Adder();
        return [add](std::shared_ptr<tzproto::BaseMsg> msg) {
            add({std::move(msg), std::this_thread::get_id()});
        };
    }
    bool WaitFor(size_t n, std::chrono::milliseconds timeout = tztesting::kPatience) {
        return m_got.WaitFor(n, timeout);
    }
    std::vector<std::shared_ptr<tzproto::BaseMsg>> Got() {
        std::vector<std::shared_ptr<tzproto::BaseMsg>> out;
        for (auto& r : m_got.Items()) out.push_back(r.msg);
        return out;
    }
    size_t Count() { return m_got.Count(); }
    // Entry i belongs to message i of Got(), provided no answer arrives between the two calls.
    std::vector<std::thread::id> Threads() {
        std::vector<std::thread::id> out;
        for (auto& r : m_got.Items()) out.push_back(r.thread);
        return out;
    }

private:
    struct Reply {
        std::shared_ptr<tzproto::BaseMsg> msg;
        std::thread::id thread;
    };
    tztesting::Recorder<Reply> m_got;
};

// A POST to the local key service over a plain socket, returning the body of the answer.
inline std::string HttpPost(uint16_t port, const std::string& target) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return "";
    }
    const std::string req =
        "POST " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\n\r\n";
    ::send(fd, req.data(), req.size(), 0);
    // Reading goes on until the peer closes the connection or recv fails, so the answer is
    // complete only once the server has closed its side.
    std::string got;
    char buf[1024];
    ssize_t n;
    while ((n = ::recv(fd, buf, sizeof buf, 0)) > 0) got.append(buf, size_t(n));
    ::close(fd);
    const size_t body = got.find("\r\n\r\n");
    return body == std::string::npos ? "" : got.substr(body + 4);
}

// Finds a string field by its exact spelling, with no space around the colon and no escaped quote
// in the value. The search text for key is 7 characters long, the 3 of the name plus 4 of
// punctuation, which is the offset added to reach the value. A missing field gives an empty
// string.
inline std::string JsonField(const std::string& json, const std::string& name) {
    size_t p = json.find("\"" + name + "\":\"");
    if (p == std::string::npos) return "";
    p += name.size() + 4;
    return json.substr(p, json.find('"', p) - p);
}

// Sends one request and waits for its one answer.
inline std::shared_ptr<tzproto::BaseMsg> Ask(const std::function<uint64_t(MsgCallback)>& send,
                                             uint64_t* serial = nullptr) {
    Replies r;
    // The callback may run before send returns, as it does when no key is set; the recorder then
    // already holds the answer and the wait below ends at once.
    uint64_t s = send(r.Callback());
    if (serial) *serial = s;
    if (!r.WaitFor(1)) return nullptr;
    return r.Got().front();
}

using tztesting::Eventually;

class TradeServiceTest : public ::testing::Test {
protected:
    static constexpr int kDelayMs = 3000;
    static constexpr const char* kAccount = "8800001234";
    static constexpr const char* kPassword = "pw-123456";
    static constexpr const char* kLoginToken = "tk-test-1";

    void SetUp() override {
        // A writable array, because mkdtemp replaces the six X characters in place.
        char tmpl[] = "/tmp/tztrade-test-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_root = std::string(tmpl) + "/";
        std::filesystem::create_directories(m_root + "cfg");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before LoadConfigFile reads it. Port 1 is no server's port; PointClientsAt
        // supplies the real ones.
        std::ofstream(m_root + "cfg/config.json")
            << "{\"Trade\":{\"ip\":\"127.0.0.1\",\"port\":1,\"delay\":" << kDelayMs
            << "},\"TradeCfg\":{\"ip\":\"127.0.0.1\",\"port\":1,\"delay\":" << kDelayMs << "}}";
        TzCfg::SetBaseDirectory(m_root);
        TzCfg cfg;
        ASSERT_TRUE(cfg.LoadConfigFile("config.json"));
        TUserInfo user;
        user.id = "u-5001";
        user.token = kLoginToken;
        cfg.SetUserInfo(user);
        TradeUserInfo trader;
        trader.UserId = kAccount;
        cfg.SetTradeUserInfo(trader);

        SimMarketModel::Options options;
        options.historyDays = 1;
        m_model = std::make_shared<SimMarketModel>(options);
        m_keys = std::make_shared<SimKeyStore>();
        m_trade = std::make_unique<SimTradeServer>(m_keys, m_model);
        m_trade->AddAccount(kAccount, kPassword);
        m_trade->SetPrices([this](const std::string& code) { return PriceOf(code); });
        ASSERT_TRUE(m_trade->Start(0));
        StartConfig();
        m_keyService = std::make_unique<SimKeyService>(m_keys);
        ASSERT_TRUE(m_keyService->Start(0));
        PointClientsAt(m_trade->Port(), m_config->Port());
    }

    // The servers hold callbacks that use m_prices and m_priceLock. Those members are declared
    // after the servers and would be destroyed before them, so the servers are reset here, while
    // the fixture is whole and their folder still exists.
    void TearDown() override {
        m_keyService.reset();
        m_config.reset();
        m_trade.reset();
        TzCfg::SetBaseDirectory("");
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }

    // Calling it again gives a new server over the same data folder. Its port may differ, so
    // PointClientsAt has to follow.
    void StartConfig() {
        m_config = std::make_unique<SimConfigServer>(m_model);
        std::string error;
        ASSERT_TRUE(m_config->Open(m_root + "data", &error)) << error;
        // The product code is what stands before the last dot: Au(T+D).X is priced as Au(T+D). A
        // name without a dot is looked up whole.
        m_config->SetPrices(
            [this](const std::string& obj) { return PriceOf(obj.substr(0, obj.rfind('.'))); },
            [](const std::string&) { return 500.0; });
        ASSERT_TRUE(m_config->Start(0));
    }

    // Fetches the trade key of the login token from the key service and logs the account in, as
    // the trading window does.
    void LogInWithKey() {
        CTradeApi* api = CTradeApi::GetTradeApi();
        const std::string json =
            HttpPost(m_keyService->Port(), std::string("/key?token=") + kLoginToken);
        ASSERT_NE(json.find("\"code\":0"), std::string::npos) << json;
        // Key and vector go in before Login because the login request is itself encrypted with
        // them.
        api->SetKeyAndIvparameter(JsonField(json, "key"), JsonField(json, "ivParameter"));
        ASSERT_NE(Ask([&](MsgCallback cb) { return api->Login(kAccount, kPassword, cb); }),
                  nullptr);
    }

    static void PointClientsAt(uint16_t tradePort, uint16_t configPort) {
        TzGlobal::GetInstance()->Set(GlobalKeyIpAddrTrade(),
                                     "127.0.0.1:" + std::to_string(tradePort), false);
        TzGlobal::GetInstance()->Set(GlobalKeyIpAddrConfig(),
                                     "127.0.0.1:" + std::to_string(configPort), false);
    }

    double PriceOf(const std::string& code) {
        // Servers ask for prices through their callbacks while a test may be changing them. An
        // unknown code is priced 0.
        std::lock_guard<std::mutex> g(m_priceLock);
        auto it = m_prices.find(code);
        return it == m_prices.end() ? 0 : it->second;
    }
    void SetPrice(const std::string& code, double price) {
        std::lock_guard<std::mutex> g(m_priceLock);
        m_prices[code] = price;
    }

    std::string m_root;
    std::shared_ptr<SimMarketModel> m_model;
    std::shared_ptr<SimKeyStore> m_keys;
    std::unique_ptr<SimTradeServer> m_trade;
    std::unique_ptr<SimConfigServer> m_config;
    std::unique_ptr<SimKeyService> m_keyService;
    std::mutex m_priceLock;
    std::map<std::string, double> m_prices{{"Au(T+D)", 560.0}, {"Ag(T+D)", 7300.0}};
};
