// CTradeApi against the local trade server over loopback.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <future>
#include <set>

#include <boost/asio/post.hpp>

#include "TradeTestService.h"
#include "common/SimListen.h"
#include "proto/TradeReply.h"
#include "trade.pb.h"
#include "trade/CReqSerial.h"
#include "trade/CIoWorker.h"
#include "trade/CSynSocket.h"
#include "trade/CTradeApi.h"
#include "trade/CTzTradeClient.h"
#include "trade/TradeCrypto.h"
#include "trade/tz_trade_api.h"

using namespace tzproto;

namespace {
// Probes a loopback port by connecting and closing again at once. The transport failure test uses
// it to learn that the server listens again after it had refused connections.
bool CanConnect(uint16_t port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}

// A loopback listener on a free port, whose address a holds.
int ListenLoopback(int backlog, sockaddr_in& a) {
    // Port 0 lets the system pick; the number it chose comes back in port, so tests cannot collide
    // on a fixed one.
    uint16_t port = 0;
    int lfd = SimListenLoopback(0, backlog, &port);
    a = sockaddr_in{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    return lfd;
}

// Reads one reply into a T and checks its status, so a bare call that ignores the result is
// already an assertion. A null message is recorded as a failure and yields a default T instead of
// being dereferenced.
template <class T>
T Read(const std::shared_ptr<BaseMsg>& msg, int id, ReplyStatus expected = ReplyStatus::Ok) {
    T reply;
    EXPECT_TRUE(msg != nullptr);
    if (!msg) return reply;
    EXPECT_EQ(TradeReply::Read(*msg, id, reply), expected)
        << msg->head().error().message() << " / " << msg->ShortDebugString();
    return reply;
}
}  // namespace

// Gives each test its own API object on top of the base fixture's servers. Tests of ordinary
// requests call LogIn first, which fetches a key, sets it and logs in.
class TradeApiTest : public TradeServiceTest {
protected:
    void SetUp() override {
        TradeServiceTest::SetUp();
        api = CTradeApi::GetTradeApi();
    }
    void TearDown() override {
        // The API goes first, while the base fixture is still up, so its client is stopped before
        // the rest is torn down, and the next SetUp gets an object without this test's session.
        CTradeApi::DeleteTradeApi();
        TradeServiceTest::TearDown();
    }
    // The key of the login token through the key service, as the trading window fetches it.
    void FetchKey() {
        std::string json = HttpPost(m_keyService->Port(), std::string("/key?token=") + kLoginToken);
        ASSERT_NE(json.find("\"code\":0"), std::string::npos) << json;
        api->SetKeyAndIvparameter(JsonField(json, "key"), JsonField(json, "ivParameter"));
    }
    void LogIn() {
        FetchKey();
        auto rsp = Read<TradeRspLogin>(
            Ask([&](MsgCallback cb) { return api->Login(kAccount, kPassword, cb); }), Msg_LoginRsp);
        ASSERT_EQ(rsp.login().account(), kAccount);
    }
    CTradeApi* api = nullptr;
};

TEST_F(TradeApiTest, WithoutAUsableKeyEveryRequestIsAnsweredAtOnceWith141) {
    // Four unusable pairs: nothing set, a key without a vector, and keys of 15 and 17 characters
    // beside a good vector. Both parts need exactly 16.
    for (std::pair<std::string, std::string> kv : {std::pair<std::string, std::string>{"", ""},
                                                   {"0123456789abcdef", ""},
                                                   {"0123456789abcde", "0123456789abcdef"},
                                                   {"0123456789abcdef0", "0123456789abcdef"}}) {
        api->SetKeyAndIvparameter(kv.first, kv.second);
        int calls = 0;
        std::thread::id on;
        // No key means no round trip: the callback runs inside Login, which is why plain locals
        // captured by reference can be checked right after the call. The thread id proves that it
        // was the caller's own thread.
        uint64_t serial = api->Login(kAccount, kPassword, [&](std::shared_ptr<BaseMsg> m) {
            ++calls;
            on = std::this_thread::get_id();
            EXPECT_EQ(m->head().error().code(), 141);
            EXPECT_EQ(m->head().error().message(), "未设置加密密钥");
            EXPECT_EQ(m->head().error().source(), "tradeapi");
            EXPECT_FALSE(m->has_body());
        });
        EXPECT_EQ(serial, 0u);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(on, std::this_thread::get_id());
        EXPECT_EQ(api->Impl()->UserId(), "");
    }
    EXPECT_TRUE(m_trade->Received().empty());
}

TEST_F(TradeApiTest, KeyServiceHandsOutOneKeyPerTokenAndRefusesAnEmptyToken) {
    // The first two requests use one token and must agree in the whole answer, not just in the
    // key; the third shows that another token gets another key.
    std::string a = HttpPost(m_keyService->Port(), "/key?token=abc");
    std::string b = HttpPost(m_keyService->Port(), "/key?token=abc");
    std::string c = HttpPost(m_keyService->Port(), "/key?token=other");
    EXPECT_EQ(JsonField(a, "key").size(), 16u);
    EXPECT_EQ(JsonField(a, "ivParameter").size(), 16u);
    EXPECT_EQ(a, b);
    EXPECT_NE(JsonField(a, "key"), JsonField(c, "key"));
    EXPECT_NE(HttpPost(m_keyService->Port(), "/key?token=").find("\"code\":2"), std::string::npos);
    m_keyService->Refuse(true);
    EXPECT_NE(HttpPost(m_keyService->Port(), "/key?token=abc").find("\"code\":1"),
              std::string::npos);
}

TEST_F(TradeApiTest, LoginChecksThePasswordDigestAndKeepsTheSessionToken) {
    FetchKey();
    // A wrong password is still answered by the server, so the status is Refused and the text is
    // read from the reply's own head.
    auto refused =
        Read<TradeRspLogin>(Ask([&](MsgCallback cb) { return api->Login(kAccount, "wrong", cb); }),
                            Msg_LoginRsp, ReplyStatus::Refused);
    EXPECT_EQ(refused.head().hrspmsg(), "用户名或密码错误");
    EXPECT_EQ(api->Impl()->SessionToken(), "");
    LogIn();
    EXPECT_EQ(api->Impl()->UserId(), kAccount);
    EXPECT_EQ(api->Impl()->SessionToken().size(), 32u);
    // What went over the wire: the account as sender, the two extensions, a 20-character serial
    // text naming the envelope's id, and the password only as its digest.
    auto seen = m_trade->SeenRequests();
    // Two logins went out, the refused one and the good one, so back() is the good one. Key
    // fetches go to the other service and do not count.
    ASSERT_EQ(seen.size(), 2u);
    const auto& env = seen.back().envelope;
    EXPECT_EQ(env.head().sender(), kAccount);
    ASSERT_EQ(env.head().extensions().elements_size(), 2);
    EXPECT_EQ(env.head().extensions().elements(0).key(), "source");
    EXPECT_EQ(env.head().extensions().elements(0).value(), "pcclient");
    EXPECT_EQ(env.head().extensions().elements(1).key(), "version");
    EXPECT_EQ(env.head().extensions().elements(1).value(), "v1.0");
    // Presence is tested rather than value: a field set to its default would still travel and make
    // has_ true.
    EXPECT_FALSE(env.head().has_replyto() || env.head().has_priority() ||
                 env.head().has_replymode() || env.head().has_replyid() || env.head().has_time() ||
                 env.head().has_rspcompress());
    TradeReqLogin login;
    ASSERT_TRUE(login.ParseFromString(seen.back().plain));
    EXPECT_EQ(login.login().userpwd(), TradeMd5Hex(kPassword));
    EXPECT_EQ(login.head().hserialno().size(), 20u);
    EXPECT_EQ(login.head().hserialno().substr(0, 4), "1234");
    // Two converters read the serial text, one on the request side and one in the reply reader.
    // Both must come to the envelope's id.
    EXPECT_EQ(ReqSerialFromText(login.head().hserialno()), env.head().reqid());
    EXPECT_EQ(TradeReply::SerialOfSerialText(login.head().hserialno()), env.head().reqid());
}

TEST_F(TradeApiTest, OrdersFillAgainstTheMarketPriceAndShowInQueries) {
    LogIn();
    // A buy at or above the market fills at the market; a buy below it waits.
    auto filled = TradeReply::ReadOrder(
        *Ask([&](MsgCallback cb) { return api->Order("Au(T+D)", "b", "0", 561.0, 2, cb); }));
    ASSERT_TRUE(filled.placed) << filled.text;
    EXPECT_FALSE(filled.localOrderNo.empty());
    // The market stands at 560, as the fill price below shows, so a limit of 561 filled at once,
    // while 540 is 20 too low and the order is placed but stays open.
    auto waiting = TradeReply::ReadOrder(
        *Ask([&](MsgCallback cb) { return api->Order("Au(T+D)", "b", "0", 540.0, 1, cb); }));
    ASSERT_TRUE(waiting.placed);

    auto orders = Read<TradeRspOrderQuery>(
        Ask([&](MsgCallback cb) { return api->OrderQuery(0, 1, cb); }), Msg_RspOrderQuery);
    ASSERT_EQ(orders.orderquery_size(), 2);
    EXPECT_EQ(orders.orderquery(0).entrstat(), "c");
    EXPECT_EQ(orders.orderquery(1).entrstat(), "o");
    EXPECT_EQ(orders.orderquery(1).unmatchamt(), 1);

    auto positions = Read<TradeRspPositionSplitQuery>(
        Ask([&](MsgCallback cb) { return api->PositionQuery(cb); }), Msg_RspPositionSplitQuery);
    // The order still waiting makes no position, hence one entry. Its price is the market's 560,
    // not the limit of 561.
    ASSERT_EQ(positions.positionquery_size(), 1);
    EXPECT_EQ(positions.positionquery(0).prodcode(), "Au(T+D)");
    EXPECT_EQ(positions.positionquery(0).longorshort(), "long");
    EXPECT_EQ(positions.positionquery(0).amt(), 2);
    EXPECT_DOUBLE_EQ(positions.positionquery(0).openprice(), 560.0);
    // The position query goes out head-only under the split query's id.
    auto seen = m_trade->SeenRequests();
    EXPECT_EQ(seen.back().envelope.head().msgid(), Msg_ReqPositionSplitQuery);

    auto deals = Read<TradeRspMatchQuery>(
        Ask([&](MsgCallback cb) { return api->MatchQuery(10, 1, cb); }), Msg_RspMatchQuery);
    ASSERT_EQ(deals.matchquery_size(), 1);
    EXPECT_EQ(deals.matchquery(0).matchamount(), 2);
    // One lot counts 1000 units: 560 × 1000 × 2 = 1,120,000 for the deal. The margin below is a
    // tenth of it, 112,000.
    EXPECT_DOUBLE_EQ(deals.matchquery(0).exchbal(), 560.0 * 1000 * 2);

    auto funds = Read<TradeRspFundQuery>(Ask([&](MsgCallback cb) { return api->FundQuery(cb); }),
                                         Msg_RspFundQuery);
    ASSERT_EQ(funds.fundquery_size(), 1);
    EXPECT_NEAR(funds.fundquery(0).posimargin(), 560.0 * 1000 * 2 * 0.1, 1e-6);
    EXPECT_GT(funds.fundquery(0).exchfrozbal(), 0);

    // The market falls to the waiting order's limit: it fills; then the long is closed at a gain.
    SetPrice("Au(T+D)", 539.0);
    orders = Read<TradeRspOrderQuery>(
        Ask([&](MsgCallback cb) { return api->OrderQuery(0, 1, cb); }), Msg_RspOrderQuery);
    EXPECT_EQ(orders.orderquery(1).entrstat(), "c");
    SetPrice("Au(T+D)", 570.0);
    // The position is now 2 + 1 = 3 lots, and selling at 569 under a market of 570 fills at once,
    // so this order closes all of it.
    auto closing = TradeReply::ReadOrder(
        *Ask([&](MsgCallback cb) { return api->Order("Au(T+D)", "s", "1", 569.0, 3, cb); }));
    ASSERT_TRUE(closing.placed) << closing.text;
    auto tooMany = TradeReply::ReadOrder(
        *Ask([&](MsgCallback cb) { return api->Order("Au(T+D)", "s", "1", 569.0, 1, cb); }));
    EXPECT_FALSE(tooMany.placed);
    EXPECT_NE(tooMany.text.find("可平仓数量不足"), std::string::npos);
    funds = Read<TradeRspFundQuery>(Ask([&](MsgCallback cb) { return api->FundQuery(cb); }),
                                    Msg_RspFundQuery);
    EXPECT_NEAR(funds.fundquery(0).posimargin(), 0, 1e-6);
    // Even at the limit of 569 the two lots bought at 560 gain 9 × 1000 × 2 = 18,000 before costs,
    // which lifts the balance past 1,000,000.
    EXPECT_GT(funds.fundquery(0).currbal(), 1000000.0);

    auto risk = Read<TradeRspRiskQuery>(Ask([&](MsgCallback cb) { return api->RiskQuery(cb); }),
                                        Msg_RspRiskQuery);
    // Starting from -1 shows that the 0 was written by the call: with no position left there is no
    // risk.
    int64_t scaled = -1;
    EXPECT_TRUE(TradeReply::RiskDegreeScaled(risk, scaled));
    EXPECT_EQ(scaled, 0);
}

TEST_F(TradeApiTest, CancelAllReportsEveryCancelAndQueriesKeepOnlyTheNewest) {
    LogIn();
    std::vector<std::string> numbers;
    for (int i = 0; i < 3; ++i) {
        // Limits of 500, 501 and 502 lie far under the market, so all three orders stay open and
        // can be cancelled.
        auto o = TradeReply::ReadOrder(*Ask(
            [&](MsgCallback cb) { return api->Order("Au(T+D)", "b", "0", 500.0 + i, 1, cb); }));
        ASSERT_TRUE(o.placed);
    }
    auto orders = Read<TradeRspOrderQuery>(
        Ask([&](MsgCallback cb) { return api->OrderQuery(0, 1, cb); }), Msg_RspOrderQuery);
    for (const auto& o : orders.orderquery()) numbers.push_back(o.orderno());
    ASSERT_EQ(numbers.size(), 3u);

    Replies cancels;
    // The cancels go out back to back on one collector without waiting between them. All three
    // answers must arrive, since a cancel does not withdraw the callback of another, unlike a
    // query.
    for (const auto& n : numbers) api->CancelOrder("Au(T+D)", n, cancels.Callback());
    ASSERT_TRUE(cancels.WaitFor(3));
    for (const auto& m : cancels.Got()) Read<TradeRspCancelOrder>(m, Msg_RspCancelOrder);
    auto again = Read<TradeRspCancelOrder>(
        Ask([&](MsgCallback cb) { return api->CancelOrder("Au(T+D)", numbers[0], cb); }),
        Msg_RspCancelOrder, ReplyStatus::Refused);
    EXPECT_EQ(again.head().hrspmsg(), "委托已成交或已撤销");

    // Two order queries in a row: the first one's callback is withdrawn. The server holds both
    // answers until then, so the first cannot come back before the second query is made.
    m_trade->Faults().Set(SimFaults::Mode::Hold);
    Replies first, second;
    uint64_t s1 = api->OrderQuery(0, 1, first.Callback());
    uint64_t s2 = api->OrderQuery(0, 1, second.Callback());
    EXPECT_NE(s1, s2);
    // Two held answers show that withdrawing a callback does not take back its request: both
    // queries were sent and both get a reply.
    ASSERT_TRUE(m_trade->Faults().WaitHeld(2));
    m_trade->Faults().Release();
    ASSERT_TRUE(second.WaitFor(1));
    // The second answer may overtake the first. Once no transaction is open both replies have been
    // taken, so a count of 0 for the first then means withdrawn, not merely late.
    ASSERT_TRUE(Eventually([&] { return api->Impl()->OpenTransactions() == 0; }));
    EXPECT_EQ(first.Count(), 0u);
    EXPECT_FALSE(api->DelCallback(s2));
    EXPECT_EQ(api->LastRequest("OrderQuery"), s2);
    orders = Read<TradeRspOrderQuery>(second.Got().front(), Msg_RspOrderQuery);
    for (const auto& o : orders.orderquery()) EXPECT_EQ(o.entrstat(), "d");
}

TEST_F(TradeApiTest, TransfersPasswordsAndTheRemainingQueries) {
    LogIn();
    Read<TradeRspFundTransfer>(
        Ask([&](MsgCallback cb) { return api->FundTransfer("1", 5000, kPassword, kPassword, cb); }),
        Msg_RspFundTransfer);
    auto badPwd = Read<TradeRspFundTransfer>(
        Ask([&](MsgCallback cb) { return api->FundTransfer("2", 100, kPassword, "x", cb); }),
        Msg_RspFundTransfer, ReplyStatus::Refused);
    auto tooMuch = Read<TradeRspFundTransfer>(
        Ask([&](MsgCallback cb) { return api->FundTransfer("2", 1e9, kPassword, kPassword, cb); }),
        Msg_RspFundTransfer, ReplyStatus::Refused);
    auto detail = Read<TradeRspFundDetailQuery>(
        Ask([&](MsgCallback cb) { return api->FundDetailQuery(0, 1, "", cb); }),
        Msg_RspFundDetailQuery);
    ASSERT_EQ(detail.funddetailquery_size(), 1);
    EXPECT_DOUBLE_EQ(detail.funddetailquery(0).exchbal(), 5000);

    Read<TradeRspUpFundPwd>(
        Ask([&](MsgCallback cb) { return api->UpFundPwd(kPassword, "fund-2", cb); }),
        Msg_RspUpFundPwd);
    // The old password is wrong here, so nothing changes and the next call can still give
    // kPassword as the old one.
    Read<TradeRspUpExchPwd>(Ask([&](MsgCallback cb) { return api->UpExchPwd("nope", "x", cb); }),
                            Msg_RspUpExchPwd, ReplyStatus::Refused);
    Read<TradeRspUpExchPwd>(
        Ask([&](MsgCallback cb) { return api->UpExchPwd(kPassword, "exch-2", cb); }),
        Msg_RspUpExchPwd);
    // This transfer needs both new passwords at once and so proves both changes; the login after
    // it shows that the exchange password is also the login password.
    Read<TradeRspFundTransfer>(
        Ask([&](MsgCallback cb) { return api->FundTransfer("2", 100, "exch-2", "fund-2", cb); }),
        Msg_RspFundTransfer);
    Read<TradeRspLogin>(Ask([&](MsgCallback cb) { return api->Login(kAccount, "exch-2", cb); }),
                        Msg_LoginRsp);

    Read<TradeRspStorageQuery>(Ask([&](MsgCallback cb) { return api->StorageQuery(cb); }),
                               Msg_RspStorageQuery);
    auto notices = Read<TradeRspNoticeQuery>(
        Ask([&](MsgCallback cb) { return api->NoticeQuery("", "", "", "", cb); }),
        Msg_RspNoticeQuery);
    EXPECT_EQ(notices.noticequery_size(), 2);
    notices = Read<TradeRspNoticeQuery>(
        Ask([&](MsgCallback cb) { return api->NoticeQuery("", "", "2", "", cb); }),
        Msg_RspNoticeQuery);
    EXPECT_EQ(notices.noticequery_size(), 1);
    auto info = Read<TradeRspAcctNoInfoQuery>(
        Ask([&](MsgCallback cb) { return api->ReqAccountInfoQuery(kAccount, "1", "", cb); }),
        Msg_RspAcctNoInfoQuery);
    ASSERT_EQ(info.acctnoinfoquery_size(), 1);
    EXPECT_EQ(info.acctnoinfoquery(0).acctno(), kAccount);
}

TEST_F(TradeApiTest, HistoryQueriesCoverTheDaysTheServerRan) {
    // 1767225600 is midnight UTC of that day; three more hours are 03:00 UTC, 11:00 at UTC+8. The
    // value is atomic because the test moves it while the server reads it through the callback.
    std::atomic<std::time_t> clock{1767225600 + 3 * 3600};  // 2026-01-01 11:00 in Shanghai
    m_trade->SetClock([&] { return clock.load(); });
    LogIn();
    ASSERT_TRUE(TradeReply::ReadOrder(*Ask([&](MsgCallback cb) {
                    return api->Order("Au(T+D)", "b", "0", 561.0, 1, cb);
                })).placed);
    Read<TradeRspFundTransfer>(
        Ask([&](MsgCallback cb) { return api->FundTransfer("1", 10, kPassword, kPassword, cb); }),
        Msg_RspFundTransfer);
    // 86400 seconds move the server to 11:00 on 2 January. The session goes on without a new
    // login, and the silver order falls on the second day.
    clock += 86400;
    ASSERT_TRUE(TradeReply::ReadOrder(*Ask([&](MsgCallback cb) {
                    return api->Order("Ag(T+D)", "s", "0", 7000.0, 3, cb);
                })).placed);

    auto today = Read<TradeRspOrderQuery>(
        Ask([&](MsgCallback cb) { return api->OrderQuery(0, 1, cb); }), Msg_RspOrderQuery);
    // OrderQuery covers the current day, so the gold order of the day before has left it and must
    // be looked up in the history.
    ASSERT_EQ(today.orderquery_size(), 1);
    EXPECT_EQ(today.orderquery(0).prodcode(), "Ag(T+D)");
    auto orders = Read<TradeRspOrderHisQuery>(Ask([&](MsgCallback cb) {
                                                  return api->OrderHisQuery("20260101", "20260102",
                                                                            0, 1, cb, "", "", "");
                                              }),
                                              Msg_RspOrderHisQuery);
    ASSERT_EQ(orders.orderhisquery_size(), 2);
    EXPECT_EQ(orders.orderhisquery(0).entrdate(), "20260101");
    auto page2 = Read<TradeRspOrderHisQuery>(Ask([&](MsgCallback cb) {
                                                 return api->OrderHisQuery("20260101", "20260102",
                                                                           1, 2, cb, "", "", "");
                                             }),
                                             Msg_RspOrderHisQuery);
    // Page size 1 puts one order on each page, so page 2 holds the second day's; pages count from
    // 1.
    ASSERT_EQ(page2.orderhisquery_size(), 1);
    EXPECT_EQ(page2.orderhisquery(0).entrdate(), "20260102");
    auto onlyGold = Read<TradeRspMatchHisQuery>(
        Ask([&](MsgCallback cb) {
            return api->MatchHisQuery("20260101", "20260102", 0, 1, cb, "Au(T+D)", "", "");
        }),
        Msg_RspMatchHisQuery);
    ASSERT_EQ(onlyGold.matchhisquery_size(), 1);
    EXPECT_EQ(onlyGold.matchhisquery(0).exchtype(), "4041");
    auto moves = Read<TradeRspFundDetailHisQuery>(Ask([&](MsgCallback cb) {
                                                      return api->FundDetailHisQuery(
                                                          "20260101", "20260101", 0, 1, "", cb);
                                                  }),
                                                  Msg_RspFundDetailHisQuery);
    EXPECT_EQ(moves.funddetailhisquery_size(), 1);
    auto days = Read<TradeRspFundHisQuery>(Ask([&](MsgCallback cb) {
                                               return api->FundHistoryQuery("20260101", "20260131",
                                                                            0, 1, cb);
                                           }),
                                           Msg_RspFundHisQuery);
    // The range asks for all of January, but days on which the server did not run give no row, so
    // two remain.
    ASSERT_EQ(days.fundhisquery_size(), 2);
    EXPECT_EQ(days.fundhisquery(0).exchdate(), "20260101");
    EXPECT_EQ(days.fundhisquery(1).exchdate(), "20260102");
}

TEST_F(TradeApiTest, SerialsStayUniqueAcrossThreadsAndEveryOrderIsAnswered) {
    LogIn();
    // Four threads with 15 orders each make 60 serials; one drawn twice would vanish in the set
    // and leave fewer.
    constexpr int kThreads = 4, kEach = 15;
    Replies replies;
    std::mutex lock;
    std::set<uint64_t> serials;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kEach; ++i) {
                uint64_t s = api->Order("Au(T+D)", "b", "0", 100.0, 1, replies.Callback());
                // The lock covers the insert alone, so the calls to Order can overlap, which is
                // the point of the test.
                std::lock_guard<std::mutex> g(lock);
                serials.insert(s);
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(serials.size(), size_t(kThreads * kEach));
    ASSERT_TRUE(replies.WaitFor(kThreads * kEach));
    std::set<uint64_t> answered;
    for (const auto& m : replies.Got()) {
        answered.insert(m->head().reqid());
        EXPECT_TRUE(TradeReply::ReadOrder(*m).placed);
    }
    // 60 replies with 60 different ids, equal to the serials handed out, mean that each order got
    // exactly one answer.
    EXPECT_EQ(answered, serials);
    for (auto id : replies.Threads()) EXPECT_NE(id, std::this_thread::get_id());
}

TEST_F(TradeApiTest, AReplyIsDecryptedWithTheKeyItsRequestWentOutWith) {
    LogIn();
    m_trade->Faults().Set(SimFaults::Mode::Hold);
    Replies r;
    api->FundQuery(r.Callback());
    ASSERT_TRUE(m_trade->Faults().WaitHeld(1));
    // The request has left under the old key, and its reply is still held back. Emptying the key
    // now means that the reply can be read only if the key was kept with the request.
    api->SetKeyAndIvparameter("", "");
    m_trade->Faults().Release();
    ASSERT_TRUE(r.WaitFor(1));
    auto funds = Read<TradeRspFundQuery>(r.Got().front(), Msg_RspFundQuery);
    EXPECT_EQ(funds.fundquery_size(), 1);
}

TEST_F(TradeApiTest, TransportFailuresComeBackAs6666) {
    LogIn();
    // Read once: the server writes its port again when it listens anew.
    const uint16_t port = m_trade->Port();
    // Each case arms one fault of the server and names the text the client must report for it;
    // code and source are the same in all six.
    struct Case {
        const char* name;
        std::function<void()> arm;
        std::string text;
    } cases[] = {
        {"no answer", [&] { m_trade->Faults().Set(SimFaults::Mode::NoAnswer); },
         CHeartBear::kTimeoutText},
        // Held past the time-out, then answered to a connection the client has given up.
        {"late answer", [&] { m_trade->Faults().Set(SimFaults::Mode::Hold); },
         CHeartBear::kTimeoutText},
        {"damaged frame", [&] { m_trade->Faults().Set(SimFaults::Mode::Damaged); },
         CTzTradeClient::kDamagedReplyText},
        {"foreign request id", [&] { m_trade->WrongId(true); }, CTzTradeClient::kForeignReplyText},
        {"closed on receipt", [&] { m_trade->CloseOnReceipt(true); }, CSynSocket::kReadText},
        {"refused connection", [&] { m_trade->Refuse(true); }, CSynSocket::kThreadText},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.arm();
        uint64_t serial = 0;
        auto m =
            Ask([&](MsgCallback cb) { return api->FundHistoryQuery("", "", 0, 1, cb); }, &serial);
        ASSERT_TRUE(m);
        // The client makes this envelope itself but puts the request's serial in it, so the
        // callback can tell which request failed.
        EXPECT_EQ(m->head().reqid(), serial);
        EXPECT_EQ(m->head().error().code(), 6666);
        EXPECT_EQ(m->head().error().message(), c.text);
        EXPECT_EQ(m->head().error().source(), "socket");
        m_trade->Faults().Release();
        m_trade->WrongId(false);
        m_trade->CloseOnReceipt(false);
        m_trade->Refuse(false);
        // The next case must not start before every transaction is finished and the server accepts
        // again, which after a refused connection may take a moment.
        ASSERT_TRUE(Eventually([&] { return api->Impl()->OpenTransactions() == 0; }));
        ASSERT_TRUE(Eventually([&] { return CanConnect(port); }));
    }
    // A refusal by the server is its answer, not a transport failure.
    m_trade->Faults().Set(SimFaults::Mode::Refuse);
    auto m = Ask([&](MsgCallback cb) { return api->FundQuery(cb); });
    ASSERT_TRUE(m);
    EXPECT_EQ(m->head().error().code(), SimTradeServer::kRefused);
}

TEST_F(TradeApiTest, TheServiceKeepsOnlyTheLatestRequestsItSaw) {
    LogIn();
    // With the login this makes kSeenLimit + 5 requests, so the five oldest, the login among them,
    // have to drop out.
    for (size_t i = 0; i < SimTradeServer::kSeenLimit + 4; ++i)
        Read<TradeRspFundQuery>(Ask([&](MsgCallback cb) { return api->FundQuery(cb); }),
                                Msg_RspFundQuery);
    auto seen = m_trade->SeenRequests();
    EXPECT_EQ(seen.size(), SimTradeServer::kSeenLimit);
    EXPECT_EQ(seen.front().envelope.head().msgid(), Msg_ReqFundQuery);
}

TEST_F(TradeApiTest, DeletingTheApiWithRequestsInFlightCallsNoCallback) {
    LogIn();
    m_trade->Faults().Set(SimFaults::Mode::NoAnswer);
    Replies r;
    for (int i = 0; i < 3; ++i) api->Order("Au(T+D)", "b", "0", 100.0, 1, r.Callback());
    // The login and three orders make four requests. Waiting for them ensures that the orders are
    // in flight when the API goes.
    ASSERT_TRUE(Eventually([&] { return m_trade->Received().size() >= 4; }));
    // Deleting stops the client's workers before it returns, so no callback can come after the
    // count is read.
    CTradeApi::DeleteTradeApi();
    EXPECT_EQ(r.Count(), 0u);
    api = CTradeApi::GetTradeApi();
    EXPECT_EQ(api->Impl()->UserId(), "");
}

// A listener whose backlog is full: connects to it hang in the handshake.
TEST(TradeTransportTest, TheTimeOutCoversAConnectThatNeverCompletes) {
    sockaddr_in a;
    int lfd = ListenLoopback(0, a);
    ASSERT_GE(lfd, 0);
    std::vector<int> fillers;
    // Nobody accepts here, so a few connects use up the queue of backlog 0 and later ones wait.
    // They are non-blocking, or this loop would hang itself.
    for (int i = 0; i < 8; ++i) {
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        fillers.push_back(fd);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    {
        // The 400 ms run over the connect as well, so the answer is a time-out and not a hang. The
        // client lives in a block of its own to be gone before the sockets close.
        tz_trade_api impl("127.0.0.1", std::to_string(ntohs(a.sin_port)), MsgCallback(), 400);
        impl.SetKeyAndIv("0123456789abcdef", "fedcba9876543210");
        auto m = Ask([&](MsgCallback cb) { return impl.FundQuery(cb); });
        ASSERT_TRUE(m);
        EXPECT_EQ(m->head().error().code(), 6666);
        EXPECT_EQ(m->head().error().message(), CHeartBear::kTimeoutText);
    }
    for (int fd : fillers) ::close(fd);
    ::close(lfd);
}

TEST(TradeTransportTest, AnAddressThatDoesNotResolveIsAnsweredWithoutAConnection) {
    tz_trade_api impl("255.255.255.255", "", MsgCallback(), 400);
    impl.SetKeyAndIv("0123456789abcdef", "fedcba9876543210");
    // The failure comes through the callback like any other, with a text of its own that tells it
    // from a time-out or a refused connection.
    auto m = Ask([&](MsgCallback cb) { return impl.FundQuery(cb); });
    ASSERT_TRUE(m);
    EXPECT_EQ(m->head().error().message(), CSynSocket::kAddressText);
}

// One reply frame written by hand to whoever connects.
TEST(TradeTransportTest, AnAnnouncedLengthAboveTheCapFailsTheRead) {
    sockaddr_in a;
    int lfd = ListenLoopback(4, a);
    ASSERT_GE(lfd, 0);
    // The hand-made server takes one connection, reads what comes and answers with a length but no
    // body. Its second recv returns when the client closes, which ends the thread.
    std::thread server([lfd] {
        int fd = ::accept(lfd, nullptr, nullptr);
        char buf[4096];
        ::recv(fd, buf, sizeof buf, 0);
        // Highest byte first, this reads 1 × 16,777,216 + 1 = 16,777,217; the announced bytes
        // themselves are not sent.
        const unsigned char big[4] = {0x01, 0x00, 0x00, 0x01};  // 16 MiB + 1
        ::send(fd, big, 4, 0);
        ::recv(fd, buf, sizeof buf, 0);  // until the client closes
        ::close(fd);
    });
    {
        // With 5000 ms to go the time-out stays out of the way: the read error has to come from
        // the length alone.
        tz_trade_api impl("127.0.0.1", std::to_string(ntohs(a.sin_port)), MsgCallback(), 5000);
        impl.SetKeyAndIv("0123456789abcdef", "fedcba9876543210");
        auto m = Ask([&](MsgCallback cb) { return impl.FundQuery(cb); });
        ASSERT_TRUE(m);
        EXPECT_EQ(m->head().error().message(), CSynSocket::kReadText);
    }
    server.join();
    ::close(lfd);
}

// The reply callback closes the connection and lets go of its last reference, on the connection's
// own thread; that thread then goes on with the next piece of work.
TEST(TradeTransportTest, AConnectionMayBeClosedAndReleasedFromItsOwnCallback) {
    sockaddr_in a;
    int lfd = ListenLoopback(4, a);
    ASSERT_GE(lfd, 0);
    CIoWorker io;
    io.Start();
    std::mutex lock;
    // The test holds the one reference besides whatever the connection keeps for its pending work,
    // so the callback can really drop the last one.
    std::shared_ptr<CSynSocket> last = std::make_shared<CSynSocket>(io.Context());
    std::promise<bool> replied;
    auto frame = std::make_shared<tz_pb_msg>();
    frame->set_body_length(3);
    std::copy_n("abc", 3, frame->body());
    last->Request(
        5000, 7, frame, "127.0.0.1", std::to_string(ntohs(a.sin_port)),
        [&](uint64_t serial, std::shared_ptr<tz_pb_msg>) {
            std::shared_ptr<CSynSocket> gone;
            {
                std::lock_guard<std::mutex> g(lock);
                gone.swap(last);
            }
            gone->Close();
            gone.reset();
            replied.set_value(serial == 7);
        },
        [&](uint64_t, const std::string& text) { ADD_FAILURE() << text; });
    int fd = ::accept(lfd, nullptr, nullptr);
    ASSERT_GE(fd, 0);
    // Seven bytes are the 4-byte length and the three of abc; MSG_WAITALL waits for all of them
    // even when they come in pieces.
    char request[7];
    ASSERT_EQ(::recv(fd, request, sizeof request, MSG_WAITALL), ssize_t(sizeof request));
    // A length of 0 is a full reply with an empty body, so the callback runs without more bytes.
    const unsigned char empty[4] = {0, 0, 0, 0};
    ASSERT_EQ(::send(fd, empty, sizeof empty, 0), ssize_t(sizeof empty));
    auto answer = replied.get_future();
    ASSERT_EQ(answer.wait_for(tztesting::kPatience), std::future_status::ready);
    EXPECT_TRUE(answer.get());
    // The posted work runs on the same I/O thread, so its completion shows that the thread
    // survived the release.
    std::promise<void> later;
    boost::asio::post(io.Context(), [&] { later.set_value(); });
    EXPECT_EQ(later.get_future().wait_for(tztesting::kPatience), std::future_status::ready);
    io.Stop();
    ::close(fd);
    ::close(lfd);
}

TEST(TradeTransportTest, ARequestAboveTheFrameCapIsAnsweredWithoutBeingSent) {
    Replies replies;
    // Nothing has to listen on port 1, as the size check comes before any connection.
    CTzTradeClient client("127.0.0.1", "1", replies.Callback(), 5000);
    client.Init();
    auto request = std::make_shared<BaseMsg>();
    request->mutable_head()->set_reqid(77);
    request->mutable_body()->set_msgdata(std::string(tz_pb_msg::kMaxBodyLength + 1, 'x'));
    client.Send(request);
    ASSERT_TRUE(replies.WaitFor(1));
    auto m = replies.Got().front();
    EXPECT_EQ(m->head().reqid(), 77u);
    EXPECT_EQ(m->head().error().code(), CTzTradeClient::kTransportErrorCode);
    EXPECT_EQ(m->head().error().message(), CTzTradeClient::kOversizeRequestText);
    // The transaction is removed before the callback runs, so after the answer the count can be
    // checked without waiting.
    EXPECT_EQ(client.OpenTransactions(), 0u);
}

TEST_F(TradeServiceTest, ASecondRequestUnderAnOpenSerialIsAnswered6001AndNotSent) {
    m_trade->Faults().Set(SimFaults::Mode::NoAnswer);
    Replies replies;
    {
        // The server gives no answer, so the first request keeps its serial open while the second
        // arrives. The block ends the client before the last counts.
        CTzTradeClient client("127.0.0.1", std::to_string(m_trade->Port()), replies.Callback(),
                              5000);
        client.Init();
        auto request = std::make_shared<BaseMsg>();
        request->mutable_head()->set_reqid(4242);
        client.Send(request);
        client.Send(std::make_shared<BaseMsg>(*request));
        ASSERT_TRUE(replies.WaitFor(1));
        auto m = replies.Got().front();
        EXPECT_EQ(m->head().reqid(), 4242u);
        EXPECT_EQ(m->head().error().code(), 6001);
        EXPECT_EQ(m->head().error().message(), "通信流水号重复");
        // The duplicate did not disturb the first transaction, which is still open, and just one
        // request reached the server.
        EXPECT_EQ(client.OpenTransactions(), 1u);
        ASSERT_TRUE(Eventually([&] { return m_trade->Received().size() == 1; }));
        // Stopping with the first still open answers nothing more.
    }
    EXPECT_EQ(replies.Count(), 1u);
    EXPECT_EQ(m_trade->Received().size(), 1u);
}
