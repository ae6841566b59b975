// Connection, framing, status, faults of the transport and reconnection.
#include <cerrno>
#include <netdb.h>
#include <sys/stat.h>

#include "CSockError.h"
#include "proto/CSocketErrorCode.h"
#include "TzGlobal.h"
#include "TzGlobalKey.h"
#include "MarketFixture.h"
#include "clientinfo.pb.h"
#include "common/SimFrame.h"
#include "msgid.pb.h"

namespace {
// Runs a CDataCenter against the fixture's simulated market server and checks what goes over the
// wire, what listeners are called with and which status the connection reports. Server modes and
// tuning that must hold from the first connect are set before Center() is called; requests then
// feed Recorder objects while the server pushes, drops, refuses or sends bad frames. Answers
// arrive asynchronously, so the tests wait for a count, a status or a received frame before they
// assert. The id a request returns ties the two sides together: it is compared with the ids in the
// server's log and in the recorded calls. A second fixture at the end covers a full delivery
// queue.
class DataCenterConnection : public MarketFixture {};

TEST_F(DataCenterConnection, ConnectsAndSendsClientInformationFirst) {
    CDataCenter* dc = Center();
    EXPECT_EQ(dc->GetConStatus(), 0);
    // Status 0 does not mean the server has read anything yet, so the log is awaited before
    // frames[0] is touched.
    ASSERT_TRUE(m_market->WaitReceived([](auto& f) { return !f.empty(); }, kPatience));
    auto frames = m_market->Received();
    tzproto::BaseMsg first;
    ASSERT_TRUE(first.ParseFromString(frames[0].body));
    EXPECT_EQ(first.head().msgid(), tzproto::Msg_ClientInfoSetReq);
    EXPECT_GE(first.head().reqid(), 1u);
    // Only the request id and the message id are set in the head.
    tzproto::BaseHead bare;
    bare.set_reqid(first.head().reqid());
    bare.set_msgid(tzproto::Msg_ClientInfoSetReq);
    // Comparing the serialized heads catches extras: any further field set in the first one would
    // add bytes and make the strings differ.
    EXPECT_EQ(first.head().SerializeAsString(), bare.SerializeAsString());
    tzproto::ClientInfoSetReq info;
    ASSERT_TRUE(info.ParseFromString(first.body().msgdata()));
    EXPECT_EQ(info.clienttype(), "pc");
    EXPECT_EQ(info.clientversion(), "1.3.1.117");
}

TEST_F(DataCenterConnection, FragmentedAndCoalescedFramesArriveWholeAndInOrder) {
    CDataCenter* dc = Center();
    Recorder rec;
    // The first answer comes in pieces, which tests reassembly; the later batch tests the reverse,
    // many frames arriving together.
    m_market->Fragment(true);
    int id = dc->ReqQuote(Req(tzproto::ServiceDyna, {"Au(T+D).SGE"}), rec.Callback());
    ASSERT_TRUE(rec.WaitFor(1));
    m_market->Fragment(false);
    m_market->Coalesce(50);
    for (int i = 0; i < 50; ++i) m_market->PushNow();
    // One first answer plus 50 pushes makes 51 calls, so a frame lost or split in two changes the
    // count.
    ASSERT_TRUE(rec.WaitFor(51));
    m_market->Coalesce(0);
    auto calls = rec.Calls();
    ASSERT_EQ(calls.size(), 51u);
    int64_t lastTime = 0;
    for (auto& c : calls) {
        EXPECT_EQ(c.reqId, id);
        EXPECT_EQ(c.rsp.service(), tzproto::ServiceDyna);
        ASSERT_EQ(c.rsp.data_size(), 1);
        auto& ticks = c.rsp.data(0).dynas();
        ASSERT_GT(ticks.time_size(), 0);
        // Equal times are allowed because neighbouring pushes may carry the same one; a swapped
        // pair would show as a step back.
        EXPECT_GE(ticks.time(ticks.time_size() - 1), lastTime);
        lastTime = ticks.time(ticks.time_size() - 1);
    }
}

TEST_F(DataCenterConnection, WithoutServerSubscriptionsWaitAndOneShotsAreRefused) {
    // Refusing starts before the centre exists, so its very first connect fails.
    m_market->Refuse(true);
    auto start = std::chrono::steady_clock::now();
    CDataCenter* dc = Center();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);  // no waiting for the retries
    EXPECT_EQ(dc->GetConStatus(), CSockError::kRefused);
    Recorder login, quote;
    tzproto::UserLoginReq req;
    req.set_userid("guest");
    // A one-shot request gets no id while there is no connection, and its callback stays silent
    // even after the reconnect. The subscription below gets a real id at once and is sent when the
    // server accepts again.
    EXPECT_EQ(dc->ReqUserLogin(req, login.Callback()), -1);
    int id = dc->ReqQuote(Req(tzproto::ServiceDyna, {"Au(T+D).SGE"}), quote.Callback());
    EXPECT_GE(id, 1);
    m_market->Refuse(false);
    ASSERT_TRUE(WaitStatus(0));
    ASSERT_TRUE(quote.WaitFor(1));
    EXPECT_EQ(quote.Calls()[0].reqId, id);
    auto msgs = m_market->ReceivedMessages();
    ASSERT_GE(msgs.size(), 2u);
    EXPECT_EQ(msgs[0].head().msgid(), tzproto::Msg_ClientInfoSetReq);
    EXPECT_EQ(msgs[1].head().msgid(), tzproto::Msg_Request);
    EXPECT_EQ(msgs[1].head().reqid(), uint64_t(id));
    EXPECT_EQ(Requests(tzproto::SubOn).size(), 1u);  // sent once, not twice
    EXPECT_EQ(login.Count(), 0u);
}

TEST_F(DataCenterConnection, TransportFaults) {
    struct Case {
        const char* name;
        std::function<void(SimMarketServer&)> fault;
        int status;  // status seen after the fault (0: the connection is kept)
        bool dumped;
    };
    // A status other than 0 marks a fault that costs the connection. One damaged or empty frame is
    // dumped and survived; an oversized one ends the connection by itself.
    std::vector<Case> cases = {
        {"drop", [](SimMarketServer& s) { s.Drop(); }, CSockError::kStatusPeerClosed, false},
        {"oversized", [](SimMarketServer& s) { s.SendOversizedFrame(); },
         CSockError::kStatusBadFrame, true},
        {"damaged", [](SimMarketServer& s) { s.SendDamagedFrame(); }, 0, true},
        {"empty", [](SimMarketServer& s) { s.SendEmptyFrame(); }, 0, true},
        {"three damaged",
         [](SimMarketServer& s) {
             // Three damaged frames back to back, with no good one between them, end the
             // connection that a single one leaves open.
             s.SendDamagedFrame();
             s.SendDamagedFrame();
             s.SendDamagedFrame();
         },
         CSockError::kStatusBadFrame, true},
    };
    // No retry of its own while a case looks at the failure status; resetNet reconnects at once.
    m_tuning.reconnectDelayMs = 600000;
    CDataCenter* dc = Center();
    Recorder rec;
    dc->ReqQuote(Req(tzproto::ServiceDyna, {"Au(T+D).SGE"}), rec.Callback());
    ASSERT_TRUE(rec.WaitFor(1));
    std::string dump = m_tuning.dumpFolder + "/errorData.txt";
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        ::unlink(dump.c_str());
        // Taken before the fault so that the two branches can tell a new connection (a higher
        // count) from the kept one (the same count).
        uint64_t accepted = m_market->AcceptedCount();
        c.fault(*m_market);
        if (c.status != 0) {
            // The failure status has to be seen before resetNet, which brings it back to 0. The
            // retry delay of 600000 ms, ten minutes, keeps it in place until then.
            EXPECT_TRUE(WaitStatus(c.status));
            dc->resetNet();
            ASSERT_TRUE(WaitStatus(0));
            EXPECT_TRUE(WaitUntil([&] {
                return m_market->AcceptedCount() > accepted;
            }));  // accepted a moment after the client sees it
        } else {
            size_t before = rec.Count();
            // The dump file is the sign that the client has handled the bad frame. Pushing before
            // that would not show that the connection outlived it.
            ASSERT_TRUE(WaitUntil([&] { return ::access(dump.c_str(), F_OK) == 0; }));
            m_market->PushNow();  // the next good answer still arrives on the same connection
            ASSERT_TRUE(rec.WaitFor(before + 1));
            EXPECT_EQ(m_market->AcceptedCount(), accepted);
            EXPECT_EQ(dc->GetConStatus(), 0);
        }
        struct stat st;
        if (c.dumped) {
            ASSERT_TRUE(WaitUntil([&] { return ::stat(dump.c_str(), &st) == 0; }));
            // The mask drops the file type bits of st_mode, leaving the permissions: the dump is
            // for its owner alone, and so is its folder, which also needs the execute bit (0700)
            // to be entered.
            EXPECT_EQ(st.st_mode & 0777, 0600u);
            ASSERT_EQ(::stat(m_tuning.dumpFolder.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 0777, 0700u);
        } else {
            // The old dump was removed before the fault, so a failing stat means that this fault
            // wrote none.
            EXPECT_NE(::stat(dump.c_str(), &st), 0);
        }
    }
}

TEST_F(DataCenterConnection, ResetNetRestoresSubscriptionsUnderTheirIds) {
    CDataCenter* dc = Center();
    Recorder a, b, c;
    int ids[3] = {dc->ReqQuote(Req(tzproto::ServiceDyna, {"Au(T+D).SGE"}), a.Callback()),
                  dc->ReqQuote(Req(tzproto::ServiceMin, {"Ag(T+D).SGE"}), b.Callback()),
                  dc->ReqQuote(Req(tzproto::ServiceKline, {"Au99.99.SGE"}), c.Callback())};
    // Each listener must have its first answer before the reset; otherwise the indexes below shift
    // and a first request could still land in the cleared log.
    ASSERT_TRUE(a.WaitFor(1) && b.WaitFor(1) && c.WaitFor(1));
    m_market->ClearReceived();
    uint64_t accepted = m_market->AcceptedCount();
    dc->resetNet();
    Recorder* recs[3] = {&a, &b, &c};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(recs[i]->WaitFor(3));  // first answer, the error, the fresh answer
        auto calls = recs[i]->Calls();
        // A reset asked for by the client is reported as 123, while the dropped connection in the
        // loss test gives 140. The id stays that of the listener's own request.
        EXPECT_EQ(calls[1].errorCode, 123);
        EXPECT_EQ(calls[1].msgId, tzproto::Msg_Response);
        EXPECT_EQ(calls[1].reqId, ids[i]);
        EXPECT_FALSE(calls[1].answer->Error().has_message());
        EXPECT_EQ(calls[2].reqId, ids[i]);
    }
    EXPECT_TRUE(WaitUntil([&] {
        return m_market->AcceptedCount() > accepted;
    }));  // accepted a moment after the client sees it
    auto msgs = m_market->ReceivedMessages();
    // Client information plus three subscriptions makes four messages, and the subscriptions go
    // out in the order in which they were first requested.
    ASSERT_GE(msgs.size(), 4u);
    EXPECT_EQ(msgs[0].head().msgid(), tzproto::Msg_ClientInfoSetReq);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(msgs[size_t(i) + 1].head().reqid(), uint64_t(ids[i]));
}

// A login unanswered at its expiry is dropped then, while the connection is quiet: its late
// answer reaches nobody. The server answers in order, so the quote asked after it comes later.
TEST_F(DataCenterConnection, AnUnansweredLoginExpiresOnTime) {
    // Expiry at 200 ms against an answer held back for 1500 ms leaves about 1300 ms in which the
    // login has already ended when its answer comes.
    m_tuning.loginExpiryMs = 200;
    m_market->SetLoginMode(SimMarketServer::LoginMode::Accept, 0, "", 1500);
    CDataCenter* dc = Center();
    ASSERT_TRUE(WaitStatus(0));
    Recorder login, quote;
    tzproto::UserLoginReq lr;
    lr.set_userid("u");
    ASSERT_NE(dc->ReqUserLogin(lr, login.Callback()), -1);
    ASSERT_NE(dc->ReqQuote(Req(tzproto::ServiceTick, {"Au(T+D).SGE"}, tzproto::SubNone),
                           quote.Callback()),
              -1);
    ASSERT_TRUE(quote.WaitFor(1));
    // Shows that the login did reach the server, so the silence of its listener is not due to a
    // request that was not sent.
    ASSERT_EQ(Received(tzproto::Msg_UserLoginReq).size(), 1u);
    EXPECT_EQ(login.Count(), 0u);
}

TEST_F(DataCenterConnection, LossGivesOneErrorPerListenerAndResendsOnlySubscriptions) {
    // A silent server keeps the login open, so the loss finds one pending one-shot beside the
    // subscriptions.
    m_market->SetLoginMode(SimMarketServer::LoginMode::Silent);
    CDataCenter* dc = Center();
    Recorder login, s1, s2, shared, indicator;
    tzproto::UserLoginReq lr;
    lr.set_userid("u");
    int loginId = dc->ReqUserLogin(lr, login.Callback());
    int id1 = dc->ReqQuote(Req(tzproto::ServiceDyna, {"Au(T+D).SGE"}), s1.Callback());
    ASSERT_TRUE(s1.WaitFor(1));
    dc->ReqQuote(Req(tzproto::ServiceDyna, {"Au(T+D).SGE"}),
                 shared.Callback());  // shares id1's feed
    int id2 = dc->ReqQuote(Req(tzproto::ServiceTick, {"Ag(T+D).SGE"}), s2.Callback());
    ASSERT_TRUE(s2.WaitFor(1));
    // Refusing comes before the drop, or a retry could reconnect before the refusal is seen.
    m_market->Refuse(true);  // keeps the retries failing for a while
    m_market->Drop();
    // The login had no answer, so its error is call 1; the three quote listeners each had one
    // answer, so theirs is call 2.
    ASSERT_TRUE(WaitUntil([&] {
        return login.Count() == 1 && s1.Count() == 2 && shared.Count() == 2 && s2.Count() == 2;
    }));
    // A retry fails (the status is its refusal); none of them gives a second error.
    ASSERT_TRUE(WaitStatus(CSockError::kRefused));
    EXPECT_EQ(dc->GetConStatus(), CSockError::kRefused);
    // Cleared while the server still refuses, so the log begins with the new connection. Three
    // frames are due: client information, id1 and id2; the sharing listener adds none.
    m_market->ClearReceived();
    m_market->Refuse(false);
    ASSERT_TRUE(WaitStatus(0));
    ASSERT_TRUE(m_market->WaitReceived([](auto& f) { return f.size() >= 3; }, kPatience));
    auto msgs = m_market->ReceivedMessages();
    EXPECT_EQ(msgs[0].head().msgid(), tzproto::Msg_ClientInfoSetReq);
    EXPECT_EQ(msgs[1].head().reqid(), uint64_t(id1));
    EXPECT_EQ(msgs[2].head().reqid(), uint64_t(id2));
    // The login was ended by its error, so it is not sent again.
    EXPECT_TRUE(Received(tzproto::Msg_UserLoginReq).empty());
    // Answers are delivered in turn: once a fresh request's answer is in, whatever the failed
    // retries could have told is in too.
    Recorder later;
    ASSERT_NE(dc->ReqQuote(Req(tzproto::ServiceTick, {"Au99.99.SGE"}), later.Callback()), -1);
    ASSERT_TRUE(later.WaitFor(1));
    EXPECT_EQ(login.Count(), 1u);
    EXPECT_EQ(login.Calls()[0].errorCode, 140);
    EXPECT_EQ(login.Calls()[0].reqId, loginId);
    for (Recorder* r : {&s1, &shared, &s2}) {
        auto calls = r->Calls();
        EXPECT_EQ(calls[1].errorCode, 140);  // after the first answer, one error, then answers
        for (size_t i = 2; i < calls.size(); ++i) EXPECT_EQ(calls[i].errorCode, 0) << i;
    }
    EXPECT_EQ(indicator.Count(), 0u);
}

TEST_F(DataCenterConnection, StatusAndLocalCodes) {
    struct Case {
        // A borrowed pointer: the string built for the refused case must outlive the table.
        const char* address;
        int status;
        // The error code that FromWinsock is expected to derive from the status.
        int code;
    };
    // A port nobody listens on: the market server's, refused.
    std::string refused = "127.0.0.1:" + std::to_string(m_market->Port());
    m_market->Refuse(true);
    std::vector<Case> cases = {
        {refused.c_str(), CSockError::kRefused, 130},
        {"no.such.host.invalid:17001", CSockError::kHostNotFound, 137},
        {"", CSockError::kHostNotFound, 137},
        {"127.0.0.1:99999", CSockError::kHostNotFound, 137},
    };
    // Port 99999 lies above the highest port, 65535, and is expected to give the same status as an
    // unknown host, not a refusal.
    for (auto& c : cases) {
        SCOPED_TRACE(c.address);
        TzGlobal::GetInstance()->Set(GlobalKeyIpAddrTcp(), std::string(c.address), false);
        CDataCenter* dc = Center();
        EXPECT_EQ(dc->GetConStatus(), c.status);
        EXPECT_EQ(CSocketErrorCode::FromWinsock(c.status), c.code);
        // Each address needs a centre of its own; destroying this one lets the next Center() start
        // with the address set in the next round.
        CDataCenter::DestroyDataCenter();
    }
    // The connection's own statuses have no Windows Sockets number and share 140. 10054, the
    // connection reset number, has its own code 124, and ECONNRESET must end at the same 124 after
    // its translation.
    EXPECT_EQ(CSocketErrorCode::FromWinsock(CSockError::kStatusPeerClosed), 140);
    EXPECT_EQ(CSocketErrorCode::FromWinsock(CSockError::kStatusBadFrame), 140);
    EXPECT_EQ(CSocketErrorCode::FromWinsock(10054), 124);
    EXPECT_EQ(CSocketErrorCode::FromWinsock(10094), 140);
    EXPECT_EQ(CSocketErrorCode::FromWinsock(CSockError::FromErrno(ECONNRESET)), 124);
    EXPECT_EQ(CSocketErrorCode::FromWinsock(CSockError::FromErrno(ETIMEDOUT)), 129);
    // An errno with no Windows Sockets number is a status of its own, never a listed one.
    EXPECT_EQ(CSockError::FromErrno(ENAMETOOLONG), CSockError::kStatusSystem);
    EXPECT_EQ(CSocketErrorCode::FromWinsock(CSockError::FromErrno(ENAMETOOLONG)), 140);
    // Resolver failures are translated separately: a temporary one becomes 11002, the try-again
    // number, and bad flags become 10022, invalid argument.
    EXPECT_EQ(CSockError::FromResolver(EAI_AGAIN, 0), 11002);
    EXPECT_EQ(CSockError::FromResolver(EAI_BADFLAGS, 0), 10022);
}

TEST_F(DataCenterConnection, ClientInformationGoesFirstWithANewIdOnEveryConnection) {
    m_market->AnswerClientInfo(true);  // its answer has no effect
    CDataCenter* dc = Center();
    // The first frame must be in before the reset, which could otherwise cut the connection too
    // early and leave the count below two.
    ASSERT_TRUE(m_market->WaitReceived([](auto& f) { return f.size() >= 1; }, kPatience));
    dc->resetNet();
    ASSERT_TRUE(WaitUntil([&] { return Received(tzproto::Msg_ClientInfoSetReq).size() == 2; }));
    auto infos = Received(tzproto::Msg_ClientInfoSetReq);
    // Strictly less: the second connection may not reuse the id of the first.
    EXPECT_LT(infos[0].head().reqid(), infos[1].head().reqid());
    EXPECT_EQ(m_market->ReceivedMessages()[0].head().msgid(), tzproto::Msg_ClientInfoSetReq);
}
}  // namespace

namespace {
class DataCenterBackPressure : public MarketFixture {};

// A full delivery queue holds the receive thread back; nothing is dropped and the order holds.
TEST_F(DataCenterBackPressure, FullQueueLosesNothing) {
    // Sixty coalesced pushes against four places, with 2 ms spent on each call, fill the queue
    // many times over; handling them takes at least 120 ms.
    m_tuning.maxQueuedDeliveries = 4;
    CDataCenter* dc = Center();
    Recorder rec;
    rec.hook = [](int, const MarketAnswerPtr&) { std::this_thread::sleep_for(2ms); };
    dc->ReqQuote(Req(tzproto::ServiceDyna, {"Au(T+D).SGE"}), rec.Callback());
    ASSERT_TRUE(rec.WaitFor(1));
    m_market->Coalesce(60);
    for (int i = 0; i < 60; ++i) m_market->PushNow();
    m_market->Coalesce(0);
    // The first answer plus 60 pushes: the count shows that nothing was lost, the loop below that
    // nothing changed places.
    ASSERT_TRUE(rec.WaitFor(61));
    int64_t last = 0;
    for (auto& c : rec.Calls()) {
        ASSERT_EQ(c.rsp.data_size(), 1);
        auto& t = c.rsp.data(0).dynas();
        ASSERT_GT(t.time_size(), 0);
        // Compares the last tick id of each answer with that of the answer before it.
        EXPECT_GE(t.id(t.id_size() - 1), uint64_t(last));
        last = int64_t(t.id(t.id_size() - 1));
    }
}
}  // namespace
