// Damaged and foreign answers: no listener takes one for data, each listener is told once, the
// stores keep what they had and the connection goes on.
#include <sys/stat.h>

#include "MarketFixture.h"
#include "SimDamagedAnswer.h"
#include "common/SimFrame.h"
#include "msgid.pb.h"
#include "push.pb.h"

namespace {
using Kind = SimDamagedAnswer::Kind;

class DataCenterDamaged : public MarketFixture {
protected:
    // A Dyna answer for Au(T+D).SGE whose last price is price.
    static tzproto::Response Dyna(double price) {
        tzproto::Response rsp;
        rsp.set_result(tzproto::ErrServiceOK);
        rsp.set_service(tzproto::ServiceDyna);
        auto* d = rsp.add_data();
        d->set_obj("Au(T+D).SGE");
        d->mutable_dynas()->add_time(1);
        d->mutable_dynas()->add_lastprice(price);
        d->mutable_dynas()->add_highestprice(price);
        return rsp;
    }
    static bool IsPrice(const Recorder::Call& c, double price) {
        return c.errorCode == 0 && c.msgId == tzproto::Msg_Response && c.rsp.data_size() == 1 &&
               c.rsp.data(0).dynas().lastprice_size() == 1 &&
               c.rsp.data(0).dynas().lastprice(0) == price;
    }
    // The calls after the first `from`, once the last of them satisfies done.
    std::vector<Recorder::Call> CallsUntil(Recorder& r, size_t from,
                                           const std::function<bool(const Recorder::Call&)>& done) {
        EXPECT_TRUE(WaitUntil([&] {
            auto calls = r.Calls();
            return calls.size() > from && done(calls.back());
        }));
        auto calls = r.Calls();
        calls.erase(calls.begin(), calls.begin() + std::min(from, calls.size()));
        return calls;
    }
    // The first n calls are the local answer for a damaged one.
    static void ExpectToldDamaged(const std::vector<Recorder::Call>& calls, size_t n) {
        for (size_t i = 0; i < n && i < calls.size(); ++i) {
            EXPECT_EQ(calls[i].msgId, tzproto::Msg_Response);
            EXPECT_EQ(calls[i].errorCode, 139);
            EXPECT_EQ(calls[i].answer->Error().message(), "数据错误");
            EXPECT_FALSE(calls[i].answer->HasBody());
        }
    }
};

TEST_F(DataCenterDamaged, NoListenerTakesADamagedAnswerForDataAndEachIsToldOnce) {
    // A lost connection would not be mended behind the test's back.
    m_tuning.reconnectDelayMs = 600000;
    CDataCenter* dc = Center();
    Recorder a, b;
    int id = dc->ReqQuote(Req(tzproto::ServiceDyna, {"Au(T+D).SGE"}), a.Callback());
    ASSERT_TRUE(a.WaitFor(1));
    dc->ReqQuote(Req(tzproto::ServiceDyna, {"Au(T+D).SGE"}), b.Callback());  // shares a's feed
    ASSERT_TRUE(b.WaitFor(1));
    uint64_t accepted = m_market->AcceptedCount();

    // The damaged answers carry a price no valid one has, so that no listener or store can take
    // one unseen.
    const tzproto::Response poison = Dyna(1.01283e-321);
    const std::string whole = SimDamagedAnswer::Valid(uint64_t(id), poison);
    tzproto::BaseMsg headOnly;
    ASSERT_TRUE(headOnly.ParseFromString(whole));
    headOnly.clear_body();
    const size_t headEnd = headOnly.SerializeAsString().size();  // the head comes first

    struct Case {
        std::string name;
        std::function<void()> send;
        size_t told;  // local answers each listener gets for it
    };
    std::vector<Case> cases;
    for (Kind kind : SimDamagedAnswer::AllKinds())
        cases.push_back({SimDamagedAnswer::Name(kind),
                         [&, kind] { m_market->SendDamaged(kind, uint64_t(id), poison); }, 1});
    cases.push_back({"two in a row",
                     [&] {
                         m_market->SendDamaged(Kind::CutResponse, uint64_t(id), poison);
                         m_market->SendDamaged(Kind::NoBody, uint64_t(id), poison);
                     },
                     1});
    // Cut inside the head, nobody can be told; cut after it, its request is.
    for (size_t n = 0; n < whole.size(); ++n)
        cases.push_back({"cut to " + std::to_string(n) + " bytes",
                         [&, n] { m_market->SendTruncated(uint64_t(id), poison, n); },
                         n >= headEnd ? 1u : 0u});

    double price = 500;
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        size_t fromA = a.Count(), fromB = b.Count();
        c.send();
        price += 1;
        // The valid answer behind it arrives after the damaged one was handled.
        m_market->SendResponse(uint64_t(id), Dyna(price));
        auto isPrice = [price](const Recorder::Call& call) { return IsPrice(call, price); };
        for (auto calls : {CallsUntil(a, fromA, isPrice), CallsUntil(b, fromB, isPrice)}) {
            ASSERT_EQ(calls.size(), c.told + 1);
            ExpectToldDamaged(calls, c.told);
        }
    }
    EXPECT_EQ(dc->GetConStatus(), 0);
    EXPECT_EQ(m_market->AcceptedCount(), accepted);  // the same connection throughout
    // The store holds the last valid answer.
    Recorder late;
    dc->ReqQuote(Req(tzproto::ServiceDyna, {"Au(T+D).SGE"}), late.Callback());
    ASSERT_EQ(late.Count(), 1u);
    EXPECT_TRUE(IsPrice(late.Calls()[0], price));
    struct stat st;
    EXPECT_EQ(::stat((m_tuning.dumpFolder + "/errorData.txt").c_str(), &st), 0);
}

TEST_F(DataCenterDamaged, PushAndOneShotAnswersFollowTheSameRule) {
    CDataCenter* dc = Center();
    Recorder push;
    tzproto::PushSubReq on;
    on.set_type(tzproto::PushSubReqOn);
    on.set_uid("42");
    int id = dc->ReqPushData(on, push.Callback());
    ASSERT_TRUE(push.WaitFor(1));
    tzproto::PushData data;
    data.set_msg("{\"contractCode\":\"Au(T+D)\"}");
    const std::vector<Kind> kinds = {
        Kind::CutResponse,         Kind::RandomBytes,   Kind::DeepGroups,  Kind::ErrorWithoutCode,
        Kind::ExtensionWithoutKey, Kind::WideRequestId, Kind::UnknownMsgId};
    int n = 0;
    for (Kind kind : kinds) {
        SCOPED_TRACE(SimDamagedAnswer::Name(kind));
        size_t from = push.Count();
        m_market->SendRaw(SimFrame::Encode(
            SimDamagedAnswer::Make(kind, uint64_t(id), tzproto::Msg_PushData, data)));
        std::string text = "{\"n\":" + std::to_string(++n) + "}";
        m_market->SendPushData(text);
        auto calls = CallsUntil(push, from, [&](const Recorder::Call& c) {
            const auto* pd = c.answer->Whole<tzproto::PushData>();
            return pd && pd->msg() == text;
        });
        ASSERT_EQ(calls.size(), 2u);
        ExpectToldDamaged(calls, 1);
    }

    // A one-shot request ends with the local answer; a valid answer after it finds nobody.
    for (Kind kind : {Kind::ErrorWithoutCode, Kind::WideRequestId}) {
        SCOPED_TRACE(SimDamagedAnswer::Name(kind));
        m_market->SetLoginMode(SimMarketServer::LoginMode::Silent);
        Recorder login;
        tzproto::UserLoginReq req;
        req.set_userid("guest");
        req.set_password("");
        req.set_application("vrs");
        req.set_apptype("1");
        req.set_channel("0");
        int loginId = dc->ReqUserLogin(req, login.Callback());
        ASSERT_GE(loginId, 1);
        tzproto::UserLoginRsp rsp;
        rsp.set_code(0);
        m_market->SendRaw(SimFrame::Encode(
            SimDamagedAnswer::Make(kind, uint64_t(loginId), tzproto::Msg_UserLoginRsp, rsp)));
        tzproto::BaseMsg good;
        good.mutable_head()->set_reqid(uint64_t(loginId));
        good.mutable_head()->set_msgid(tzproto::Msg_UserLoginRsp);
        good.mutable_body()->set_msgdata(rsp.SerializeAsString());
        m_market->SendEnvelope(good);
        // A push behind both shows that both were read.
        size_t from = push.Count();
        std::string text = "{\"login\":" + std::to_string(loginId) + "}";
        m_market->SendPushData(text);
        CallsUntil(push, from, [&](const Recorder::Call& c) {
            const auto* pd = c.answer->Whole<tzproto::PushData>();
            return pd && pd->msg() == text;
        });
        auto calls = login.Calls();
        ASSERT_EQ(calls.size(), 1u);
        ExpectToldDamaged(calls, 1);
    }
}
}  // namespace
