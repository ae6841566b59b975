// The lists' logic, their actions and the stop-order store against fake clients whose answers
// come from other threads.
#include <gtest/gtest.h>

#include <tzbase/CodePage.h>

#include "CStopOrders.h"
#include "CTradeListsModel.h"
#include "FakeConfigSource.h"
#include "TradeFakes.h"
#include "TradeListCells.h"
#include "TradeTexts.h"

using namespace tradetest;

namespace {

// The records keep their status and flag texts as GBK bytes, while these literals are UTF-8. An
// expected Chinese text has to go through here first, or the comparison fails although both sides
// read the same.
std::string G(const char* utf8) {
    return tzbase::Utf8ToGbkBytes(utf8);
}

// Each row's lot count goes into both amt and canuse, so every lot held may also be closed. The
// default code of 0 is a successful answer; another code, such as 3001, makes it the server's
// refusal.
tzproto::TradeRspPositionSplitQuery Positions(
    std::initializer_list<std::tuple<const char*, const char*, int>> rows, int64_t code = 0) {
    tzproto::TradeRspPositionSplitQuery rsp;
    SetHead(rsp, code);
    for (const auto& [prod, side, lots] : rows) {
        auto* r = rsp.add_positionquery();
        r->set_prodcode(prod);
        r->set_longorshort(side);
        r->set_amt(lots);
        r->set_canuse(lots);
    }
    return rsp;
}

// Every row is the same Au(T+D) opening buy, differing only in number, status and lot counts. The
// order number also serves as the local order number, and the cancel time stays empty, which the
// lists turn into "-".
tzproto::TradeRspOrderQuery Orders(
    std::initializer_list<std::tuple<const char*, const char*, int, int>> rows) {
    tzproto::TradeRspOrderQuery rsp;
    SetHead(rsp, 0);
    for (const auto& [no, stat, amt, unmatched] : rows) {
        auto* r = rsp.add_orderquery();
        r->set_orderno(no);
        r->set_entrdate("20260101");
        r->set_entrtime("93015");
        r->set_prodcode("Au(T+D)");
        r->set_entramt(amt);
        r->set_entrprice(300);
        r->set_unmatchamt(unmatched);
        r->set_bs("b");
        r->set_offsetflag("0");
        r->set_entrstat(stat);
        r->set_canceltime("");
        r->set_localorderno(no);
    }
    return rsp;
}

// Side 1 ends up under the store's "b" key and side 2 under "s". Two rows with the same id and
// flags 1 and 2 are the two halves of one bracket. The update time is a string of milliseconds
// since 1970.
tzproto::TradeRspBracketsOrderGet Brackets(
    std::initializer_list<std::tuple<const char*, int, const char*, int>> rows,
    tzproto::HRspCodeEnum code = tzproto::SUCCESS) {
    tzproto::TradeRspBracketsOrderGet rsp;
    rsp.mutable_head()->set_huserid("u");
    rsp.mutable_head()->set_hrspcode(code);
    rsp.mutable_head()->set_hrspmsg("");
    for (const auto& [contract, side, id, flag] : rows) {
        auto* r = rsp.add_bracketsget();
        r->set_contractcode(contract);
        r->set_oneventprice(310);
        r->set_bracketsetenum((tzproto::BracketSetEnum)side);
        r->set_countnumber(2);
        r->set_bracketflagsetenum((tzproto::BracketFlagSetEnum)flag);
        r->set_idnum(id);
        r->set_bracketactionsetenum(tzproto::BRACKETACTION_NEW);
        r->set_lastupdatetime("1453939200000");
        r->set_orderprice(309);
        r->set_isactive(true);
    }
    return rsp;
}

// Drives the lists model and the stop-order store over fake clients. A request waits in its fake
// until the test delivers an answer; the answer is then posted to the UI queue and takes effect
// only when that is drained. The hooks record what the model reports, so tests check both the
// requests sent and the calls made back.
class ListsFixture : public ::testing::Test {
protected:
    // The position table and the login are static and outlive a test, so the table is emptied here
    // and both are cleared again in TearDown. Ag is an active contract but has no quote of its
    // own; only Au has best prices to close at.
    void SetUp() override {
        PositionTable::Replace({});
        TradeSession::SetLogin("1000000001", "tok");
        TradeQuote au;
        au.nameUtf8 = "黄金延期";
        au.bid1 = 301.25, au.ask1 = 301.5;
        quotes.contracts["Au(T+D).SGE"] = au;
        quotes.active = {"Au(T+D).SGE", "Ag(T+D).SGE"};
        CTradeListsModel::Hooks hooks;
        hooks.serviceError = [this](int64_t code, const std::wstring& text) {
            errors.push_back({code, text});
        };
        hooks.fundsChanged = [this] { ++funds; };
        hooks.stopOrdersChanged = [this] { ++stopChanges; };
        // The text is recorded before whileShown runs, so code running "under the box" already
        // finds its notice in the list.
        hooks.notice = [this](const std::wstring& t) {
            notices.push_back(t);
            if (whileShown) whileShown();
        };
        // The store has to exist before the model, which is built over it and withdraws brackets
        // through it.
        stops = std::make_unique<CStopOrders>(cfg, ui.Poster());
        model = std::make_unique<CTradeListsModel>(trade, cfg, quotes, prompt, *stops, ui.Poster(),
                                                   hooks);
        // With all three confirmations off, closes and cancels are sent without a box. The first
        // flag governs closing a position and the third cancelling all orders, as later tests show
        // by switching them on one at a time.
        model->SetConfirmations({false, false, false});
    }
    // The model goes before the store it works on. Resetting the store first would leave the model
    // holding a dead reference.
    void TearDown() override {
        model.reset();
        stops.reset();
        TradeSession::Clear();
        PositionTable::Replace({});
    }
    // The order matters: the request must be waiting before it can be answered, and the map
    // changes only once the queue is drained. A refused answer can be passed too, to show that the
    // map stays as it was.
    void LoadStops(const tzproto::TradeRspBracketsOrderGet& rsp) {
        stops->ReqAllInstrumentStop();
        cfg.DeliverLast("BracketsOrderGet",
                        Answer(tzproto::Config_RspTradeRspBracketsOrderGet, rsp));
        ui.Drain();
    }
    // Needs a position query already waiting, so a call such as RefreshLists or ClosePosition has
    // to come first. On return the answer has been fully handled on the test's thread.
    void DeliverPositions(const google::protobuf::MessageLite& rsp) {
        trade.DeliverLast("PositionQuery", Answer(tzproto::Msg_RspPositionSplitQuery, rsp));
        ui.Drain();
    }

    FakeTradeSource trade;
    FakeConfigSource cfg;
    FakeQuotes quotes;
    FakePrompt prompt;
    UiQueue ui;
    std::unique_ptr<CStopOrders> stops;
    std::unique_ptr<CTradeListsModel> model;
    std::vector<std::pair<int64_t, std::wstring>> errors;
    std::vector<std::wstring> notices;
    // What happens while a notice is up: its box runs the UI loop until the trader closes it.
    std::function<void()> whileShown;
    int funds = 0, stopChanges = 0;
};

}  // namespace

TEST(TradeRecords, TimesLotsAndRounding) {
    EXPECT_EQ(FormatTradeTime("93015"), "09:30:15");
    EXPECT_EQ(FormatTradeTime("143000"), "14:30:00");
    // The input is digits in HHMMSS form without a leading zero. Text with colons does not fit it:
    // only the leading 9 counts, padded to 000009, hence nine seconds past midnight.
    EXPECT_EQ(FormatTradeTime("9:30:15"), "00:00:09");

    // Parts round up: half of 5 is 3 and a third of 4 is 2. Closing half of a single lot therefore
    // still closes 1 and never sends an order for 0 lots.
    struct Part {
        int lots, divisor, expected;
    } parts[] = {{5, 2, 3}, {4, 2, 2}, {1, 2, 1}, {3, 3, 1}, {5, 3, 2}, {4, 3, 2}, {6, 3, 2}};
    for (const auto& c : parts)
        EXPECT_EQ(PartOfLots(c.lots, c.divisor), c.expected) << c.lots << "/" << c.divisor;

    // Every order here has 5 lots entered and 2 unmatched. The unmatched count matters only for
    // the partly filled status; the two statuses before a fill give all 5, and the finished ones
    // give 0 although 2 are still recorded as unmatched.
    struct Lots {
        const char* status;
        int expected;
    } lots[] = {{"正在申报", 5}, {"已报入", 5}, {"部分成交", 2}, {"全部成交", 0}, {"已撤销", 0}};
    for (const auto& c : lots) {
        OrderRecord o;
        o.EntrStat = G(c.status), o.EntrAmt = 5, o.UnmatchAmt = 2;
        EXPECT_EQ(CancellableLots(o), c.expected) << c.status;
    }
    EXPECT_EQ(LotSize("Au(T+D)"), 1000);
    EXPECT_EQ(LotSize("mAu(T+D)"), 100);
    EXPECT_EQ(LotSize("Ag(T+D)"), 1);
}

// The money figures against sums done by hand: (latest - held at) x lots x lot size for a long
// position, the other way round for a short one; older lots held at the previous settlement.
TEST(TradeMoney, PositionProfitsAreTheHandSums) {
    struct Case {
        const char* what;
        // DayOpen less DayCov gives the lots of today still held, valued from OpenPrice; the rest
        // of Amt is older and valued from the settlement. With Amt 2, DayOpen 1 and DayCov 0, one
        // lot earns 560 - 555 and the other 560 - 550, together 15 x 1000.
        PositionRecord r;  // ProdCode, side, Amt, CanUse, DayOpen, DayCov, OpenPrice
        // Zero means that the price is not known. A missing latest price always leaves no figure,
        // but a missing settlement does so only when older lots are held: the mAu case has none
        // and still gives 150.
        double last, preSettle;
        // No value means the profit cannot be worked out, which must stay distinct from a profit
        // of 0.
        std::optional<double> expected;
    } cases[] = {
        {"a fill at 506.04, last 506.09: 0.05 x 1 x 1000",
         {"Au(T+D)", "long", 1, 1, 1, 0, 506.04},
         506.09,
         571.73,
         50},
        {"open, close, open again: the closed lot was today's, 0.04 x 1000",
         {"Au(T+D)", "long", 1, 1, 2, 1, 569.23},
         569.27,
         571.73,
         40},
        {"then 0.86 x 1000", {"Au(T+D)", "long", 1, 1, 2, 1, 569.23}, 570.09, 571.73, 860},
        {"short, 2 lots: (560 - 557.5) x 2 x 1000",
         {"Au(T+D)", "short", 2, 2, 2, 0, 560},
         557.5,
         550,
         5000},
        {"one lot of yesterday (vs 550) and one of today (vs 555), at 560",
         {"Au(T+D)", "long", 2, 2, 1, 0, 555},
         560,
         550,
         10000 + 5000},
        {"yesterday's lots only, short: (550 - 560) x 3 x 1000",
         {"Au(T+D)", "short", 3, 3, 0, 0, 0},
         560,
         550,
         -30000},
        {"mAu: (560.5 - 560) x 3 x 100", {"mAu(T+D)", "long", 3, 3, 3, 0, 560}, 560.5, 0, 150},
        {"Ag: (7300 - 7350) x 4 x 1", {"Ag(T+D)", "long", 4, 4, 4, 0, 7350}, 7300, 0, -200},
        {"no latest price", {"Au(T+D)", "long", 1, 1, 1, 0, 506.04}, 0, 550, std::nullopt},
        {"older lots without a settlement price",
         {"Au(T+D)", "long", 2, 2, 1, 0, 555},
         560,
         0,
         std::nullopt},
    };
    for (const Case& c : cases) {
        TradeQuote q;
        q.last = c.last, q.preSettle = c.preSettle;
        const std::optional<double> got = FloatingProfit(c.r, q);
        // An ASSERT, not an EXPECT, because the comparison below dereferences the expected value
        // and relies on both sides having one.
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.what;
        if (got) {
            EXPECT_NEAR(*got, *c.expected, 1e-6) << c.what;
        }
    }
    // The day view's profit against the position's average price.
    EXPECT_NEAR(*HoldingProfit("Au(T+D)", false, 2, 569.08, 568.08), 2000, 1e-6);
    // A latest price of 0 gives no figure. Taken as a real price it would show a long position as
    // having lost its whole value.
    EXPECT_FALSE(HoldingProfit("Au(T+D)", true, 2, 569.08, 0));
}

// A close first uses up the lots opened earlier that day, at their average, and sets any remainder
// against the settlement. The Au lot bought at 569.08 is gone after the 94000 close, so the 141500
// close averages only 500, 500 and 510: 520 - 503.33 over one lot gives about 16666.67.
TEST(TradeMoney, CloseProfitsTakeTheDaysLotsFirstAtTheirAveragePrice) {
    auto deal = [](const char* time, const char* code, const char* type, double price, int lots) {
        DealRecord d;
        // All deals share one date, so only the times order them. These have no leading zero:
        // compared as text, "94000" would come after "150000".
        d.ExchDate = "20261228", d.ExchTime = time, d.ProdCode = code, d.ExchType = type;
        d.MatchPrice = price, d.MatchAmount = lots;
        return d;
    };
    // Newest first, as a server may list them; 4041/4042 open long/short, 4043/4044 close them.
    const std::vector<DealRecord> deals = {
        deal("150000", "Ag(T+D)", "4043", 7400, 5),   // 2 of today at 7350, 3 older at 7300
        deal("145000", "Ag(T+D)", "4041", 7350, 2),   //
        deal("144000", "mAu(T+D)", "4044", 555, 1),   // short at 560 closed at 555
        deal("143000", "mAu(T+D)", "4042", 560, 1),   //
        deal("141500", "Au(T+D)", "4043", 520, 1),    // average of 500, 500, 510
        deal("141000", "Au(T+D)", "4041", 510, 1),    //
        deal("140500", "Au(T+D)", "4041", 500, 2),    //
        deal("94000", "Au(T+D)", "4043", 569.19, 1),  // the issue's +110
        deal("93000", "Au(T+D)", "4041", 569.08, 1),  //
        deal("92000", "Au(T+D)", "4044", 556, 2),     // older short lots against 550
    };
    // mAu is left out on purpose, so its settlement comes back as 0. Its close still has a profit,
    // since the lot was opened the same day and needs no settlement.
    const std::map<std::string, double> settle = {{"Au(T+D)", 550}, {"Ag(T+D)", 7300}};
    const auto profits = CloseProfits(deals, [&](const std::string& code) {
        auto it = settle.find(code);
        return it == settle.end() ? 0.0 : it->second;
    });
    // In the same newest-first order as the deals. Opening deals realise nothing and have no
    // value, which is not the same as a profit of 0.
    const std::optional<double> expected[] = {
        (7400 - 7350) * 2 + (7400 - 7300) * 3.0,  // 100 + 300, lot size 1
        std::nullopt,
        (560 - 555) * 100.0,
        std::nullopt,
        (520 - (500 * 2 + 510) / 3.0) * 1000,
        std::nullopt,
        std::nullopt,
        110,
        std::nullopt,
        (550 - 556) * 2 * 1000.0,
    };
    ASSERT_EQ(profits.size(), deals.size());
    for (size_t i = 0; i < deals.size(); ++i) {
        ASSERT_EQ(profits[i].has_value(), expected[i].has_value()) << i;
        if (profits[i]) {
            EXPECT_NEAR(*profits[i], *expected[i], 1e-6) << i;
        }
    }
    // Older lots without a settlement price: not known.
    EXPECT_FALSE(CloseProfits({deal("100000", "mAu(T+D)", "4043", 555, 1)},
                              [](const std::string&) { return 0.0; })[0]);
}

TEST_F(ListsFixture, FailedPositionAnswersKeepTheTableAndTheBrackets) {
    model->RefreshLists();
    DeliverPositions(Positions({{"Au(T+D)", "long", 2}, {"Ag(T+D)", "short", 3}}));
    ASSERT_EQ(PositionTable::Rows().size(), 2u);
    // A successful position answer sends a bracket request even when there is nothing to cancel.
    // Without this clearing, that request would fail the check in the loop that failed answers
    // send none.
    cfg.Clear();

    struct Case {
        const char* what;
        std::shared_ptr<tzproto::BaseMsg> answer;
        int errors, notices;  // to the trading window; boxes (only the server's refusals)
    } cases[] = {
        {"refused", Answer(136, Positions({}, 3001)), 0, 1},
        {"unparsable",
         [] {
             auto m = Answer(136, Positions({}));
             m->mutable_body()->set_msgdata("\xff\x01garbage");
             return m;
         }(),
         0, 0},
        {"no body",
         [] {
             auto m = Answer(136, Positions({}));
             m->clear_body();
             return m;
         }(),
         0, 0},
        {"transport error", HeadError(6666, "connection refused"), 0, 0},
        {"another message id", Answer(112, Orders({})), 0, 0},
        {"unknown session", HeadError(7001, "会话不存在"), 1, 0},
    };
    for (const auto& c : cases) {
        notices.clear(), errors.clear();
        model->RefreshLists();
        trade.DeliverLast("PositionQuery", c.answer);
        ui.Drain();
        // Taking a failed answer for an empty one would do more than blank the list: the brackets
        // of positions still held would be withdrawn, leaving them without their stops.
        EXPECT_EQ(PositionTable::Rows().size(), 2u) << c.what;
        EXPECT_TRUE(cfg.Calls("BracketsOrderSet").empty()) << c.what;
        EXPECT_EQ((int)errors.size(), c.errors) << c.what;
        ASSERT_EQ((int)notices.size(), c.notices) << c.what;
        if (c.notices) {
            // rfind with position 0 is a prefix test. Only the start of the text is fixed here;
            // the reason after the comma differs from case to case.
            EXPECT_EQ(notices[0].rfind(L"持仓查询失败，", 0), 0u) << c.what;
        }
        // The rows kept are marked as not refreshed, with the reason.
        EXPECT_EQ(model->StaleText(CTradeListsModel::kPositions).rfind(L"持仓查询失败，", 0), 0u)
            << c.what;
    }
    // A row whose lots were all closed today holds nothing: it leaves the list.
    model->RefreshLists();
    DeliverPositions(Positions({{"Au(T+D)", "long", 0}, {"Ag(T+D)", "short", 3}}));
    ASSERT_EQ(PositionTable::Rows().size(), 1u);
    EXPECT_EQ(PositionTable::Rows()[0].ProdCode, "Ag(T+D)");
    // A successful empty answer does empty the table, and the mark goes.
    model->RefreshLists();
    DeliverPositions(Positions({}));
    EXPECT_TRUE(model->StaleText(CTradeListsModel::kPositions).empty());
    EXPECT_TRUE(PositionTable::Rows().empty());
}

TEST_F(ListsFixture, OrdersDealsAndLargeAnswers) {
    model->RefreshLists();
    trade.DeliverLast("OrderQuery", Answer(112, Orders({{"1", "o", 2, 2}})));
    ui.Drain();
    ASSERT_EQ(model->Orders().size(), 1u);
    EXPECT_EQ(model->Orders()[0].EntrStat, G("已报入"));
    EXPECT_EQ(model->Orders()[0].OffsetFlag, G("开仓"));
    // The answer carried an empty cancel time and no exchange type at all; both show as a dash, so
    // an absent value never leaves a blank cell.
    EXPECT_EQ(model->Orders()[0].CancelTime, "-");
    EXPECT_EQ(model->Orders()[0].ExchType, "-");

    // An empty orders answer keeps the rows; a deals answer always asks for the funds.
    model->RefreshLists();
    trade.DeliverLast("OrderQuery", Answer(112, Orders({})));
    tzproto::TradeRspMatchQuery deals;
    SetHead(deals, 0);
    trade.DeliverLast("MatchQuery", Answer(116, deals));
    ui.Drain();
    EXPECT_EQ(model->Orders().size(), 1u);
    EXPECT_EQ(funds, 1);

    // No fixed record limit.
    tzproto::TradeRspOrderQuery many = Orders({});
    // Copies one row out of a temporary answer, which lives until the end of the statement. The
    // 300 rows share the same order number, so this also shows that rows are not merged by number.
    for (int i = 0; i < 300; ++i) *many.add_orderquery() = Orders({{"n", "o", 1, 1}}).orderquery(0);
    model->RefreshLists();
    trade.DeliverLast("OrderQuery", Answer(112, many));
    ui.Drain();
    EXPECT_EQ(model->Orders().size(), 300u);
}

TEST_F(ListsFixture, StopOrderStoreReadsOnlySuccessfulAnswers) {
    LoadStops(
        Brackets({{"Au(T+D)", 1, "id1", 1}, {"Au(T+D)", 1, "id1", 2}, {"Au(T+D)", 2, "id2", 1}}));
    const StopOrderMap& map = stops->Map();
    ASSERT_EQ(map.size(), 2u);
    // The map is keyed by contract plus closing side, then by bracket id, and holds the halves in
    // the order they arrived. Three rows thus become two keys, the first with one id of two
    // halves.
    ASSERT_EQ(map.at("Au(T+D)b").at("id1").size(), 2u);
    EXPECT_EQ(map.at("Au(T+D)b").at("id1")[0].bracketFlagSetEnum, 1);
    EXPECT_EQ(map.at("Au(T+D)b").at("id1")[1].bracketFlagSetEnum, 2);
    EXPECT_EQ(map.at("Au(T+D)s").at("id2").size(), 1u);
    // 2016-01-28 00:00 UTC in the exchange's time zone.
    EXPECT_EQ(map.at("Au(T+D)s").at("id2")[0].LastUpdateTime, "2016-1-28  8:0:0\r\n");
    // The request carries the logged-in user, not the "u" that stands in the heads of the fake
    // answers.
    EXPECT_EQ(cfg.Last("BracketsOrderGet").userId, "1000000001");

    // A FAILURE answer or an error leaves the store as it was.
    LoadStops(Brackets({{"Ag(T+D)", 1, "id9", 1}}, tzproto::FAILURE));
    EXPECT_EQ(stops->Map().size(), 2u);
    EXPECT_EQ(stops->LastReload().status, TradeReply::Status::Refused);
    // LoadStops always wraps a bracket answer, so the transport error, which is a bare head, has
    // to be delivered by hand.
    stops->ReqAllInstrumentStop();
    cfg.DeliverLast("BracketsOrderGet", HeadError(6666, "down"));
    ui.Drain();
    EXPECT_EQ(stops->Map().size(), 2u);

    // Withdrawing a key cancels each of its halves and forgets it.
    stops->UpdateStopOrderList("Au(T+D)", "b");
    const auto sent = cfg.Last("BracketsOrderSet").Records<BracketRecord>();
    // Only the two halves of id1 are sent. The id2 bracket belongs to the "s" key and stays, and
    // id9 came with a failed answer and was never stored.
    ASSERT_EQ(sent.size(), 2u);
    for (const auto& r : sent) {
        EXPECT_EQ(r.bracketactionsetenum(), tzproto::BRACKETACTION_CANCEL);
        EXPECT_EQ(r.idnum(), "id1");
        EXPECT_EQ(r.countnumber(), 2);
        EXPECT_FALSE(r.isactive());
    }
    // The key is gone although no answer to the cancel has been delivered: the store forgets it on
    // sending, not on the service's confirmation.
    EXPECT_EQ(stops->Map().count("Au(T+D)b"), 0u);
    const std::string id = CStopOrders::newGUID("1000000001");
    EXPECT_EQ(id.size(), 16u);
    // Two ids made one after the other for the same user must differ, since brackets are filed
    // under their id and equal ones would be merged as halves of one.
    EXPECT_NE(id, CStopOrders::newGUID("1000000001"));
}

TEST_F(ListsFixture, PositionsDeliveryWithdrawsTheBracketsOfGoneSides) {
    // Brackets of a long Au position (closing sells) and a short one (closing buys).
    LoadStops(Brackets({{"Au(T+D)", 2, "long1", 1}, {"Au(T+D)", 1, "short1", 2}}));
    model->RefreshLists();
    DeliverPositions(Positions({{"Au(T+D)", "short", 1}}));
    auto set = cfg.Calls("BracketsOrderSet");
    ASSERT_EQ(set.size(), 1u);
    const auto cancelled = set[0].Records<BracketRecord>();
    ASSERT_EQ(cancelled.size(), 1u);
    // A bracket is stored under the side of the order that closes the position, so a long
    // position's bracket is a sell. The answer lists only the short side: the sell bracket has
    // lost its position and is cancelled, while short1 still has one and is not sent.
    EXPECT_EQ(cancelled[0].idnum(), "long1");
    EXPECT_EQ(cancelled[0].bracketactionsetenum(), tzproto::BRACKETACTION_CANCEL);
    EXPECT_EQ(set[0].userId, "1000000001");
    EXPECT_EQ(set[0].token, "tok");

    // The service's answer makes the store read again.
    tzproto::TradeRspBracketsOrderSet done;
    done.mutable_head()->set_huserid("u");
    done.mutable_head()->set_hrspcode(tzproto::SUCCESS);
    done.mutable_head()->set_hrspmsg("");
    cfg.DeliverLast("BracketsOrderSet", Answer(216, done));
    ui.Drain();
    // Here the hook only counts. Reading the brackets again is the job of whoever supplies it, so
    // no new request is expected from the model itself.
    EXPECT_EQ(stopChanges, 1);

    // Without brackets the request still goes out, empty; without a login nothing goes out.
    stops->Clear();
    // Drops the recorded requests, so that the single one found below can only come from the next
    // delivery.
    cfg.Clear();
    model->RefreshLists();
    DeliverPositions(Positions({}));
    set = cfg.Calls("BracketsOrderSet");
    ASSERT_EQ(set.size(), 1u);
    EXPECT_TRUE(set[0].Records<BracketRecord>().empty());
    TradeSession::Clear();
    cfg.Clear();
    model->RefreshLists();
    DeliverPositions(Positions({}));
    EXPECT_TRUE(cfg.Calls("BracketsOrderSet").empty());
}

TEST_F(ListsFixture, ClosingAtTheBestOppositePrice) {
    model->RefreshLists();
    DeliverPositions(Positions({{"Au(T+D)", "long", 2}, {"Au(T+D)", "short", 5}}));

    struct Case {
        int row;
        int lots;  // -1 whole, else half (2) or third (3)
        const char* bs;
        double price;
        // Rows count from 1. Closing the long row sells at the best bid of 301.25, closing the
        // short row buys at the best ask of 301.5. Of the 5 short lots, half is 3 and a third is
        // 2, both rounded up.
        int quantity;
    } cases[] = {{1, -1, "s", 301.25, 2},
                 {2, -1, "b", 301.5, 5},
                 {2, 2, "b", 301.5, 3},
                 {2, 3, "b", 301.5, 2}};
    for (const auto& c : cases) {
        // Each case counts its own requests, so those of the case before are dropped first. No
        // position answer is delivered in the loop, so both rows keep their lots throughout.
        trade.Forget();
        model->SelectPosition(c.row);
        if (c.lots == -1)
            model->ClosePosition(-1);
        else
            model->ClosePart(c.lots);
        const auto orders = trade.Requests("Order");
        ASSERT_EQ(orders.size(), 1u) << c.row << " " << c.lots;
        EXPECT_EQ(orders[0].code, "Au(T+D)");
        EXPECT_EQ(orders[0].bs, c.bs);
        EXPECT_EQ(orders[0].flag, "1");
        EXPECT_DOUBLE_EQ(orders[0].price, c.price);
        EXPECT_EQ(orders[0].quantity, c.quantity);
        // Closing asks for the positions at once, together with the order, without waiting for its
        // outcome.
        EXPECT_EQ(trade.Requests("PositionQuery").size(), 1u);
    }

    // Confirmation declined: nothing sent, the lists still refresh.
    model->SetConfirmations({true, false, false});
    trade.Forget();
    // Any answer but the accepting one would do; 2 makes the prompt decline.
    prompt.answers = {2};
    model->SelectPosition(1);
    model->ClosePosition(-1);
    EXPECT_TRUE(trade.Requests("Order").empty());
    EXPECT_EQ(trade.Requests("PositionQuery").size(), 1u);
    ASSERT_FALSE(prompt.texts.empty());
    EXPECT_NE(prompt.texts.back().find(L"卖平,  2手"), std::wstring::npos);

    // No best price: never a close at 0.
    quotes.contracts["Au(T+D).SGE"].bid1 = 0;
    // Confirmations go off again so that the missing price alone can hold the order back. Row 1 is
    // still selected from the step before.
    model->SetConfirmations({false, false, false});
    trade.Forget();
    model->ClosePosition(-1);
    EXPECT_TRUE(trade.Requests("Order").empty());
}

TEST_F(ListsFixture, AFilledCloseLeavesTheListWhileItsOutcomeIsShown) {
    model->RefreshLists();
    DeliverPositions(Positions({{"Au(T+D)", "long", 2}}));
    model->SelectPosition(1);
    model->ClosePosition(-1);
    // The positions asked with the order may be answered before the fill.
    const uint64_t order = trade.Last("Order").serial;
    // Forgets the position query sent along with the order, so one seen later must have been sent
    // after the order's answer came. The serial is taken first because the order itself is
    // answered through it.
    trade.Forget();

    bool goneUnderTheBox = false;
    whileShown = [&] {
        // Without a fresh query by the time the box is up there is nothing to answer, and the flag
        // stays false: the lists must be asked again before the notice is shown, not after it
        // closes.
        if (trade.Requests("PositionQuery").empty()) return;
        // Drains the queue from inside the outer drain that is showing the notice, just as a
        // message box runs its own loop. Handling an answer must therefore cope with being entered
        // again.
        DeliverPositions(Positions({}));
        goneUnderTheBox = PositionTable::Rows().empty();
    };
    tzproto::TradeRspOrder filled;
    SetHead(filled, 0);
    filled.mutable_order()->set_localorderno("9");
    trade.Deliver(order, Answer(tzproto::Msg_RspOrder, filled));
    ui.Drain();
    ASSERT_EQ(notices, std::vector<std::wstring>{L"委托下单成功!"});
    EXPECT_TRUE(goneUnderTheBox);
}

TEST_F(ListsFixture, OrderAnswersOfTheListsAreNeverSuccessWhenTheyFailed) {
    model->RefreshLists();
    DeliverPositions(Positions({{"Au(T+D)", "long", 2}}));
    struct Case {
        std::shared_ptr<tzproto::BaseMsg> answer;
        const wchar_t* notice;  // null: goes to the trading window as an error
    } cases[] = {
        {Answer(108,
                [] {
                    tzproto::TradeRspOrder r;
                    SetHead(r, 0);
                    r.mutable_order()->set_localorderno("9");
                    return r;
                }()),
         L"委托下单成功!"},
        {Answer(108,
                [] {
                    tzproto::TradeRspOrder r;
                    SetHead(r, 5, "资金不足");
                    r.mutable_order()->set_localorderno("");
                    return r;
                }()),
         L"委托下单失败，资金不足"},
        {[] {
             auto m = Answer(108, tzproto::TradeRspOrder());
             // The body cannot be parsed, so the order may or may not have been placed. The notice
             // has to say unknown: calling it failed could lead the trader to send it twice.
             m->mutable_body()->set_msgdata("\x0a");
             return m;
         }(),
         L"委托结果未知（应答无法解析）"},
        // A refusal of the head alone still gives the server's reason.
        {Answer(108,
                [] {
                    tzproto::TradeRspOrder r;
                    SetHead(r, 3003, "委托价格不是最小变动价位 0.01 的整数倍: 460.005");
                    return r;
                }()),
         L"委托下单失败，委托价格不是最小变动价位 0.01 的整数倍: 460.005"},
        // A success without the order's number, and a reply under the cancel's id: not known.
        {Answer(108,
                [] {
                    tzproto::TradeRspOrder r;
                    SetHead(r, 0);
                    // A local order number of "0" counts as none, so even a head with code 0 does
                    // not prove that the order was accepted.
                    r.mutable_order()->set_localorderno("0");
                    return r;
                }()),
         L"委托结果未知（应答中没有委托号）"},
        {Answer(110,
                [] {
                    tzproto::TradeRspCancelOrder r;
                    SetHead(r, 0);
                    return r;
                }()),
         L"委托结果未知（应答的消息号 110 不是所等的 108）"},
        {HeadError(6666, "通信超时"), L"委托结果未知（通信超时）"},
        {HeadError(141, "no key"), nullptr},
    };
    for (const auto& c : cases) {
        notices.clear(), errors.clear();
        model->SelectPosition(1);
        model->ClosePosition(-1);
        trade.DeliverLast("Order", c.answer);
        ui.Drain();
        if (c.notice) {
            ASSERT_EQ(notices.size(), 1u);
            // Compares only the beginning, so text added after the expected words does not matter.
            // The conversion to UTF-8 serves just to make a failure readable.
            EXPECT_EQ(notices[0].rfind(c.notice, 0), 0u) << tzbase::WideToUtf8(notices[0]);
            EXPECT_TRUE(errors.empty());
        } else {
            EXPECT_TRUE(notices.empty());
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0].first, 141);
        }
    }
}

TEST_F(ListsFixture, CancelAllReportsEveryCancel) {
    // Switching to the orders tab sends the order query by itself, which is why an answer can be
    // delivered without calling RefreshLists.
    model->SetCurrentTab(CTradeListsModel::kOrders);
    trade.DeliverLast(
        "OrderQuery",
        Answer(112, Orders({{"A1", "o", 2, 2}, {"A2", "p", 3, 1}, {"A3", "c", 1, 0}})));
    ui.Drain();
    trade.Forget();
    model->CancelAllOrders();
    const auto cancels = trade.Requests("CancelOrder");
    // A3 is already filled and gets no cancel. The partly filled A2 does, for the lot still
    // unmatched.
    ASSERT_EQ(cancels.size(), 2u);
    EXPECT_EQ(cancels[0].orderNo, "A1");
    EXPECT_EQ(cancels[1].orderNo, "A2");

    tzproto::TradeRspCancelOrder ok, refused;
    SetHead(ok, 0, "撤单成功");
    SetHead(refused, 7, "已成交");
    // The second cancel is answered first. Each result must still appear against its own order
    // number, whatever order the answers arrive in.
    trade.Deliver(cancels[1].serial, Answer(110, refused));
    ui.Drain();
    EXPECT_TRUE(notices.empty());  // the report waits for every answer
    trade.Deliver(cancels[0].serial, Answer(110, ok));
    ui.Drain();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find(L"A1: 撤单成功"), std::wstring::npos);
    EXPECT_NE(notices[0].find(L"A2: 已成交"), std::wstring::npos);
    // The funds are asked for once for the whole batch, not once for each cancel.
    EXPECT_EQ(funds, 1);

    // With the confirmation on and nothing to cancel, OK sends nothing.
    model->SetConfirmations({false, false, true});
    trade.DeliverLast("OrderQuery", Answer(112, Orders({{"A3", "c", 1, 0}})));
    ui.Drain();
    trade.Forget();
    model->CancelAllOrders();
    EXPECT_EQ(prompt.texts.back(), L"现在无任何可撤单！");
    EXPECT_TRUE(trade.Requests("CancelOrder").empty());
}

TEST_F(ListsFixture, AnswersAfterTheListsAreGoneAreDropped) {
    model->RefreshLists();
    // The answer is read and queued to the UI thread; the lists go before it runs there.
    trade.DeliverLast("PositionQuery", Answer(136, Positions({{"Au(T+D)", "long", 2}})));
    model.reset();
    EXPECT_EQ(trade.Waiting(), 0u);  // the other callbacks were withdrawn
    // The queued answer does run, and has to notice that the model is gone instead of using it.
    // The position table is static and outlives the model, so a late write would show up in the
    // check below.
    EXPECT_EQ(ui.Drain(), 1);
    EXPECT_TRUE(PositionTable::Rows().empty());
}
