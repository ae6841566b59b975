// The trading window's funds, refresh and notices against a fake trade client and key service.
#include <gtest/gtest.h>

#include "CTradeSysModel.h"
#include "TradeCommand.h"
#include "TradeFakes.h"
#include "TradeWndServices.h"

using namespace tradetest;

namespace {

// Builds the model on a fake trade client, prompt and key fetcher. Each hook only records its
// call, work posted for the UI waits in `ui` until a test calls Drain, and key requests wait in
// `fetches` until a test answers them, so every step runs in the order the test picks.
class SysFixture : public ::testing::Test {
protected:
    void SetUp() override {
        CTradeSysModel::Hooks hooks;
        hooks.fundsChanged = [this](double v) { canUse.push_back(v); };
        hooks.reLogin = [this] { ++reLogins; };
        hooks.close = [this] { ++closes; };
        hooks.setKey = [this](const std::string& k, const std::string& v) {
            // Key and vector are joined into one entry, so the size of `keys` counts the calls.
            keys.push_back(k + v);
        };
        hooks.notice = [this](const std::wstring& t) { notices.push_back(t); };
        model = std::make_unique<CTradeSysModel>(
            trade, prompt, ui.Poster(),
            [this](std::function<void(std::string)> answer) { fetches.push_back(answer); }, hooks);
    }
    FakeTradeSource trade;
    FakePrompt prompt;
    UiQueue ui;
    // Declared after the fakes it is built on, so it is destroyed before them.
    std::unique_ptr<CTradeSysModel> model;
    std::vector<double> canUse;
    std::vector<std::string> keys;
    std::vector<std::wstring> notices;
    std::vector<std::function<void(std::string)>> fetches;
    int reLogins = 0, closes = 0;
};

// Both currencies get the same balance and floating profit and differ only in usable funds, 100
// for "1" and 200 for "2", which shows whose figure was taken.
tzproto::TradeRspFundQuery Funds(double bal, double floating) {
    tzproto::TradeRspFundQuery rsp;
    SetHead(rsp, 0);
    for (const char* currency : {"1", "2"}) {
        auto* r = rsp.add_fundquery();
        r->set_currencyid(currency);
        r->set_currbal(bal);
        r->set_currcanuse(*currency == '1' ? 100 : 200);
        r->set_currcanget(0), r->set_exchfrozbal(0), r->set_posimargin(0);
        r->set_stormargin(0), r->set_exchfare(0);
        r->set_floatsurplus(floating);
    }
    return rsp;
}

}  // namespace

TEST_F(SysFixture, TitleFiguresFromFundsAndRisk) {
    model->ReqQueryAccount();
    trade.DeliverLast("FundQuery", Answer(122, Funds(1000, 25.5)));
    tzproto::TradeRspRiskQuery risk;
    SetHead(risk, 0);
    auto* r = risk.add_riskquery();
    r->set_riskdegree("0.123456"), r->set_riskgrade("1"), r->set_debtcall(0);
    trade.DeliverLast("RiskQuery", Answer(134, risk));
    EXPECT_TRUE(canUse.empty());  // nothing off the UI thread
    ui.Drain();
    // Equity is balance plus floating profit: 1000 + 25.5.
    EXPECT_EQ(model->CaptionValue(L"动态权益"), L"1025.50");
    // The risk degree is cut, not rounded: 12.3456 would round to 12.35.
    EXPECT_EQ(model->CaptionValue(L"风险度"), L"12.34%");
    // The title takes currency "1", while the hook below hears of both, in the answer's order.
    EXPECT_EQ(model->CaptionValue(L"可用资金"), L"100.00");
    EXPECT_EQ(canUse, (std::vector<double>{100, 200}));

    model->ReqQueryAccount();
    // Only the funds are answered this time, and the earlier 12.34% must not stay on show.
    trade.DeliverLast("FundQuery", Answer(122, Funds(30, 30)));
    ui.Drain();
    EXPECT_EQ(model->CaptionValue(L"风险度"), L"-");
    // A caption the model does not know gives an empty text.
    EXPECT_EQ(model->CaptionValue(L"其他"), L"");
}

TEST_F(SysFixture, MoneyRefreshAtOnceAndASecondLater) {
    model->OnRefreshMoney(0xFFFFFF00u);  // the tick counter wraps in between
    model->OnRefreshMoney(0xFFFFFF10u);
    EXPECT_EQ(trade.Requests("FundQuery").size(), 2u);
    // 1015 ms after the first refresh but 999 after the second: still no query, so the second
    // refresh restarted the wait. The sum wraps to 0x2F7, so elapsed time has to come from
    // unsigned subtraction.
    model->OnTimer(0xFFFFFF10u + 999);
    EXPECT_EQ(trade.Requests("FundQuery").size(), 2u);
    model->OnTimer(0xFFFFFF10u + 1000);
    // The delayed query goes once, at exactly 1000 ms; later ticks add none, leaving two immediate
    // queries and one delayed.
    model->OnTimer(0xFFFFFF10u + 3000);
    EXPECT_EQ(trade.Requests("FundQuery").size(), 3u);
    EXPECT_EQ(trade.Requests("RiskQuery").size(), 3u);
}

TEST_F(SysFixture, RemoteLoginAsksOnceThenNoticesStop) {
    model->OnNotice(7000, L"");
    EXPECT_EQ(prompt.texts.back(), L"用户异地登录，是否重新登录?");
    EXPECT_EQ(reLogins, 1);
    // The same notice starts a key fetch in the next test; after the remote login it is ignored.
    model->OnNotice(141, L"");
    EXPECT_TRUE(fetches.empty());
    EXPECT_FALSE(model->NoticesEnabled());
}

TEST_F(SysFixture, MissingKeyIsFetchedOnceAndTheQueriesGoAgain) {
    model->OnNotice(141, L"");
    model->OnNotice(141, L"");
    ASSERT_EQ(fetches.size(), 1u);
    // Ends the fetch still pending; otherwise the first case below would start none and its size
    // check would fail.
    fetches[0]("");
    ui.Drain();
    const std::string key(16, 'k'), iv(16, 'v');
    struct Case {
        std::string body;
        bool keySet;
        const wchar_t* notice;
    } cases[] = {
        {"not json", false, L"秘钥获取失败，先登录行情在登录交易"},
        {"{\"code\":5,\"message\":\"令牌无效\"}", false, L"令牌无效"},
        {"{\"code\":0,\"result\":{\"key\":\"short\",\"ivParameter\":\"" + iv + "\"}}", false,
         L"秘钥获取失败，先登录行情在登录交易"},
        {"{\"code\":0,\"result\":{\"key\":\"" + key + "\",\"ivParameter\":\"" + iv + "\"}}", true,
         nullptr},
    };
    for (const auto& c : cases) {
        // Everything recorded is dropped, so the counts below belong to this case alone.
        keys.clear(), notices.clear(), trade.Forget(), fetches.clear();
        model->OnNotice(141, L"");
        ASSERT_EQ(fetches.size(), 1u);
        // The answer comes from another thread; the join makes sure its work is posted before
        // Drain runs.
        std::thread([&] { fetches[0](c.body); }).join();
        ui.Drain();
        EXPECT_FALSE(model->FetchingKey());
        EXPECT_EQ(keys.size(), c.keySet ? 1u : 0u) << c.body;
        EXPECT_EQ(trade.Requests("FundQuery").size(), c.keySet ? 1u : 0u) << c.body;
        if (c.notice) {
            ASSERT_EQ(notices.size(), 1u) << c.body;
            EXPECT_EQ(notices[0], c.notice);
        }
    }
    // Reads what the last case left, so the case that sets a key has to stay last in the table.
    EXPECT_EQ(keys[0], key + iv);
}

TEST_F(SysFixture, NoKeyAddressReportsTheFailureAndLetsALaterNoticeFetchAgain) {
    CTradeSysModel::Hooks hooks;
    hooks.notice = [this](const std::wstring& t) { notices.push_back(t); };
    model = std::make_unique<CTradeSysModel>(trade, prompt, ui.Poster(), HttpKeyFetcher(""), hooks);
    // The second round gets its own notice only if the first failure ended the fetching state;
    // notices pile up, so their number equals the round.
    for (int round = 1; round <= 2; ++round) {
        model->OnNotice(141, L"");
        ui.Drain();
        EXPECT_FALSE(model->FetchingKey()) << round;
        ASSERT_EQ(notices.size(), (size_t)round);
        EXPECT_EQ(notices.back(), L"秘钥获取失败，先登录行情在登录交易");
    }
    EXPECT_TRUE(trade.Requests("FundQuery").empty());
}

TEST(TradeCommands, OnlyTheTradeCommandIsPassedOnAndChecked) {
    // The text is passed on still encoded, with the command name put in front; ReadTradeCommand
    // does the decoding.
    EXPECT_EQ(
        ForwardedTradeCommand("Wnd=trade&Event=tradeUpdtaeQutoItem&Obj=Au(T%2BD).SGE"),
        std::optional<std::string>("trade?Wnd=trade&Event=tradeUpdtaeQutoItem&Obj=Au(T%2BD).SGE"));
    EXPECT_FALSE(ForwardedTradeCommand("Wnd=TradeSysWnd?Wnd=evil").has_value());
    EXPECT_FALSE(ForwardedTradeCommand("Event=x").has_value());

    FakeQuotes quotes;
    TradeQuote au;
    // These limits decide the prices below: 380.5 lies within 300 to 400 and is kept, while 480 is
    // dropped to 0 though the command is still taken.
    au.upperLimit = 400, au.lowerLimit = 300;
    quotes.contracts["Au(T+D).SGE"] = au;
    struct Case {
        const char* name;
        const char* params;
        bool taken;
        double price;
    } cases[] = {
        {"trade", "Event=tradeUpdtaeQutoItem&Obj=Au(T%2BD).SGE&tradeCurrPrice=380.5", true, 380.5},
        {"trade", "Event=tradeUpdtaeQutoItem&Obj=Au(T%2BD).SGE&tradeCurrPrice=480", true, 0},
        {"trade", "Event=tradeUpdtaeQutoItem&Obj=Au(T%2BD).SGE", true, 0},
        {"trade", "Event=other&Obj=Au(T%2BD).SGE&tradeCurrPrice=380.5", false, 0},
        {"trade", "Event=tradeUpdtaeQutoItem&Obj=Xx.SGE&tradeCurrPrice=380.5", false, 0},
        {"trade", "Event=tradeUpdtaeQutoItem&Obj=", false, 0},
        {"quote", "Event=tradeUpdtaeQutoItem&Obj=Au(T%2BD).SGE", false, 0},
    };
    for (const auto& c : cases) {
        const auto t = ReadTradeCommand(c.name, c.params, quotes);
        ASSERT_EQ(t.has_value(), c.taken) << c.params;
        if (!t) continue;
        // "Au(T%2BD).SGE" is decoded, then split at the dot into code and suffix. The parameters
        // carry no amount, so 1 is the default.
        EXPECT_EQ(t->ProdCode, "Au(T+D)");
        EXPECT_EQ(t->Extra, "SGE");
        EXPECT_EQ(t->Amount, 1);
        EXPECT_DOUBLE_EQ(t->Price, c.price) << c.params;
    }
}
