// CTradeCfgApi against the local configuration server over loopback, with its store on disk.

#include <fstream>

#include "TradeTestService.h"
#include "config.pb.h"
#include "proto/ConfigReply.h"
#include "proto/ConfigText.h"
#include "trade/CConfigCenter.h"
#include "trade/CHeartBear.h"
#include "trade/CTradeCfgApi.h"
#include "trade/CTzTradeClient.h"

using namespace tzproto;

namespace {
// Decodes the reply body into T and checks its status against expected. A null message or wrong
// status is recorded with EXPECT because gtest's ASSERT macros cannot return from a function with
// a result. A null message yields a default T, so callers check sizes with ASSERT before they
// index into it.
template <class T>
T Read(const std::shared_ptr<BaseMsg>& msg, int id, ReplyStatus expected = ReplyStatus::Ok) {
    T reply;
    EXPECT_TRUE(msg != nullptr);
    if (!msg) return reply;
    EXPECT_EQ(ConfigReply::Read(*msg, id, reply), expected) << msg->ShortDebugString();
    return reply;
}

// The code doubles as the contract name, so the two fields are equal in requests built here.
CommonOptionalShare Share(const char* market, const char* code, int order) {
    CommonOptionalShare s;
    s.set_marketcode(market);
    s.set_contractcode(code);
    s.set_contractname(code);
    s.set_orderby(order);
    return s;
}
}  // namespace

class TradeCfgApiTest : public TradeServiceTest {
protected:
    // cfg is a borrowed pointer to the singleton. Any test that calls DestoryInstance must fetch
    // it again before the next request, or cfg dangles.
    void SetUp() override {
        TradeServiceTest::SetUp();
        cfg = CTradeCfgApi::GetInstance();
    }
    // Mirrors SetUp in reverse: the client goes first, while the base fixture it was set up on
    // still stands.
    void TearDown() override {
        CTradeCfgApi::DestoryInstance();
        TradeServiceTest::TearDown();
    }
    // The last request the configuration server read.
    BaseMsg LastRequest() {
        // With no requests received, this returns a default message, so comparisons on its fields
        // fail instead of indexing an empty list. Call it straight after the Ask of interest,
        // since the next request becomes the last one.
        BaseMsg m;
        auto all = m_config->Received();
        if (!all.empty()) m.ParseFromString(all.back().body);
        return m;
    }
    CTradeCfgApi* cfg = nullptr;
};

// Writes settings and a watch list through one client and server, replaces both, then reads the
// values back. What the second server returns can only have come from the data folder.
TEST_F(TradeCfgApiTest, TradeSettingsAndWatchListSurviveARestart) {
    Read<TradeRspBaseConfigSet>(Ask([&](MsgCallback cb) {
                                    return cfg->TradeReqBaseConfigSet(true, false, true, false,
                                                                      true, false, cb);
                                }),
                                Config_RspTradeBaseConfigSet);
    BaseMsg sent = LastRequest();
    EXPECT_EQ(sent.head().sender(), "u-5001");
    EXPECT_EQ(sent.head().token(), kLoginToken);
    EXPECT_EQ(sent.head().replyto(), ALDERWICK);
    // A request has two layers: the envelope, whose msgdata is itself a serialized message with
    // its own head. The token has to be in both heads, so both are checked.
    TradeReqBaseConfigSet set;
    ASSERT_TRUE(set.ParseFromString(sent.body().msgdata()));
    EXPECT_EQ(set.head().husertoken(), kLoginToken);
    // The time differs from run to run, so only its length is checked. This request writes 14
    // characters, while a price warning writes 13.
    EXPECT_EQ(set.baseconfigset().actiontime().size(), 14u);
    EXPECT_FALSE(set.baseconfigset().isordersconfirm());

    std::vector<CommonOptionalShare> watch{Share("SGE", "Au(T+D)", 1), Share("SGE", "Ag(T+D)", 2)};
    Read<RspOptionalShareSet>(
        Ask([&](MsgCallback cb) { return cfg->CfgOptionalShareSet(watch, cb); }),
        Config_RspOptionalShareSet);
    Read<RspOptionalShareDelete>(
        Ask([&](MsgCallback cb) { return cfg->CfgOptionalShareDelete({watch[1]}, cb); }),
        Config_RspOptionalShareDelete);
    // Sending an empty list is accepted but doesn't clear what is stored: the entry left after the
    // delete is still there after the restart. The request also carries no modify time.
    Read<RspOptionalShareSet>(Ask([&](MsgCallback cb) { return cfg->CfgOptionalShareSet({}, cb); }),
                              Config_RspOptionalShareSet);
    ReqOptionalShareSet emptySet;
    // ParsePartialFromString accepts a message whose required fields are unset, where
    // ParseFromString would fail.
    emptySet.ParsePartialFromString(LastRequest().body().msgdata());
    EXPECT_FALSE(emptySet.has_modifytime());

    // A new server over the same data folder, on a new port, and a new client.
    CTradeCfgApi::DestoryInstance();
    // The old server has to be gone before StartConfig opens the same folder. The new address is
    // then set before GetInstance creates the client that will use it.
    m_config.reset();
    StartConfig();
    PointClientsAt(m_trade->Port(), m_config->Port());
    cfg = CTradeCfgApi::GetInstance();
    auto base = Read<TradeRspBaseConfigGet>(
        Ask([&](MsgCallback cb) { return cfg->TradeReqBaseConfigGet(cb); }),
        Config_RspTradeBaseConfigGet);
    EXPECT_TRUE(base.baseconfigget().isshowfundscolumn());
    EXPECT_FALSE(base.baseconfigget().isordersconfirm());
    EXPECT_FALSE(base.baseconfigget().isautobrackets());
    auto got =
        Read<RspOptionalShareGet>(Ask([&](MsgCallback cb) { return cfg->CfgOptionalShareGet(cb); }),
                                  Config_RspOptionalShareGet);
    // Two entries were set, one was deleted and the empty set changed nothing, which leaves
    // Au(T+D) alone. Its modify time is still positive although the last set request sent none.
    ASSERT_EQ(got.common_size(), 1);
    EXPECT_EQ(ConfigReply::FavouriteKey(got.common(0)), "Au(T+D).SGE");
    EXPECT_GT(got.modifytime(), 0);
}

// Follows three warnings from creation through firing to deletion, using both the single and the
// list form of the set and delete calls. The steps build on each other, so their order matters.
TEST_F(TradeCfgApiTest, PriceWarningsFireIntoResultsOnceAndCanBeCleared) {
    // Direction "2" fires when the price falls to the limit, here 555, and "1" when it rises to
    // it.
    Read<TradeRspGoldPriceWarningSet>(Ask([&](MsgCallback cb) {
                                          return cfg->TradeReqGoldPriceWarningSet(
                                              "Au(T+D)", 555.0, ONLY_ONE, INSERT, true, 560.0, "2",
                                              false, 0, "w-1", true, "SGE", cb);
                                      }),
                                      Config_RspTradeRspGoldPriceWarningSet);
    TradeReqGoldPriceWarningSet sent;
    sent.ParseFromString(LastRequest().body().msgdata());
    ASSERT_EQ(sent.goldpricewarningset_size(), 1);
    EXPECT_EQ(sent.goldpricewarningset(0).actiontime().size(), 13u);

    // The request just captured serves as a template for the list form. w-2 and w-3 differ in
    // nothing but their id, so the count of three below shows that warnings are told apart by id
    // and that a later set adds to earlier ones.
    TradeReqGoldPriceWarningSet_ReqGoldPriceWarningSet second = sent.goldpricewarningset(0);
    second.set_idnum("w-2");
    second.set_direction("1");
    second.set_scores(600);
    TradeReqGoldPriceWarningSet_ReqGoldPriceWarningSet third = second;
    third.set_idnum("w-3");
    Read<TradeRspGoldPriceWarningSet>(
        Ask([&](MsgCallback cb) {
            return cfg->TradeReqGoldPriceWarningSet({second, third}, cb);
        }),
        Config_RspTradeRspGoldPriceWarningSet);
    auto list = Read<TradeRspGoldPriceWarningGet>(
        Ask([&](MsgCallback cb) { return cfg->TradeReqGoldPriceWarningGet(cb); }),
        Config_RspTradeRspGoldPriceWarningGet);
    ASSERT_EQ(list.goldpricewarningget_size(), 3);

    // Read before the price moves, to show that creating a warning doesn't by itself produce a
    // result.
    auto none = Read<TradeRsqWarningResultGet>(
        Ask([&](MsgCallback cb) { return cfg->TradeReqWarningResultGet(cb); }),
        Config_RspTradeReqWarningResultGet);
    EXPECT_EQ(none.warningresultget_size(), 0);
    // 550 is below w-1's limit of 555, so w-1 fires. w-2 and w-3 wait for a rise to 600 and stay
    // silent, which leaves one result.
    SetPrice("Au(T+D)", 550.0);
    // The second pass shows that reading results neither removes them nor makes the warning fire
    // again: the count is 1 both times.
    for (int i = 0; i < 2; ++i) {
        auto fired = Read<TradeRsqWarningResultGet>(
            Ask([&](MsgCallback cb) { return cfg->TradeReqWarningResultGet(cb); }),
            Config_RspTradeReqWarningResultGet);
        ASSERT_EQ(fired.warningresultget_size(), 1);
        EXPECT_EQ(fired.warningresultget(0).contractcode(), "Au(T+D).SGE");
        // The text gives the limit with two decimals, 555.00, and not the price of 550 that set it
        // off. It uses the bare contract code, while the result's contractcode carries the market
        // suffix.
        EXPECT_EQ(ConfigText::WarningReasonText(fired.warningresultget(0).warningreason()),
                  "Au(T+D) 价格跌到555.00元");
    }
    Read<TradeRsqWarningResultClearAll>(
        Ask([&](MsgCallback cb) { return cfg->TradeReqWarningResultClearAll(cb); }),
        Config_RspTradeRspWarningResultClearAll);

    // Deleting a warning that has already fired must still be answered with Ok.
    Read<TradeRspGoldPriceWarningDelete>(Ask([&](MsgCallback cb) {
                                             return cfg->TradeReqGoldPriceWarningDelete("Au(T+D)",
                                                                                        "w-1", cb);
                                         }),
                                         Config_RspTradeRspGoldPriceWarningDelete);
    // Contract code and id are enough to name a warning for deletion. With w-1 gone, removing w-2
    // and w-3 brings the list from three to zero.
    TradeReqGoldPriceWarningDelete_ReqGoldPriceWarningDelete d2, d3;
    d2.set_contractcode("Au(T+D)");
    d2.set_idnum("w-2");
    d3 = d2;
    d3.set_idnum("w-3");
    Read<TradeRspGoldPriceWarningDelete>(
        Ask([&](MsgCallback cb) {
            return cfg->TradeReqGoldPriceWarningDeleteAll({d2, d3}, cb);
        }),
        Config_RspTradeRspGoldPriceWarningDelete);
    list = Read<TradeRspGoldPriceWarningGet>(
        Ask([&](MsgCallback cb) { return cfg->TradeReqGoldPriceWarningGet(cb); }),
        Config_RspTradeRspGoldPriceWarningGet);
    EXPECT_EQ(list.goldpricewarningget_size(), 0);
}

// Warnings can also enter the server directly, without a client request. They have to appear in
// the same result list, for their own user only.
TEST_F(TradeCfgApiTest, APushedWarningIsAmongItsUsersResults) {
    const std::string pushed =
        "{\"contractCode\":\"Au(T+D)\",\"directionFlag\":\"1\",\"idNum\":\"7\","
        "\"score\":\"568.50\",\"userI\":\"u-5001\"}";
    std::string error;
    ASSERT_TRUE(m_config->RecordPushedWarning("u-5001", "Au(T+D).SGE", 568.5, pushed, &error))
        << error;
    // The same JSON, which names u-5001, is recorded for u-other. It must not show up below, so
    // the user argument decides the owner and not the payload.
    ASSERT_TRUE(m_config->RecordPushedWarning("u-other", "Ag(T+D).SGE", 7400, pushed, &error))
        << error;
    auto results = Read<TradeRsqWarningResultGet>(
        Ask([&](MsgCallback cb) { return cfg->TradeReqWarningResultGet(cb); }),
        Config_RspTradeReqWarningResultGet);
    ASSERT_EQ(results.warningresultget_size(), 1) << "the other user's warning is theirs";
    EXPECT_EQ(results.warningresultget(0).contractcode(), "Au(T+D).SGE");
    // Neither the arguments nor the JSON hold a time, so the server has to supply one.
    EXPECT_FALSE(results.warningresultget(0).warningtime().empty());
    EXPECT_EQ(ConfigText::WarningReasonText(results.warningresultget(0).warningreason()),
              "Au(T+D) 价格涨到568.50元");
}

// Covers bracket orders, which are kept per trading account, then per-contract brackets and the
// active contract list.
TEST_F(TradeCfgApiTest, BracketsBracketOrdersAndActiveContracts) {
    Read<TradeRspBracketsOrderSet>(Ask([&](MsgCallback cb) {
                                       return cfg->TradeReqBracketsOrderSet(
                                           "Au(T+D)", "L1", 570.0, 569.0, S, 2, BRACKETFLAG_EARN,
                                           "b-1", BRACKETACTION_NEW, cb);
                                   }),
                                   Config_RspTradeRspBracketsOrderSet);
    // Bracket orders go out under the trading account, unlike the settings requests, whose sender
    // is the user id u-5001. The single form sends isactive as false; the list form below passes
    // on what the caller set.
    BaseMsg sent = LastRequest();
    EXPECT_EQ(sent.head().sender(), kAccount);
    TradeReqBracketsOrderSet single;
    single.ParseFromString(sent.body().msgdata());
    EXPECT_FALSE(single.bracketsset(0).isactive());

    TradeReqBracketsOrderSet_ReqBracketsOrderSet active = single.bracketsset(0);
    active.set_idnum("b-2");
    active.set_isactive(true);
    Read<TradeRspBracketsOrderSet>(Ask([&](MsgCallback cb) {
                                       return cfg->TradeReqBracketsOrderSet("t-9", "tok", {active},
                                                                            cb);
                                   }),
                                   Config_RspTradeRspBracketsOrderSet);
    // This overload takes the account and token from its arguments, so b-2 belongs to t-9. The
    // query for kAccount that follows therefore returns b-1 alone.
    EXPECT_EQ(LastRequest().head().sender(), "t-9");
    auto orders = Read<TradeRspBracketsOrderGet>(Ask([&](MsgCallback cb) {
                                                     return cfg->TradeReqBracketsOrderGet(
                                                         kAccount, kLoginToken, cb);
                                                 }),
                                                 Config_RspTradeRspBracketsOrderGet);
    ASSERT_EQ(orders.bracketsget_size(), 1);
    EXPECT_EQ(orders.bracketsget(0).idnum(), "b-1");

    Read<TradeRspBracketsSet>(Ask([&](MsgCallback cb) {
                                  return cfg->TradeReqBracketsSet("Au(T+D)", 5, 3, true, "SGE", cb);
                              }),
                              Config_RspTradeRspBracketsSet);
    Read<TradeRspBracketsSet>(Ask([&](MsgCallback cb) {
                                  return cfg->TradeReqBracketsSet(
                                      std::vector<CfgApiBrackets>{{"Ag(T+D)", 10, 8, false, "SGE"}},
                                      cb);
                              }),
                              Config_RspTradeRspBracketsSet);
    // The list form leaves lastupdatetime unset, hence the partial parse.
    TradeReqBracketsSet listForm;
    listForm.ParsePartialFromString(LastRequest().body().msgdata());
    EXPECT_FALSE(listForm.bracketsset(0).has_lastupdatetime());
    auto brackets =
        Read<TradeRspBracketsGet>(Ask([&](MsgCallback cb) { return cfg->TradeReqBracketsGet(cb); }),
                                  Config_RspTradeRspBracketsGet);
    // The two set calls add up to two contracts. The second is Ag(T+D), whose first number in the
    // list above, 10, comes back as earnminprice.
    ASSERT_EQ(brackets.bracketsget_size(), 2);
    EXPECT_DOUBLE_EQ(brackets.bracketsget(1).earnminprice(), 10);

    auto active2 = Read<TradeRspActiveContractCodeGet>(
        Ask([&](MsgCallback cb) { return cfg->TradeReqActiveContractCodeGet(cb); }),
        Config_RspActiveContractCodeGet);
    auto contracts = ConfigReply::ActiveContracts(active2);
    // ASSERT, because the next line dereferences the first element.
    ASSERT_EQ(contracts.size(), 3u);
    EXPECT_EQ(ConfigReply::ContractKey(*contracts[0]), "Au(T+D).SGE");
}

// Needs no server, so it runs without the fixture. It tests field presence as well as values,
// since an optional field set to its default would still be written to the wire.
TEST(ConfigEnvelopeTest, HeadsCarryUserTokenAndReplyToOnly) {
    auto msg = CConfigCenter::NewConfigMsg(42, "u1", "tok", Config_ReqTradeReqBracketsGet);
    const auto& h = msg->head();
    EXPECT_EQ(h.reqid(), 42u);
    EXPECT_EQ(h.sender(), "u1");
    EXPECT_EQ(h.token(), "tok");
    EXPECT_EQ(h.replyto(), ALDERWICK);
    // Pins the enum's number, which is what travels in the message, so renumbering it would break
    // this test even if the name stayed.
    EXPECT_EQ(static_cast<int>(h.replyto()), 1);
    EXPECT_EQ(h.msgid(), Config_ReqTradeReqBracketsGet);
    EXPECT_FALSE(h.has_extensions());
    EXPECT_FALSE(h.has_priority() || h.has_replymode() || h.has_replyid() || h.has_time() ||
                 h.has_rspcompress() || h.has_error());
    EXPECT_TRUE(msg->has_body());
    // The body exists but is empty: the caller still has to put its serialized request into
    // msgdata.
    EXPECT_FALSE(msg->body().has_msgdata());
    auto head = CConfigCenter::NewReqConfigHead("u1", "tok");
    EXPECT_EQ(head.huserid(), "u1");
    EXPECT_EQ(head.husertoken(), "tok");
}

// Each kind of failure must arrive as a message with an error in its head, never as silence or a
// null pointer. A fault mode stays on until the next Set replaces it.
TEST_F(TradeCfgApiTest, FailuresReachTheCallbackOnce) {
    m_config->Faults().Set(SimFaults::Mode::NoAnswer);
    auto m = Ask([&](MsgCallback cb) { return cfg->TradeReqBaseConfigGet(cb); });
    ASSERT_TRUE(m);
    // No reply came, so this message was made on the client side, with the transport error code
    // and the timeout text.
    EXPECT_EQ(m->head().error().code(), CTzTradeClient::kTransportErrorCode);
    EXPECT_EQ(m->head().error().message(), CHeartBear::kTimeoutText);
    m_config->Faults().Set(SimFaults::Mode::Damaged);
    m = Ask([&](MsgCallback cb) { return cfg->CfgOptionalShareGet(cb); });
    ASSERT_TRUE(m);
    EXPECT_EQ(m->head().error().message(), CTzTradeClient::kDamagedReplyText);
    m_config->Faults().Set(SimFaults::Mode::Refuse);
    m = Ask([&](MsgCallback cb) { return cfg->CfgOptionalShareGet(cb); });
    ASSERT_TRUE(m);
    // Here the server did answer, so the code is its own kRefused and not the client's transport
    // code.
    EXPECT_EQ(m->head().error().code(), SimConfigServer::kRefused);
    // Faults are switched off so that the refusal below can only come from the empty user id.
    m_config->Faults().Set(SimFaults::Mode::None);

    // A request without a user id is refused by the server, not lost.
    cfg->SetQuoteUserId("");
    TradeRspBaseConfigGet rsp;
    m = Ask([&](MsgCallback cb) { return cfg->TradeReqBaseConfigGet(cb); });
    EXPECT_EQ(ConfigReply::Read(*m, Config_RspTradeBaseConfigGet, rsp), ReplyStatus::Refused);

    // The server holds the answer until the callback is withdrawn, so it always comes late.
    m_config->Faults().Set(SimFaults::Mode::Hold);
    Replies late;
    uint64_t serial = cfg->CfgOptionalShareGet(late.Callback());
    // Waits until the server really has an answer in hand; otherwise the callback could be
    // withdrawn before the request arrived.
    ASSERT_TRUE(m_config->Faults().WaitHeld(1));
    EXPECT_TRUE(cfg->DelCallback(serial));
    // A serial can be withdrawn once; the second attempt finds nothing and returns false.
    EXPECT_FALSE(cfg->DelCallback(serial));
    m_config->Faults().Release();
    // Withdrawing the callback doesn't stop the transaction from being closed. Waiting for the
    // count to reach zero also gives the late answer time to arrive, without which the check for
    // no calls would prove little.
    ASSERT_TRUE(Eventually([&] { return cfg->Impl()->OpenTransactions() == 0; }));
    EXPECT_EQ(late.Count(), 0u);
}

// A store that can't be read must not keep the server from starting, and its bytes are kept under
// another name instead of being overwritten.
TEST_F(TradeCfgApiTest, ADamagedStoreIsSetAsideAndTheServerStartsEmpty) {
    // The server is stopped first so that it can't write to the store while the test replaces it.
    m_config.reset();
    // The explicit length of 4 keeps the zero bytes, which would otherwise end the string at once.
    // "ab" is a separate literal because both letters are hex digits and would be read as part of
    // \x09. The temporary stream closes the file at the end of the statement, before StartConfig
    // reads it.
    std::ofstream(m_root + "data/configstore.bin", std::ios::binary)
        << std::string("TZCFGSTORE1\n") + std::string("\0\0\0\x09", 4) + "ab";
    StartConfig();
    EXPECT_TRUE(std::filesystem::exists(m_root + "data/configstore.bin.bad"));
    CTradeCfgApi::DestoryInstance();
    PointClientsAt(m_trade->Port(), m_config->Port());
    cfg = CTradeCfgApi::GetInstance();
    auto got =
        Read<RspOptionalShareGet>(Ask([&](MsgCallback cb) { return cfg->CfgOptionalShareGet(cb); }),
                                  Config_RspOptionalShareGet);
    // A user with nothing stored gets an Ok reply with no entries, not an error.
    EXPECT_EQ(got.common_size(), 0);
}

// A seed fills the list of a user who has none; once the user has changed the list, seeding again
// must leave it alone.
TEST_F(TradeCfgApiTest, ASeededWatchListStaysTheUsersOnceChanged) {
    // cfg is read anew on each call, so the same lambda works with the new client after the
    // restart.
    auto get = [&] {
        return Read<RspOptionalShareGet>(
            Ask([&](MsgCallback cb) { return cfg->CfgOptionalShareGet(cb); }),
            Config_RspOptionalShareGet);
    };
    std::string error;
    ASSERT_TRUE(m_config->SeedWatchList("u-5001", {"Au(T+D).SGE", "Ag(T+D).SGE"}, &error)) << error;
    auto seeded = get();
    ASSERT_EQ(seeded.common_size(), 2);
    EXPECT_EQ(ConfigReply::FavouriteKey(seeded.common(0)), "Au(T+D).SGE");
    // The seed gives nothing but keys, so the server fills in the name and numbers the entries
    // from zero: the second has orderby 1.
    EXPECT_EQ(seeded.common(0).contractname(), "黄金延期");
    EXPECT_EQ(seeded.common(1).orderby(), 1);

    // The user removes one; a restart seeding the same list again keeps the user's list.
    Read<RspOptionalShareDelete>(
        Ask([&](MsgCallback cb) { return cfg->CfgOptionalShareDelete({seeded.common(1)}, cb); }),
        Config_RspOptionalShareDelete);
    CTradeCfgApi::DestoryInstance();
    m_config.reset();
    StartConfig();
    // Returns true although it changes nothing, so keeping an existing list counts as success. Had
    // the seed been applied again, the count below would be 2.
    ASSERT_TRUE(m_config->SeedWatchList("u-5001", {"Au(T+D).SGE", "Ag(T+D).SGE"}, &error)) << error;
    PointClientsAt(m_trade->Port(), m_config->Port());
    cfg = CTradeCfgApi::GetInstance();
    auto kept = get();
    ASSERT_EQ(kept.common_size(), 1);
    EXPECT_EQ(ConfigReply::FavouriteKey(kept.common(0)), "Au(T+D).SGE");

    // Seed keys need the market suffix. A bare code is rejected, and the error text names the
    // offending key.
    EXPECT_FALSE(m_config->SeedWatchList("u-5002", {"Au(T+D)"}, &error));
    EXPECT_NE(error.find("Au(T+D)"), std::string::npos) << error;
}
