// The local service in-process on free ports, a cfg folder pointing at it, and a recording
// callback.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "CDataCenter.h"
#include "SimBalanceServer.h"
#include "SimIndicatorServer.h"
#include "SimMarketServer.h"
#include "base.pb.h"
#include "service.pb.h"

using namespace std::chrono_literals;

// How long a test waits for something that must happen before it gives up.
constexpr std::chrono::milliseconds kPatience = 30s;

// Keeps what every call of its callback received. Its record outlives it for as long as the
// data centre holds the callback.
class Recorder {
public:
    struct Call {
        std::thread::id thread;
        int reqId = 0;
        uint64_t headReqId = 0;
        int msgId = 0;
        int64_t errorCode = 0;
        tzproto::BaseMsg msg;
        tzproto::Response rsp;  // parsed when msgId is 2
    };
    Recorder();
    DataCallback Callback();
    // Waits until at least n calls were recorded. The bound only ends a test that would otherwise
    // hang; it is far above what a loaded machine or a sanitizer build needs.
    bool WaitFor(size_t n, std::chrono::milliseconds timeout = kPatience);
    std::vector<Call> Calls();
    size_t Count();
    void Clear();

private:
    struct State {
        std::mutex lock;
        std::condition_variable cv;
        std::vector<Call> calls;
        std::function<void(int, google::protobuf::Message*)> hook;
    };
    std::shared_ptr<State> m_state;

public:
    // Runs inside every call, before it is recorded; set it before the first request.
    std::function<void(int, google::protobuf::Message*)>& hook;
};

class MarketFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the cfg folder and loads it; call before Center().
    void WriteConfig(int zmqPort);
    CDataCenter* Center();
    tzproto::Request Req(tzproto::ServiceType service, const std::vector<std::string>& objs,
                         tzproto::SubType sub = tzproto::SubOn);
    // The envelopes the market server received with a given message id.
    std::vector<tzproto::BaseMsg> Received(int msgId);
    std::vector<tzproto::BaseMsg> Requests(tzproto::SubType sub);
    bool WaitStatus(int status, std::chrono::milliseconds timeout = kPatience);
    bool WaitUntil(const std::function<bool()>& pred,
                   std::chrono::milliseconds timeout = kPatience);

    std::string m_dir;
    std::shared_ptr<SimMarketModel> m_model;
    std::unique_ptr<SimMarketServer> m_market;
    std::unique_ptr<SimIndicatorServer> m_indicators;
    CDataCenter::Tuning m_tuning;
};
