// The local service in-process on free ports, a cfg folder pointing at it, and a recording
// callback.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <tztesting/Recorder.h>
#include <tztesting/Wait.h>

#include "CDataCenter.h"
#include "SimBalanceServer.h"
#include "SimIndicatorServer.h"
#include "SimMarketServer.h"
#include "base.pb.h"
#include "service.pb.h"

using namespace std::chrono_literals;

using tztesting::kPatience;

// Keeps what every call of its callback received. Its record outlives it for as long as the
// data centre holds the callback.
class Recorder {
public:
    struct Call {
        std::thread::id thread;
        int reqId = 0;
        int msgId = 0;
        int64_t errorCode = 0;
        MarketAnswerPtr answer;
        tzproto::Response rsp;  // a copy of the body when msgId is 2
    };
    Recorder();
    DataCallback Callback();
    // Waits until at least n calls were recorded.
    bool WaitFor(size_t n, std::chrono::milliseconds timeout = kPatience) {
        return m_calls.WaitFor(n, timeout);
    }
    std::vector<Call> Calls() { return m_calls.Items(); }
    size_t Count() { return m_calls.Count(); }
    void Clear() { m_calls.Clear(); }

private:
    using Hook = std::function<void(int, const MarketAnswerPtr&)>;
    tztesting::Recorder<Call> m_calls;
    std::shared_ptr<Hook> m_hook;

public:
    // Runs inside every call, before it is recorded; set it before the first request.
    Hook& hook;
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
    // Sends a login of its own and waits for its answer. The centre sends in order on its one
    // connection, the server answers in order and the centre delivers in order: once it is back,
    // the server has received all that the centre sent before it, and every callback has had what
    // the server sent before. Tests show that nothing more was sent or delivered this way.
    bool Settle();
    bool WaitStatus(int status, std::chrono::milliseconds timeout = kPatience);
    static bool WaitUntil(const std::function<bool()>& pred,
                          std::chrono::milliseconds timeout = kPatience) {
        return tztesting::Eventually(pred, timeout);
    }

    std::string m_dir;
    std::shared_ptr<SimMarketModel> m_model;
    std::unique_ptr<SimMarketServer> m_market;
    std::unique_ptr<SimIndicatorServer> m_indicators;
    CDataCenter::Tuning m_tuning;
};
