// Indicator requests over ZeroMQ.
#include <atomic>

#include <zmq.h>

#include <cstdlib>
#include <cstring>

#include "CZmqTransport.h"
#include "MarketFixture.h"
#include "indicator.pb.h"
#include "msgid.pb.h"

namespace {
class IndicatorTransport : public MarketFixture {
protected:
    struct Done {
        std::mutex lock;
        std::condition_variable cv;
        bool done = false;
        void Set() {
            std::lock_guard<std::mutex> g(lock);
            done = true;
            cv.notify_all();
        }
        bool Wait() {
            std::unique_lock<std::mutex> g(lock);
            return cv.wait_for(g, kPatience, [this] { return done; });
        }
    };
    void StartService() {
        m_indicators = std::make_unique<SimIndicatorServer>();
        ASSERT_TRUE(m_indicators->Start(0));
        WriteConfig(m_indicators->Port());
    }
    static tzproto::IndiReq Bars(int n) {
        tzproto::IndiReq r;
        r.add_types(tzproto::MA);
        r.add_types(tzproto::VOL);
        r.add_ma()->set_n(5);
        auto* v = r.add_vol();
        v->set_m1(5);
        v->set_m2(10);
        v->set_m3(20);
        auto* k = r.mutable_srcdata();
        for (int i = 0; i < n; ++i) {
            k->add_time(1700000000 + i * 60);
            k->add_open(500 + i);
            k->add_high(501 + i);
            k->add_low(499 + i);
            k->add_close(500.5 + i);
            k->add_volume(10 + i);
        }
        return r;
    }
    // The service takes a moment to be connected after the centre starts.
    int Send(CDataCenter* dc, const tzproto::IndiReq& r, DataCallback cb) {
        int id = -1;
        WaitUntil([&] { return (id = dc->ReqIndicator(r, cb)) != -1; });
        return id;
    }
};

TEST_F(IndicatorTransport, AnswerArrivesOnce) {
    StartService();
    m_indicators->SetReplyTwice(true);
    CDataCenter* dc = Center();
    Recorder rec;
    int id = Send(dc, Bars(120), rec.Callback());
    ASSERT_GE(id, 1);
    ASSERT_TRUE(rec.WaitFor(1));
    // Answers come back in order: once the next request is answered, the repeat has been seen.
    m_indicators->SetReplyTwice(false);
    Recorder next;
    ASSERT_GE(Send(dc, Bars(30), next.Callback()), 1);
    ASSERT_TRUE(next.WaitFor(1));
    ASSERT_EQ(rec.Count(), 1u);
    auto call = rec.Calls()[0];
    EXPECT_NE(call.thread, std::this_thread::get_id());
    EXPECT_EQ(call.msgId, tzproto::Msg_IndiRsp);
    EXPECT_EQ(call.reqId, id);
    ASSERT_TRUE(call.answer->Whole<tzproto::IndiRsp>());
    const tzproto::IndiRsp& rsp = *call.answer->Whole<tzproto::IndiRsp>();
    ASSERT_EQ(rsp.ma_size(), 1);
    ASSERT_EQ(rsp.ma(0).ma_size(), 116);  // MA(5) from the fifth bar on
    EXPECT_DOUBLE_EQ(rsp.ma(0).ma(0), 502.5);
    auto got = m_indicators->ReceivedMessages();
    ASSERT_EQ(got.size(), 2u);  // the request above and the next one
    EXPECT_EQ(got[0].parts, 1);
    tzproto::BaseMsg env;
    ASSERT_TRUE(env.ParseFromString(got[0].payload));
    EXPECT_EQ(env.head().msgid(), tzproto::Msg_Request);
    tzproto::BaseHead bare;
    bare.set_reqid(uint64_t(id));
    bare.set_msgid(tzproto::Msg_Request);
    EXPECT_EQ(env.head().SerializeAsString(), bare.SerializeAsString());
}

// Callers see one callback thread: indicator answers come from the thread that delivers the
// market-data answers.
TEST_F(IndicatorTransport, AnswersComeFromTheDeliveryThread) {
    StartService();
    CDataCenter* dc = Center();
    Recorder quote, indicator;
    ASSERT_NE(dc->ReqQuote(Req(tzproto::ServiceTick, {"Au(T+D).SGE"}), quote.Callback()), -1);
    ASSERT_GE(Send(dc, Bars(30), indicator.Callback()), 1);
    ASSERT_TRUE(quote.WaitFor(1) && indicator.WaitFor(1));
    EXPECT_EQ(indicator.Calls()[0].thread, quote.Calls()[0].thread);
    EXPECT_NE(indicator.Calls()[0].thread, std::this_thread::get_id());
}

TEST_F(IndicatorTransport, RefusedWhileTheServiceIsDownThenWorks) {
    CDataCenter* dc = Center();  // port 0: never a peer
    Recorder rec;
    EXPECT_EQ(dc->ReqIndicator(Bars(30), rec.Callback()), -1);
    CDataCenter::DestroyDataCenter();
    StartService();
    m_indicators->Unbind();
    dc = Center();
    // The centre is up, its indicator side started with it: still no peer.
    ASSERT_TRUE(WaitStatus(0));
    EXPECT_EQ(dc->ReqIndicator(Bars(30), rec.Callback()), -1);
    m_indicators->Bind();
    int id = Send(dc, Bars(30), rec.Callback());
    EXPECT_GE(id, 1);
    ASSERT_TRUE(rec.WaitFor(1));
    EXPECT_EQ(rec.Calls()[0].reqId, id);
}

TEST_F(IndicatorTransport, UnansweredRequestsExpireAndStrayAnswersAreDropped) {
    StartService();
    m_tuning.indicatorExpiryMs = 500;
    m_indicators->SetDelay(800);  // every answer comes after its registration expired
    CDataCenter* dc = Center();
    Recorder rec;
    ASSERT_GE(Send(dc, Bars(30), rec.Callback()), 1);
    ASSERT_TRUE(WaitUntil([&] { return m_indicators->RepliesSent() == 1; }));
    // Stray answers: under an id nobody asked with, and in two parts.
    for (auto fault : {1, 2}) {
        m_indicators->SetWrongId(fault == 1);
        m_indicators->SetTwoPartReply(fault == 2);
        ASSERT_GE(Send(dc, Bars(30), rec.Callback()), 1);
    }
    ASSERT_TRUE(WaitUntil([&] { return m_indicators->RepliesSent() == 3; }));
    // A request answered in time after them: answers come in order, so once it is back, the
    // worker has read the strays.
    m_indicators->SetWrongId(false);
    m_indicators->SetTwoPartReply(false);
    m_indicators->SetDelay(0);
    Recorder next;
    ASSERT_GE(Send(dc, Bars(30), next.Callback()), 1);
    ASSERT_TRUE(next.WaitFor(1));
    EXPECT_EQ(rec.Count(), 0u);
}

TEST_F(IndicatorTransport, DamagedAnswersEndTheirRequestWithALocalError) {
    StartService();
    CDataCenter* dc = Center();
    using Kind = SimDamagedAnswer::Kind;
    for (Kind kind :
         {Kind::CutResponse, Kind::RandomBytes, Kind::DeepGroups, Kind::ErrorWithoutCode,
          Kind::ExtensionWithoutValue, Kind::WideRequestId, Kind::UnknownMsgId}) {
        SCOPED_TRACE(SimDamagedAnswer::Name(kind));
        m_indicators->SetDamagedReply(kind);
        Recorder bad;
        ASSERT_GE(Send(dc, Bars(30), bad.Callback()), 1);
        ASSERT_TRUE(bad.WaitFor(1));
        auto call = bad.Calls()[0];
        EXPECT_EQ(call.errorCode, 139);
        EXPECT_FALSE(call.answer->HasBody());
        // The next whole answer reaches its own request.
        m_indicators->ClearDamagedReply();
        Recorder good;
        ASSERT_GE(Send(dc, Bars(30), good.Callback()), 1);
        ASSERT_TRUE(good.WaitFor(1));
        EXPECT_EQ(good.Calls()[0].msgId, tzproto::Msg_IndiRsp);
        EXPECT_TRUE(good.Calls()[0].answer->Whole<tzproto::IndiRsp>());
        EXPECT_EQ(bad.Count(), 1u);
    }
}

TEST_F(IndicatorTransport, ConcurrentRequestsReachTheirOwnCallbacks) {
    StartService();
    CDataCenter* dc = Center();
    ASSERT_GE(Send(dc, Bars(10), [](int, const MarketAnswerPtr&) {}), 1);
    std::atomic<int> wrong{0}, answered{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 10; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 5; ++i) {
                auto req = Bars(20 + t);
                // Shared with the callback, which may outlive this iteration if it is late.
                auto done = std::make_shared<Done>();
                int mine = dc->ReqIndicator(req, [&, t, done](int, const MarketAnswerPtr& a) {
                    const tzproto::IndiRsp* rsp = a->Whole<tzproto::IndiRsp>();
                    // 20 + t bars give 16 + t values of MA(5): only this thread's answer.
                    if (!rsp || rsp->ma_size() != 1 || rsp->ma(0).ma_size() != 16 + t) ++wrong;
                    ++answered;
                    done->Set();
                });
                if (mine == -1) continue;
                if (!done->Wait()) dc->CloseReq(mine);
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_GT(answered.load(), 40);
}
}  // namespace

TEST(IndicatorSocket, AMessagePastTheCapIsNeverDeliveredAndTheSocketConnectsAgain) {
    // A peer of the test's own on a free port.
    void* ctx = zmq_ctx_new();
    void* router = zmq_socket(ctx, ZMQ_ROUTER);
    int linger = 0;
    zmq_setsockopt(router, ZMQ_LINGER, &linger, sizeof linger);
    ASSERT_EQ(zmq_bind(router, "tcp://127.0.0.1:*"), 0);
    char endpoint[256];
    size_t size = sizeof endpoint;
    zmq_getsockopt(router, ZMQ_LAST_ENDPOINT, endpoint, &size);
    int port = std::atoi(std::strrchr(endpoint, ':') + 1);

    std::mutex lock;
    std::vector<std::string> got;
    CZmqTransport transport(
        [&](const std::string& m) {
            std::lock_guard<std::mutex> g(lock);
            got.push_back(m);
        },
        1024);
    transport.Start("127.0.0.1", port);
    // Each "hello" that reaches the peer is answered: the first answer is past the cap and is
    // dropped with the connection; a small one arrives once the socket has connected again.
    int answers = 0;
    bool answered = tztesting::Eventually([&] {
        transport.Send("hello");
        zmq_pollitem_t item{router, 0, ZMQ_POLLIN, 0};
        while (zmq_poll(&item, 1, 20) > 0) {
            zmq_msg_t id, body;
            zmq_msg_init(&id);
            zmq_msg_init(&body);
            zmq_msg_recv(&id, router, 0);
            zmq_msg_recv(&body, router, 0);
            std::string identity(static_cast<char*>(zmq_msg_data(&id)), zmq_msg_size(&id));
            zmq_msg_close(&id);
            zmq_msg_close(&body);
            std::string answer = answers++ == 0 ? std::string(2048, 'b') : "small";
            zmq_send(router, identity.data(), identity.size(), ZMQ_SNDMORE);
            zmq_send(router, answer.data(), answer.size(), 0);
        }
        std::lock_guard<std::mutex> g(lock);
        return !got.empty();
    });
    transport.Stop();
    zmq_close(router);
    zmq_ctx_term(ctx);
    ASSERT_TRUE(answered);
    EXPECT_GE(answers, 2);
    for (const std::string& m : got) EXPECT_EQ(m, "small");
}
