// Login, pushed data and market resets.
#include "MarketFixture.h"
#include "msgid.pb.h"
#include "push.pb.h"
#include "quote.pb.h"
#include "user.pb.h"

namespace {
// Follows login answers, pushed messages and market resets from the simulated server to the
// listeners, and checks which requests the client sends of its own accord. Recorder objects
// collect the calls, while the server's log shows the traffic; it is cleared before a step whose
// requests are to be counted. A reset that names markets reaches no listener but makes the client
// renew static data and three quote services through internal feeds. To show that something did
// not happen, the tests send a later message or call Settle() and then count again.
class DataCenterEvents : public MarketFixture {};

// Builds the same request on each call, so the login test can serialize a second one and compare
// it with the bytes that were sent.
tzproto::UserLoginReq Login() {
    tzproto::UserLoginReq r;
    r.set_userid("lin");
    r.set_password("secret");
    r.set_application("vrs");
    r.set_apptype("1");
    r.set_channel("0");
    r.set_service("");
    return r;
}

TEST_F(DataCenterEvents, LoginAnswerArrivesOnceOnADataCentreThread) {
    struct Case {
        const char* name;
        SimMarketServer::LoginMode mode;
        int delayMs;
        int msgId;
        int code;
        int64_t errorCode;  // a local error answer in place of the server's
    };
    // Only the refused case expects the server's code 7. The answer under the wrong message id
    // ends as the local error 139, and the late one, after 1500 ms, must still arrive.
    std::vector<Case> cases = {
        {"accepted", SimMarketServer::LoginMode::Accept, 0, tzproto::Msg_UserLoginRsp, 0, 0},
        {"refused", SimMarketServer::LoginMode::Refuse, 0, tzproto::Msg_UserLoginRsp, 7, 0},
        // A login answer under Msg_Response is no Response: it is not handed on as data.
        {"other id", SimMarketServer::LoginMode::WrongMsgId, 0, tzproto::Msg_Response, 0, 139},
        {"late", SimMarketServer::LoginMode::Accept, 1500, tzproto::Msg_UserLoginRsp, 0, 0},
    };
    CDataCenter* dc = Center();
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_market->SetLoginMode(c.mode, 7, "用户名或密码错误", c.delayMs);
        // Cleared for each case, so that exactly one login request is counted below.
        m_market->ClearReceived();
        Recorder rec;
        int id = dc->ReqUserLogin(Login(), rec.Callback());
        ASSERT_GE(id, 1);
        ASSERT_TRUE(rec.WaitFor(1));
        auto sent = Received(tzproto::Msg_UserLoginReq);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].body().msgdata(), Login().SerializeAsString());
        // The first answer is already in; counting again after Settle() would reveal a second
        // delivery.
        ASSERT_TRUE(Settle());
        ASSERT_EQ(rec.Count(), 1u);
        auto call = rec.Calls()[0];
        // The callback must not run on the thread that made the request.
        EXPECT_NE(call.thread, std::this_thread::get_id());
        EXPECT_EQ(call.msgId, c.msgId);
        EXPECT_EQ(call.reqId, id);
        EXPECT_EQ(call.errorCode, c.errorCode);
        if (c.errorCode == 0) {
            const auto* rsp = call.answer->Whole<tzproto::UserLoginRsp>();
            ASSERT_TRUE(rsp);
            EXPECT_EQ(rsp->code(), c.code);
        } else {
            EXPECT_FALSE(call.answer->HasBody());
        }
    }
}

TEST_F(DataCenterEvents, PushSubscriptionGetsItsPushesAndIsRestored) {
    CDataCenter* dc = Center();
    Recorder rec, other;
    tzproto::PushSubReq on;
    on.set_type(tzproto::PushSubReqOn);
    on.set_uid("42");
    int id = dc->ReqPushData(on, rec.Callback());
    // The answer to the subscription itself is call 1. Three valid pushes bring the count to 4;
    // the stray one, under an id 500 higher, adds nothing.
    ASSERT_TRUE(rec.WaitFor(1));
    EXPECT_EQ(rec.Calls()[0].msgId, tzproto::Msg_PushSubRsp);
    m_market->SendPushData("{\"contractCode\":\"Au(T+D)\",\"directionFlag\":\"1\"}");
    m_market->SendPushData("{\"contractCode\":\"Ag(T+D)\",\"directionFlag\":\"2\"}");
    tzproto::BaseMsg stray;
    stray.mutable_head()->set_reqid(uint64_t(id) + 500);
    stray.mutable_head()->set_msgid(tzproto::Msg_PushData);
    m_market->SendEnvelope(stray);
    // A valid push after the stray one: once it is here, the stray one was read and left out.
    m_market->SendPushData("{\"contractCode\":\"Au99.99\",\"directionFlag\":\"1\"}");
    ASSERT_TRUE(rec.WaitFor(4));
    std::vector<std::string> pushes;
    for (auto& call : rec.Calls()) {
        // Whole gives null for the subscription's answer, which is no PushData, so only the pushed
        // texts are collected.
        if (const auto* pd = call.answer->Whole<tzproto::PushData>()) pushes.push_back(pd->msg());
    }
    EXPECT_EQ(pushes,
              (std::vector<std::string>{"{\"contractCode\":\"Au(T+D)\",\"directionFlag\":\"1\"}",
                                        "{\"contractCode\":\"Ag(T+D)\",\"directionFlag\":\"2\"}",
                                        "{\"contractCode\":\"Au99.99\",\"directionFlag\":\"1\"}"}));
    m_market->ClearReceived();
    dc->resetNet();
    // With the log cleared, the one request found is the client's own renewal, and it must carry
    // the old id so that the listener stays attached.
    ASSERT_TRUE(WaitUntil([&] { return Received(tzproto::Msg_PushSubReq).size() == 1; }));
    EXPECT_EQ(Received(tzproto::Msg_PushSubReq)[0].head().reqid(), uint64_t(id));
    tzproto::PushSubReq off;
    off.set_type(tzproto::PushSubReqOff);
    off.set_uid("42");
    int offId = dc->ReqPushData(off, other.Callback());
    EXPECT_GT(offId, id);
    ASSERT_TRUE(other.WaitFor(1));
    // Switching off was a request with its own id and answer; the first request is still open
    // after it and can be closed here.
    EXPECT_TRUE(dc->CloseReq(id));
}

TEST_F(DataCenterEvents, MarketResetRenewsStaticAndQuotes) {
    CDataCenter* dc = Center();
    Recorder dyna, stat;
    int dynaId = dc->ReqQuote(Req(tzproto::ServiceDyna, {"Au(T+D).SGE"}), dyna.Callback());
    dc->ReqQuote(Req(tzproto::ServiceStaticCode, {"SGE"}), stat.Callback());
    ASSERT_TRUE(dyna.WaitFor(1) && stat.WaitFor(1));
    m_market->ClearReceived();
    // Two resets in one write: one batch.
    m_market->Coalesce(2);
    m_market->SendMarketReset({"SGE"});
    m_market->SendMarketReset({"SGE", "SHFE"});
    m_market->Coalesce(0);
    // One batch is four requests: static data first, then one for each of three quote services.
    // Two separate batches would come to eight.
    ASSERT_TRUE(WaitUntil([&] { return Requests(tzproto::SubOn).size() == 4; }));
    auto on = Requests(tzproto::SubOn);
    tzproto::Request st;
    st.ParseFromString(on[0].body().msgdata());
    EXPECT_EQ(st.service(), tzproto::ServiceStaticCode);
    // SGE is named by both resets but requested once; the markets keep the order in which they
    // were first named.
    ASSERT_EQ(st.objs_size(), 2);
    EXPECT_EQ(st.objs(0), "SGE");
    EXPECT_EQ(st.objs(1), "SHFE");
    // Each quote request lists the instruments of SGE followed by those of SHFE, in the order of
    // the markets.
    std::vector<std::string> expected = m_model->InstrumentIds("SGE");
    for (auto& id : m_model->InstrumentIds("SHFE")) expected.push_back(id);
    int services[3] = {tzproto::ServiceDyna, tzproto::ServiceMmp, tzproto::ServiceTick};
    for (int i = 0; i < 3; ++i) {
        tzproto::Request r;
        r.ParseFromString(on[size_t(i) + 1].body().msgdata());
        EXPECT_EQ(r.service(), services[i]);
        EXPECT_EQ(std::vector<std::string>(r.objs().begin(), r.objs().end()), expected);
    }
    // No callback saw the resets; the window's own Dyna listener gets the internal feed's updates.
    for (auto& c : dyna.Calls()) EXPECT_NE(c.msgId, tzproto::Msg_MarketReset);
    size_t before = dyna.Count();
    m_market->PushNow();
    ASSERT_TRUE(dyna.WaitFor(before + 2));  // its own feed and the internal one
    for (auto& c : dyna.Calls()) {
        // Updates from the internal feed cover both markets, yet the listener gets them under its
        // own id and cut down to the instrument it asked for.
        EXPECT_EQ(c.reqId, dynaId);
        for (auto& d : c.rsp.data()) EXPECT_EQ(d.obj(), "Au(T+D).SGE");
    }
    // A second reset of the same market replaces the internal feeds.
    size_t subs = m_market->Subscriptions().size();
    m_market->SendMarketReset({"SGE", "SHFE"});
    // Four old and four new requests make eight. This wait must come first: the subscription count
    // already equals subs before the reset is handled, so checking it alone would pass too early.
    ASSERT_TRUE(WaitUntil([&] { return Requests(tzproto::SubOn).size() == 8; }));
    ASSERT_TRUE(WaitUntil([&] { return m_market->Subscriptions().size() == subs; }));
    // Each of the four internal requests of the first batch is cancelled once, which keeps the
    // number of subscriptions level.
    EXPECT_EQ(Requests(tzproto::SubOff).size(), 4u);
}

TEST_F(DataCenterEvents, MarketResetWithoutMarketsIsAnOrdinaryAnswer) {
    CDataCenter* dc = Center();
    Recorder rec;
    int id = dc->ReqQuote(Req(tzproto::ServiceTick, {"Au(T+D).SGE"}), rec.Callback());
    ASSERT_TRUE(rec.WaitFor(1));
    m_market->ClearReceived();
    // With no market named, the reset is routed by its request id like any answer and becomes the
    // listener's second call.
    m_market->SendMarketReset({}, uint64_t(id));
    ASSERT_TRUE(rec.WaitFor(2));
    EXPECT_EQ(rec.Calls()[1].msgId, tzproto::Msg_MarketReset);
    // A reset of one market after it: its renewal is all that goes out.
    m_market->SendMarketReset({"SGE"});
    // Waits for at least four, settles, then demands exactly four: a renewal wrongly set off by
    // the empty reset would push the count higher.
    ASSERT_TRUE(WaitUntil([&] { return Requests(tzproto::SubOn).size() >= 4; }));
    ASSERT_TRUE(Settle());
    auto on = Requests(tzproto::SubOn);
    ASSERT_EQ(on.size(), 4u);
    tzproto::Request first;
    first.ParseFromString(on[0].body().msgdata());
    EXPECT_EQ(first.service(), tzproto::ServiceStaticCode);
    // The static request names SGE alone, so the empty reset added no market to the batch.
    EXPECT_EQ(std::vector<std::string>(first.objs().begin(), first.objs().end()),
              std::vector<std::string>{"SGE"});
}

}  // namespace
