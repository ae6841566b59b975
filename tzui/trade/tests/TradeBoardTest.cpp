// The order board's prices, maximum lots and order submission against a fake trade client whose
// answers come from another thread.
#include <gtest/gtest.h>

#include <cwchar>

#include <tzbase/CodePage.h>

#include "CDataStorageQuotes.h"
#include "COrderBoardLogic.h"
#include "TradeFakes.h"

using namespace tradetest;

namespace {

// Each row becomes a position of 2 lots, all of them usable. The table is static state shared by
// the tests, so the fixture empties it before and after each one.
void SetPositions(std::initializer_list<std::pair<const char*, const char*>> rows) {
    std::vector<PositionRecord> table;
    for (const auto& [code, side] : rows) {
        PositionRecord p;
        p.ProdCode = code, p.LongOrShort = side, p.Amt = p.CanUse = 2;
        table.push_back(p);
    }
    PositionTable::Replace(table);
}

class BoardFixture : public ::testing::Test {
protected:
    void SetUp() override {
        PositionTable::Replace({});
        TradeQuote au;
        au.nameUtf8 = "黄金延期";
        // Buying at the opposite price takes 300.20, selling 300.10. The latest price, 250, lies
        // far from both, so a result shows which price it was worked out from.
        au.bid1 = 300.10, au.ask1 = 300.20, au.last = 250;
        au.marginRatio = 0.07, au.feeRatio = 0.0008;
        quotes.contracts["Au(T+D).SGE"] = au;
        // Ag(T+D) shares the book and ratios of Au(T+D) and differs in its latest price alone.
        TradeQuote ag = au;
        ag.last = 3500;
        quotes.contracts["Ag(T+D).SGE"] = ag;
        COrderBoardLogic::Hooks hooks;
        hooks.orderAccepted = [this] { ++accepted; };
        hooks.fundsChanged = [this] { ++funds; };
        hooks.serviceError = [this](int64_t code, const std::wstring&) { errors.push_back(code); };
        hooks.openTransfer = [this] { ++transfers; };
        hooks.notice = [this](const std::wstring& t) { notices.push_back(t); };
        board = std::make_unique<COrderBoardLogic>(trade, quotes, prompt, ui.Poster(), hooks);
        board->SetContract("Au(T+D)");
        board->SetPriceText(L"对手价");
        board->SetLotsText(L"1");
        board->SetFunds(100000);
        board->SetConfirm(false);
    }
    void TearDown() override {
        // The hooks write to members declared after board, so the board has to go before they do.
        board.reset();
        PositionTable::Replace({});
    }

    FakeTradeSource trade;
    FakeQuotes quotes;
    FakePrompt prompt;
    UiQueue ui;
    std::unique_ptr<COrderBoardLogic> board;
    int accepted = 0, funds = 0, transfers = 0;
    std::vector<int64_t> errors;
    std::vector<std::wstring> notices;
};

}  // namespace

TEST_F(BoardFixture, MaximumLotsFromTheFunds) {
    // With no typed price the lots are reckoned at the latest price: 100000 / (0.0708 x 250) =
    // 5649 g, so 5 lots of 1000 g; at the ask of 300.20 it would be 4. For Ag(T+D), 100000 /
    // (0.0708 x 3500) = 403.5 gives 403, and funds of 1e9 would give about 4 million but are
    // capped at 2000.
    struct Case {
        const char* contract;
        double funds;
        int64_t expected;
    } cases[] = {{"Au(T+D)", 100000, 5},
                 {"Ag(T+D)", 100000, 403},
                 {"Ag(T+D)", 1e9, 2000},
                 {"Au(T+D)", 0, 0}};
    for (const auto& c : cases) {
        board->SetContract(c.contract);
        board->SetFunds(c.funds);
        board->Refresh();
        EXPECT_EQ(board->MaxLots(), c.expected) << c.contract << " " << c.funds;
    }
    // Still the state of the last case, with no funds.
    EXPECT_EQ(board->MaxLotsLabel(), L"最大可买手数:0手");
    board->SetContract("Au(T+D)");
    // A maximum quantity that is set counts in grams and replaces the estimate from the funds,
    // which are 0 here: 7000 g give 7 lots.
    board->SetMaxQuantity(7000);
    EXPECT_EQ(board->MaxLots(), 7);
}

TEST_F(BoardFixture, ButtonLinesFollowPositionsAndPriceMode) {
    // Index 0 is the buy button, 1 the sell button, 2 the close button. Opening against a held
    // position reads 锁仓 in place of 买多 or 卖空. 对手价 prices a buy at the ask and a sell at the bid,
    // 排队价 the other way round. Closing a long is a sell, hence 300.10 for it under 对手价.
    struct Case {
        std::initializer_list<std::pair<const char*, const char*>> positions;
        const char* selectedSide;
        const wchar_t* price;
        const wchar_t *l1, *l2, *t1, *t2, *t3;
        bool closeEnabled;
    } cases[] = {
        {{}, "", L"对手价", L"买多", L"卖空", L"300.20", L"300.10", L"对手价", false},
        {{{"Au(T+D)", "long"}},
         "",
         L"对手价",
         L"买多",
         L"锁仓",
         L"300.20",
         L"300.10",
         L"300.10",
         true},
        {{{"Au(T+D)", "short"}},
         "",
         L"排队价",
         L"锁仓",
         L"卖空",
         L"300.10",
         L"300.20",
         L"300.10",
         true},
        {{{"Au(T+D)", "long"}, {"Au(T+D)", "short"}},
         "s",
         L"对手价",
         L"买多",
         L"锁仓",
         L"300.20",
         L"300.10",
         L"300.10",
         true},
        {{{"Au(T+D)", "long"}, {"Au(T+D)", "short"}},
         "b",
         L"对手价",
         L"锁仓",
         L"卖空",
         L"300.20",
         L"300.10",
         L"300.20",
         true},
        {{{"Ag(T+D)", "long"}},
         "",
         L"301.5",
         L"买多",
         L"卖空",
         L"301.5",
         L"301.5",
         L"301.5",
         false},
    };
    for (const auto& c : cases) {
        SetPositions(c.positions);
        // With both sides held, the selected side settles which position counts: "s" closes the
        // long one at the bid 300.10, "b" the short one at the ask 300.20, and the opening against
        // it becomes 锁仓. An empty code with Amount -1 stands for no selection; a single position
        // enables the close button without one.
        OrderTemplate sel;
        sel.ProdCode = *c.selectedSide ? "Au(T+D)" : "";
        sel.Bs = c.selectedSide;
        sel.Amount = *c.selectedSide ? 2 : -1;
        board->SetSelectedPosition(sel);
        board->SetCloseSide(c.selectedSide);
        board->SetPriceText(c.price);
        board->Refresh();
        const auto& b = board->ButtonLines();
        EXPECT_EQ(b.actionLine[0], c.l1) << c.price;
        EXPECT_EQ(b.actionLine[1], c.l2);
        EXPECT_EQ(b.priceLine[0], c.t1);
        EXPECT_EQ(b.priceLine[1], c.t2);
        EXPECT_EQ(b.priceLine[2], c.t3);
        EXPECT_EQ(b.closeEnabled, c.closeEnabled);
    }
    // In the last case the position is in Ag(T+D), so closing is disabled for Au(T+D), yet the
    // typed 301.5 still prices all three buttons.
    EXPECT_DOUBLE_EQ(board->ButtonPrices().at("3"), 301.5);
}

TEST_F(BoardFixture, OpeningChecksConfirmsAndSends) {
    board->Press(COrderBoardLogic::kOpenLong);
    // With confirmation off the order goes out within Press(): a buy to open has bs "b", flag "0"
    // and the ask as its price.
    auto orders = trade.Requests("Order");
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].code, "Au(T+D)");
    EXPECT_EQ(orders[0].bs, "b");
    EXPECT_EQ(orders[0].flag, "0");
    EXPECT_DOUBLE_EQ(orders[0].price, 300.20);
    EXPECT_EQ(orders[0].quantity, 1);
    EXPECT_TRUE(prompt.confirmations.empty());

    // Confirmation on: OK sends, Cancel does not; the box shows the order's lines.
    board->SetConfirm(true);
    trade.Forget();
    prompt.answers = {1, 2};
    board->Press(COrderBoardLogic::kOpenShort);
    board->Press(COrderBoardLogic::kOpenShort);
    orders = trade.Requests("Order");
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].bs, "s");
    EXPECT_DOUBLE_EQ(orders[0].price, 300.10);
    ASSERT_EQ(prompt.confirmations.size(), 2u);
    EXPECT_EQ(prompt.confirmations[0],
              (std::vector<std::wstring>{L"黄金延期，", L"300.10，", L"卖空", L"，1手"}));

    // The limit of 5 lots comes from the funds of 100000, as in the maximum lots test. Without
    // funds the limit would be 0 too, but a box of its own is shown in place of the lots message,
    // and it ends in the openTransfer hook.
    struct Refusal {
        const wchar_t* lots;
        const wchar_t* price;
        double funds;
        const wchar_t* text;  // null: the funds box
    } refusals[] = {
        {L"6", L"对手价", 100000, L"合约单笔最大可交易手数为 5 \n 手, 请重新填写"},
        {L"0", L"对手价", 100000, L"委托手数无效，请重新填写"},
        {L"1", L"0", 100000, L"委托价格无效，请重新填写"},
        {L"1", L"对手价", 0, nullptr},
    };
    board->SetConfirm(false);
    for (const auto& r : refusals) {
        trade.Forget();
        prompt.texts.clear();
        board->SetLotsText(r.lots);
        board->SetPriceText(r.price);
        board->SetFunds(r.funds);
        board->Press(COrderBoardLogic::kOpenLong);
        EXPECT_TRUE(trade.Requests("Order").empty()) << r.lots;
        if (r.text) {
            ASSERT_EQ(prompt.texts.size(), 1u);
            EXPECT_EQ(prompt.texts[0], r.text);
        }
    }
    EXPECT_EQ(prompt.funds, 1);
    EXPECT_EQ(transfers, 1);
}

// A price mode prices the order from the book of the moment it is confirmed: the book moved
// while the confirmation box was open. The box keeps the price it was opened with.
TEST_F(BoardFixture, ConfirmedModeOrdersGoAtTheBookOfTheConfirmation) {
    SetPositions({{"Au(T+D)", "long"}});
    board->SetSelectedPosition({"Au(T+D)", "", "s", "1", 0, 2});
    board->SetConfirm(true);
    // A reference into the fake's table, so a change made through it is what the board reads at
    // its next look.
    TradeQuote& au = quotes.contracts["Au(T+D).SGE"];
    // The shown price comes from the book before the box, 300.10 and 300.20, the sent one from the
    // book after it. An open long under 对手价 shows 300.20 and goes at 301.30; a typed 300.15 is no
    // mode and goes as shown. With the book emptied to 0 there is no price left, so the order is
    // refused after OK.
    struct Case {
        COrderBoardLogic::Button button;
        const wchar_t* price;
        double bid, ask;  // of the book when OK is pressed
        double sent;      // 0: nothing sent
        const wchar_t* shown;
    } cases[] = {
        {COrderBoardLogic::kOpenLong, L"对手价", 301.00, 301.30, 301.30, L"300.20，"},
        {COrderBoardLogic::kOpenShort, L"对手价", 299.50, 299.80, 299.50, L"300.10，"},
        {COrderBoardLogic::kClose, L"对手价", 299.50, 299.80, 299.50, L"300.10，"},
        {COrderBoardLogic::kOpenLong, L"排队价", 301.00, 301.30, 301.00, L"300.10，"},
        {COrderBoardLogic::kOpenLong, L"300.15", 301.00, 301.30, 300.15, L"300.15，"},
        {COrderBoardLogic::kOpenLong, L"对手价", 0, 0, 0, L"300.20，"},  // the book emptied
    };
    for (const Case& c : cases) {
        trade.Forget();
        prompt.texts.clear();
        // The case before moved the book; each one has to start from the same.
        au.bid1 = 300.10, au.ask1 = 300.20;
        board->SetPriceText(c.price);
        prompt.answers = {1};
        // Runs while the box is open, between the price shown and the price sent.
        prompt.whileConfirming = [&] { au.bid1 = c.bid, au.ask1 = c.ask; };
        board->Press(c.button);
        ASSERT_FALSE(prompt.confirmations.empty());
        EXPECT_EQ(prompt.confirmations.back()[1], c.shown) << c.price;
        const auto orders = trade.Requests("Order");
        if (c.sent == 0) {
            EXPECT_TRUE(orders.empty());
            EXPECT_EQ(prompt.texts, std::vector<std::wstring>{L"委托价格无效，请重新填写"});
            continue;
        }
        ASSERT_EQ(orders.size(), 1u) << c.price;
        EXPECT_DOUBLE_EQ(orders[0].price, c.sent) << c.price << " " << c.button;
    }
}

// A typed price goes out only on the contract's tick and within the day's limits, the box shows
// the very price that is sent, and the maximum lots are those at the typed price.
TEST_F(BoardFixture, TypedPricesAreCheckedAndTheBoxShowsWhatIsSent) {
    TradeQuote& au = quotes.contracts["Au(T+D).SGE"];
    au.tick = 0.01, au.lowerLimit = 279.30, au.upperLimit = 321.10;
    board->SetConfirm(true);
    // Both limits are themselves allowed: 279.30 and 321.10 pass, 279.29 and 321.11 do not. The
    // tick 0.05 takes 300.15, which is 6003 steps, and refuses 300.12. Neither 0.05 nor 300.15 is
    // exact in binary, so a check by plain remainder could refuse good prices.
    struct Case {
        const wchar_t* price;
        double tick;
        const wchar_t* refusal;  // null: sent at the price the box shows
        const wchar_t* shown;
    } cases[] = {
        {L"300.15", 0.01, nullptr, L"300.15，"},
        {L"300.1", 0.01, nullptr, L"300.10，"},
        {L"279.30", 0.01, nullptr, L"279.30，"},
        {L"321.10", 0.01, nullptr, L"321.10，"},
        {L"300.155", 0.01, L"委托价格 300.155 不是最小变动价位 0.01 的整数倍，请重新填写", nullptr},
        {L"279.29", 0.01, L"委托价格 279.29 低于跌停价 279.30，请重新填写", nullptr},
        {L"321.11", 0.01, L"委托价格 321.11 高于涨停价 321.10，请重新填写", nullptr},
        {L"300.12", 0.05, L"委托价格 300.12 不是最小变动价位 0.05 的整数倍，请重新填写", nullptr},
        {L"300.15", 0.05, nullptr, L"300.15，"},
    };
    for (const Case& c : cases) {
        au.tick = c.tick;
        // Opening and closing have to pass the same price checks.
        for (auto button : {COrderBoardLogic::kOpenLong, COrderBoardLogic::kClose}) {
            SCOPED_TRACE(testing::Message() << tzbase::WideToUtf8(c.price) << " " << button);
            trade.Forget();
            prompt.texts.clear(), prompt.confirmations.clear();
            OrderTemplate sel;
            sel.ProdCode = "Au(T+D)", sel.Bs = "s", sel.OffsetFlag = "1", sel.Amount = 2;
            // 2 lots held against 1 wanted raise no question about lots, so a refusal of the price
            // is the one prompt to expect.
            SetPositions({{"Au(T+D)", "long"}});
            board->SetSelectedPosition(sel);
            board->SetPriceText(c.price);
            board->Press(button);
            const auto orders = trade.Requests("Order");
            if (c.refusal) {
                EXPECT_TRUE(orders.empty());
                ASSERT_EQ(prompt.texts.size(), 1u);
                EXPECT_EQ(prompt.texts[0], c.refusal);
                // The price is checked before the box opens: a refused one is not put up for
                // confirmation.
                EXPECT_TRUE(prompt.confirmations.empty());
                continue;
            }
            ASSERT_EQ(orders.size(), 1u);
            ASSERT_EQ(prompt.confirmations.size(), 1u);
            EXPECT_EQ(prompt.confirmations[0][1], c.shown);
            wchar_t sent[64];
            std::swprintf(sent, 64, L"%.2f，", orders[0].price);
            EXPECT_EQ(std::wstring(sent), c.shown) << "the box shows what is sent";
        }
    }
    // 100000 / ((0.07 + 0.0008) x 500) = 2824 g: 2 lots at the typed 500, 5 at the last 250.
    board->SetPriceText(L"500");
    board->Refresh();
    EXPECT_EQ(board->MaxLots(), 2);
    // Back in a price mode, the typed 500 must no longer count.
    board->SetPriceText(L"对手价");
    board->Refresh();
    EXPECT_EQ(board->MaxLots(), 5);
}

TEST_F(BoardFixture, ClosingUsesTheSelectedPosition) {
    SetPositions({{"Au(T+D)", "long"}});
    board->SetLotsText(L"3");
    // A held position is not enough; one must be selected.
    board->Press(COrderBoardLogic::kClose);
    EXPECT_EQ(prompt.texts.back(), L"请选择要平仓的持仓！");
    EXPECT_TRUE(trade.Requests("Order").empty());

    OrderTemplate sel;
    sel.ProdCode = "Au(T+D)", sel.Bs = "s", sel.OffsetFlag = "1", sel.Amount = 2;
    board->SetSelectedPosition(sel);
    board->Press(COrderBoardLogic::kClose);
    // 3 lots were asked for and 2 are held. The test queues no answer for this question, and the
    // order still goes, cut to 2 lots.
    EXPECT_EQ(prompt.texts.back(), L"目前仅有2手持仓可用，是否按照当前持仓手数发出委托");
    const auto orders = trade.Requests("Order");
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].bs, "s");
    EXPECT_EQ(orders[0].flag, "1");
    EXPECT_EQ(orders[0].quantity, 2);
    EXPECT_DOUBLE_EQ(orders[0].price, 300.10);
}

// The row picked when the position held 1 lot; the lists have since delivered other lots.
TEST_F(BoardFixture, TheSelectedPositionFollowsTheLists) {
    // Amount 1 is out of date in each case. Used as it stands, it would make the first case ask
    // about 1 lot; the board takes the 2 lots of the position table instead.
    OrderTemplate sel;
    sel.ProdCode = "Au(T+D)", sel.Bs = "s", sel.OffsetFlag = "1", sel.Amount = 1;
    struct Case {
        int held;  // lots of the long position now, 0: gone
        int wanted;
        int sent;             // 0: nothing sent
        const wchar_t* text;  // the last prompt, null: none
    } cases[] = {
        {2, 2, 2, nullptr},
        {3, 4, 3, L"目前仅有3手持仓可用，是否按照当前持仓手数发出委托"},
        {0, 1, 0, L"请选择要平仓的持仓！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.held);
        trade.Forget();
        prompt.texts.clear();
        std::vector<PositionRecord> table;
        // The short position of 7 lots must not be mistaken for the selected long one: in the last
        // case, with the long gone, it must not be closed in its place.
        PositionRecord other;
        other.ProdCode = "Au(T+D)", other.LongOrShort = "short", other.Amt = other.CanUse = 7;
        table.push_back(other);
        if (c.held) {
            PositionRecord p = other;
            p.LongOrShort = "long", p.Amt = p.CanUse = c.held;
            table.push_back(p);
        }
        PositionTable::Replace(table);
        board->SetSelectedPosition(sel);
        board->SetCloseSide(sel.Bs);
        board->SetLotsText(std::to_wstring(c.wanted));
        board->Press(COrderBoardLogic::kClose);
        const auto orders = trade.Requests("Order");
        if (c.text)
            EXPECT_EQ(prompt.texts.back(), c.text);
        else
            EXPECT_TRUE(prompt.texts.empty());
        ASSERT_EQ(orders.size(), c.sent ? 1u : 0u);
        if (c.sent) {
            EXPECT_EQ(orders[0].bs, "s");
            EXPECT_EQ(orders[0].quantity, c.sent);
        }
    }
}

TEST_F(BoardFixture, AnswersReachTheUiThreadAndFailuresAreNeverSuccess) {
    // The accepted hook also runs for an unknown outcome, since an order that may have gone
    // through has to be looked up in the lists. An answer under 108 with code 9 is told as failed,
    // with the server's text; code 141 goes to serviceError without a notice.
    struct Case {
        std::shared_ptr<tzproto::BaseMsg> answer;
        const wchar_t* notice;
        int accepted;
        int errors;
    } cases[] = {
        {Answer(108,
                [] {
                    tzproto::TradeRspOrder r;
                    SetHead(r, 0);
                    r.mutable_order()->set_localorderno("1");
                    return r;
                }()),
         L"委托下单成功!", 1, 0},
        {Answer(108,
                [] {
                    tzproto::TradeRspOrder r;
                    SetHead(r, 9, "价格超限");
                    r.mutable_order()->set_localorderno("");
                    return r;
                }()),
         L"委托下单失败，价格超限", 0, 0},
        // A reply under the cancel's id, a transport error: the outcome is not known; the lists
        // are asked again, never told "failed".
        {Answer(110,
                [] {
                    tzproto::TradeRspCancelOrder r;
                    SetHead(r, 0);
                    return r;
                }()),
         L"委托结果未知（应答的消息号 110 不是所等的 108）", 1, 0},
        {HeadError(6666, "读取通讯数据失败"), L"委托结果未知（读取通讯数据失败）", 1, 0},
        {HeadError(141, "no key"), nullptr, 0, 1},
    };
    for (const auto& c : cases) {
        notices.clear(), errors.clear(), accepted = 0;
        board->Press(COrderBoardLogic::kOpenLong);
        trade.DeliverLast("Order", c.answer);
        EXPECT_TRUE(notices.empty());  // nothing happens off the UI thread
        ui.Drain();
        EXPECT_EQ(notices.size(), c.notice ? 1u : 0u);
        if (c.notice && !notices.empty()) {
            // The notice need only begin with the expected text, so a case can leave out what
            // follows it.
            EXPECT_EQ(notices[0].rfind(c.notice, 0), 0u) << tzbase::WideToUtf8(notices[0]);
        }
        EXPECT_EQ(accepted, c.accepted);
        EXPECT_EQ((int)errors.size(), c.errors);
    }
    // An answer for a board that is gone is dropped.
    board->Press(COrderBoardLogic::kOpenLong);
    // Here the board ends before an answer comes: its request no longer waits, and so Drain() has
    // no task to run.
    board.reset();
    EXPECT_EQ(trade.Waiting(), 0u);
    EXPECT_EQ(ui.Drain(), 0);
}

// The best prices that an order at the opposite price takes (the board's 对手价 and the lists'
// quick close) never lie on the wrong side of the latest trade. A server that pushes the latest
// quote but not the book leaves the book behind the market: a close at its best bid, after the
// market fell, sold above the whole ask side and rested.
TEST(TradeQuoteFromStore, BestPricesFromABookLeftBehindStayMarketable) {
    tzui_data::Contract contract;
    contract.key = "Au(T+D).SGE";
    contract.InstrumentName = "黄金延期";
    contract.PriceDecimals = 2;
    // bid1 is the lower of bid and latest price, ask1 the higher of ask and latest price: with
    // 540.5 against a bid of 559.98, a sell takes 540.5 and the ask stays 560.02. A 0 means
    // missing and must stay out of that comparison, or a missing latest price would pull the bid
    // to 0 and an empty book would get an ask of 560.
    struct Case {
        const char* what;
        double bid, ask, last;
        double bid1, ask1;  // what a sell and a buy at the opposite price take
    } cases[] = {
        {"a book around the latest trade stays as it is", 559.98, 560.02, 560, 559.98, 560.02},
        {"the market fell below the book: a sell takes the latest price", 559.98, 560.02, 540.5,
         540.5, 560.02},
        {"the market rose above the book: a buy takes the latest price", 559.98, 560.02, 580,
         559.98, 580},
        {"no book: no opposite price", 0, 0, 560, 0, 0},
        {"no latest price: the book as it is", 559.98, 560.02, 0, 559.98, 560.02},
    };
    for (const Case& c : cases) {
        tzui_data::DynaData dyna;
        dyna.LastPrice = c.last;
        tzui_data::MmpData mmp;
        mmp.BuyPrice1 = c.bid, mmp.SellPrice1 = c.ask;
        mmp.BuyPrice2 = c.bid > 0 ? c.bid - 0.01 : 0;
        const TradeQuote q = CDataStorageQuotes::FromStore(contract, dyna, mmp);
        EXPECT_DOUBLE_EQ(q.bid1, c.bid1) << c.what;
        EXPECT_DOUBLE_EQ(q.ask1, c.ask1) << c.what;
        // The book's own levels are shown as the server sent them.
        EXPECT_DOUBLE_EQ(q.bids[0], c.bid) << c.what;
        EXPECT_DOUBLE_EQ(q.asks[0], c.ask) << c.what;
        EXPECT_EQ(q.nameUtf8, "黄金延期");
    }
}
