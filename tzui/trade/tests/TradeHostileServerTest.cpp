// What the trader is shown when the trade server spoils the answers of one kind of request, in each
// of the local service's hostile forms: orders from the board, single cancels and "cancel all"
// from the order list, the three list queries and the funds query of the trading window, through
// the window's logic over the real trade client and the local service's trade server on loopback.
// Every order or cancel must end in a visible outcome (done, the server's refusal, or unknown and
// then reconciled with what the server holds), every failed refresh must mark its figures, and no
// order may go out twice.
#include <atomic>
#include <cstdio>
#include <set>

#include <tzbase/CodePage.h>

#include "COrderBoardLogic.h"
#include "CStopOrders.h"
#include "CTradeListsModel.h"
#include "CTradeSysModel.h"
#include "TradeFakes.h"
#include "TradePanelServiceFixture.h"
#include "TradeTestService.h"
#include "TradeTexts.h"
#include "msgid.pb.h"
#include "trade/CTradeApi.h"
#include "trade/CTradeApiSource.h"
#include "trade/CTradeCfgApi.h"
#include "trade/CTradeCfgApiSource.h"

using namespace tradetest;
using Form = SimFaults::Form;

namespace {

// The real trade client, counting the requests sent and the answers whose callback has run (so
// the answer is on the UI queue): a test waits until every answer is in, never for a time. A query
// withdraws the callback of the earlier one of its kind still open (the client's rule): that one
// counts as answered.
class CountingTrade : public CTradeApiSource {
public:
    std::atomic<int> sent{0}, done{0}, fundQueries{0};

    uint64_t Order(const std::string& prodCode, const std::string& bs,
                   const std::string& offsetFlag, double price, int quantity,
                   MsgCallback cb) override {
        return Send(nullptr, std::move(cb), [&](MsgCallback c) {
            return CTradeApiSource::Order(prodCode, bs, offsetFlag, price, quantity, std::move(c));
        });
    }
    uint64_t CancelOrder(const std::string& prodCode, const std::string& orderNo,
                         MsgCallback cb) override {
        return Send(nullptr, std::move(cb), [&](MsgCallback c) {
            return CTradeApiSource::CancelOrder(prodCode, orderNo, std::move(c));
        });
    }
    uint64_t OrderQuery(int pageSize, int page, MsgCallback cb) override {
        return Send("orders", std::move(cb), [&](MsgCallback c) {
            return CTradeApiSource::OrderQuery(pageSize, page, std::move(c));
        });
    }
    uint64_t MatchQuery(int pageSize, int page, MsgCallback cb) override {
        return Send("deals", std::move(cb), [&](MsgCallback c) {
            return CTradeApiSource::MatchQuery(pageSize, page, std::move(c));
        });
    }
    uint64_t PositionQuery(MsgCallback cb) override {
        return Send("positions", std::move(cb),
                    [&](MsgCallback c) { return CTradeApiSource::PositionQuery(std::move(c)); });
    }
    uint64_t FundQuery(MsgCallback cb) override {
        ++fundQueries;
        return Send("funds", std::move(cb),
                    [&](MsgCallback c) { return CTradeApiSource::FundQuery(std::move(c)); });
    }
    uint64_t RiskQuery(MsgCallback cb) override {
        return Send("risk", std::move(cb),
                    [&](MsgCallback c) { return CTradeApiSource::RiskQuery(std::move(c)); });
    }

private:
    using State = std::shared_ptr<std::atomic<bool>>;
    void Settle(const State& s) {
        if (!s->exchange(true)) ++done;
    }
    uint64_t Send(const char* query, MsgCallback cb,
                  const std::function<uint64_t(MsgCallback)>& send) {
        if (query) {
            auto it = m_last.find(query);
            if (it != m_last.end() && !*it->second.second &&
                CTradeApiSource::DelCallback(it->second.first))
                Settle(it->second.second);
        }
        ++sent;
        State state = std::make_shared<std::atomic<bool>>(false);
        const uint64_t serial = send([this, cb, state](std::shared_ptr<tzproto::BaseMsg> answer) {
            cb(std::move(answer));
            Settle(state);
        });
        if (query) m_last[query] = {serial, state};
        return serial;
    }
    std::map<std::string, std::pair<uint64_t, State>> m_last;  // UI thread only
};

enum class Shown { Done, Refused, Unknown };
enum class Refresh { Fresh, Stale, RefusedBox };

// What each form must show: for an order and a cancel the outcome and whether the server carried
// it out; for the lists and for the funds how the refresh ends.
struct Expected {
    Form form;
    Shown order;
    bool orderCarried;
    Shown cancel;
    bool cancelCarried;
    Refresh lists;
    Refresh funds;
};

constexpr bool Y = true, N = false;
const Shown D = Shown::Done, R = Shown::Refused, U = Shown::Unknown;
const Refresh F = Refresh::Fresh, S = Refresh::Stale, B = Refresh::RefusedBox;

const Expected kForms[] = {
    {Form::CloseOnReceipt, U, N, U, N, S, S},
    {Form::CarryOutAndClose, U, Y, U, Y, S, S},
    {Form::Late, U, Y, U, Y, S, S},
    {Form::CutFrame, U, Y, U, Y, S, S},
    {Form::LengthHalf, U, Y, U, Y, S, S},
    {Form::LengthZero, U, Y, U, Y, S, S},
    {Form::LengthHuge, U, Y, U, Y, S, S},
    {Form::RandomInFrame, U, Y, U, Y, S, S},
    {Form::RandomNoPrefix, U, Y, U, Y, S, S},
    {Form::RandomBase64Body, U, Y, U, Y, S, S},
    {Form::CipherCut, U, Y, U, Y, S, S},
    {Form::BodyNotParse, U, Y, U, Y, S, S},
    {Form::NoHead, U, Y, U, Y, S, S},
    // A success without its record: an order without its number; a cancel is its head alone;
    // a query without rows is an empty list.
    {Form::NoRecord, U, Y, D, Y, F, F},
    {Form::RequestIdPlusOne, U, Y, U, Y, S, S},
    {Form::OtherMessageId, U, Y, U, Y, S, S},
    {Form::Refuse9001, R, N, R, N, B, S},
    {Form::Refuse9002, R, N, R, N, B, S},
    {Form::EmptyNumbers, U, Y, D, Y, F, F},
    {Form::ZeroNumbers, U, Y, D, Y, F, F},
    {Form::ErrorCodeZero, D, Y, D, Y, F, F},
};
static_assert(sizeof kForms / sizeof kForms[0] == SimFaults::kFormCount - 1);

const wchar_t* OrderPrefix(Shown s) {
    switch (s) {
        case Shown::Done:
            return L"委托下单成功!";
        case Shown::Refused:
            return L"委托下单失败，";
        case Shown::Unknown:
            return L"委托结果未知（";
    }
    return L"";
}

// A cancel's text: the server's own when it gave one, or what happened.
bool CancelShows(const Expected& e, const std::wstring& shown) {
    switch (e.cancel) {
        case Shown::Done:
            return shown == L"撤单成功";
        case Shown::Refused:
            return e.form == Form::Refuse9001 ? shown == L"交易服务器拒绝了请求"
                                              : shown == L"撤单失败，服务器未说明原因（代码 9002）";
        case Shown::Unknown:
            return shown.rfind(L"撤单结果未知（", 0) == 0;
    }
    return false;
}

std::string U8(const std::wstring& w) {
    std::string out = tzbase::WideToUtf8(w);
    for (auto& c : out)
        if (c == '\n') c = ' ';
    return out;
}

}  // namespace

class TradeHostileServerTest : public TradePanelServiceFixture {
protected:
    static constexpr double kWaitingPrice = 540;  // a buy below the market waits: cancellable

    void SetUp() override {
        TradePanelServiceFixture::SetUp();
        // Enough cash for every order of the table to wait at once.
        m_trade->AddAccount(kAccount, kPassword, 1e9);
        // A late answer comes after the client gave up waiting.
        m_trade->Faults().Set(SimFaults::Mode::None, kDelayMs + 500);
        LogInWithGold({"Au(T+D).SGE"});
        if (HasFatalFailure()) return;

        stops = std::make_unique<CStopOrders>(cfg, ui.Poster());
        CTradeSysModel::Hooks sysHooks;
        sysHooks.notice = KeepNotice();
        sysHooks.reLogin = [this] { ++reLogins; };
        sys = std::make_unique<CTradeSysModel>(trade, prompt, ui.Poster(), nullptr, sysHooks);

        // Refusals and funds changes reach the trading window's logic.
        auto serviceError = [this](int64_t code, const std::wstring& t) { sys->OnNotice(code, t); };
        auto fundsChanged = [this] { sys->OnRefreshMoney(0); };
        CTradeListsModel::Hooks listHooks;
        listHooks.serviceError = serviceError;
        listHooks.fundsChanged = fundsChanged;
        COrderBoardLogic::Hooks boardHooks;
        boardHooks.fundsChanged = fundsChanged;
        boardHooks.serviceError = serviceError;
        MakePanel(trade, listHooks, boardHooks, L"540");
        board->SetConfirm(false);
    }
    void TearDown() override {
        board.reset();
        lists.reset();
        sys.reset();
        stops.reset();
        TradePanelServiceFixture::TearDown();
    }

    // Until every request sent has its answer applied on the "UI thread" (the test's).
    void Settle() {
        ASSERT_TRUE(Eventually(
            [&] {
                while (ui.Drain() > 0) {
                }
                return trade.done.load() == trade.sent.load() && ui.Drain() == 0;
            },
            tztesting::kPatience,
            [] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }))
            << trade.sent << " sent, " << trade.done << " answered";
    }
    // The lists as the server holds them, with no form in force.
    void Reconciled() {
        lists->RefreshLists();
        sys->ReqQueryAccount();
        Settle();
    }
    int SeenOf(int msgId) {
        int n = 0;
        for (const auto& s : m_trade->SeenRequests()) n += s.envelope.head().msgid() == msgId;
        return n;
    }
    // The numbers of the cancellable orders the lists show.
    std::set<std::string> Waiting() {
        std::set<std::string> out;
        for (const auto& o : lists->Orders())
            if (IsCancellable(o)) out.insert(o.OrderNo);
        return out;
    }
    // One new waiting order, placed with no form in force; its number.
    std::string NewWaitingOrder() {
        const auto before = Waiting();
        board->Press(COrderBoardLogic::kOpenLong);
        Settle();
        lists->SetCurrentTab(CTradeListsModel::kOrders);
        Settle();
        for (const auto& no : Waiting())
            if (!before.count(no)) return no;
        ADD_FAILURE() << "no new waiting order";
        return "";
    }
    int RowOf(const std::string& orderNo) {
        for (size_t i = 0; i < lists->Orders().size(); ++i)
            if (lists->Orders()[i].OrderNo == orderNo) return (int)i + 1;
        return -1;
    }
    std::wstring OnlyNotice(const std::string& what) {
        EXPECT_EQ(notices.size(), 1u) << what;
        return notices.empty() ? std::wstring() : notices.back();
    }

    CountingTrade trade;
    std::unique_ptr<CTradeSysModel> sys;
    int reLogins = 0;
    std::vector<std::string> table;  // what each form showed, for the log
};

TEST_F(TradeHostileServerTest, EveryFormEndsInAVisibleOutcomeAndNothingGoesOutTwice) {
    Reconciled();
    for (const Expected& e : kForms) {
        const std::string name = SimFaults::FormName(e.form);
        SCOPED_TRACE(name);
        auto& faults = m_trade->Faults();

        // An order from the board.
        {
            Reconciled();
            const size_t ordersBefore = lists->Orders().size();
            notices.clear();
            m_trade->ClearSeen();
            const int fundsBefore = trade.fundQueries;
            faults.SetForm(tzproto::Msg_ReqOrder, e.form);
            board->Press(COrderBoardLogic::kOpenLong);
            Settle();
            faults.ClearForms();
            const std::wstring shown = OnlyNotice(name + " order");
            EXPECT_EQ(shown.rfind(OrderPrefix(e.order), 0), 0u) << U8(shown);
            table.push_back(name + " | order | " + U8(shown));
            EXPECT_EQ(SeenOf(tzproto::Msg_ReqOrder), e.form == Form::CloseOnReceipt ? 0 : 1);
            if (e.order != Shown::Refused) {
                // Reconciled at once: the lists and the funds were asked again.
                EXPECT_GT(trade.fundQueries.load(), fundsBefore);
                EXPECT_EQ(lists->Orders().size(), ordersBefore + (e.orderCarried ? 1 : 0));
            }
            Reconciled();
            EXPECT_EQ(lists->Orders().size(), ordersBefore + (e.orderCarried ? 1 : 0));
        }

        // One cancel from the order list.
        {
            const std::string target = NewWaitingOrder();
            ASSERT_FALSE(target.empty());
            lists->SelectOrder(RowOf(target));
            notices.clear();
            faults.SetForm(tzproto::Msg_ReqCancelOrder, e.form);
            lists->CancelSelectedOrder();
            Settle();
            faults.ClearForms();
            const std::wstring shown = OnlyNotice(name + " cancel");
            EXPECT_TRUE(CancelShows(e, shown)) << U8(shown);
            table.push_back(name + " | cancel | " + U8(shown));
            Reconciled();
            EXPECT_EQ(Waiting().count(target), e.cancelCarried ? 0u : 1u) << target;
        }

        // "Cancel all": one line per order, each telling its outcome.
        {
            Reconciled();
            const auto waiting = Waiting();
            ASSERT_FALSE(waiting.empty());
            notices.clear();
            faults.SetForm(tzproto::Msg_ReqCancelOrder, e.form);
            lists->CancelAllOrders();
            Settle();
            faults.ClearForms();
            const std::wstring shown = OnlyNotice(name + " cancel all");
            for (const auto& no : waiting) {
                const std::wstring line = AnsiToCString(no).str() + L": ";
                const size_t at = shown.find(line);
                ASSERT_NE(at, std::wstring::npos) << no;
                const std::wstring rest = shown.substr(at + line.size());
                EXPECT_TRUE(CancelShows(e, rest.substr(0, rest.find(L'\n')))) << U8(rest);
            }
            table.push_back(name + " | cancel all | " + U8(shown.substr(0, shown.find(L'\n'))));
            Reconciled();
            EXPECT_EQ(Waiting().empty(), e.cancelCarried);
            // What a refused or lost "cancel all" left is cancelled for the next form.
            if (!Waiting().empty()) {
                lists->CancelAllOrders();
                Settle();
                Reconciled();
            }
            ASSERT_TRUE(Waiting().empty());
        }

        // The three lists.
        struct List {
            int requestId;
            CTradeListsModel::Tab tab;
            const char* what;
        } const kLists[] = {
            {tzproto::Msg_ReqOrderQuery, CTradeListsModel::kOrders, "orders"},
            {tzproto::Msg_ReqMatchQuery, CTradeListsModel::kDeals, "deals"},
            {tzproto::Msg_ReqPositionSplitQuery, CTradeListsModel::kPositions, "positions"}};
        for (const List& l : kLists) {
            Reconciled();
            ASSERT_TRUE(lists->StaleText(l.tab).empty());
            notices.clear();
            faults.SetForm(l.requestId, e.form);
            lists->RefreshLists();
            Settle();
            faults.ClearForms();
            const std::wstring& stale = lists->StaleText(l.tab);
            EXPECT_EQ(stale.empty(), e.lists == Refresh::Fresh) << l.what << " " << U8(stale);
            EXPECT_EQ(notices.size(), e.lists == Refresh::RefusedBox ? 1u : 0u) << l.what;
            for (int other = 0; other < 3; ++other) {
                if (other == l.tab) continue;
                EXPECT_TRUE(lists->StaleText((CTradeListsModel::Tab)other).empty()) << other;
            }
            table.push_back(name + " | " + l.what + " | " +
                            (stale.empty() ? std::string("refreshed") : U8(stale)) +
                            (notices.empty() ? "" : " + box " + U8(notices[0])));
        }

        // Rows without an order number are shown, never cancelled by number.
        if (e.form == Form::EmptyNumbers || e.form == Form::ZeroNumbers) {
            Reconciled();
            NewWaitingOrder();
            faults.SetForm(tzproto::Msg_ReqOrderQuery, e.form);
            lists->RefreshLists();
            Settle();
            faults.ClearForms();
            ASSERT_FALSE(lists->Orders().empty());
            m_trade->ClearSeen();
            prompt.texts.clear();
            lists->SelectOrder(1);
            lists->CancelSelectedOrder();
            ASSERT_EQ(prompt.texts.size(), 1u);
            EXPECT_NE(prompt.texts[0].find(L"没有委托号"), std::wstring::npos);
            notices.clear();
            lists->CancelAllOrders();
            Settle();
            EXPECT_EQ(SeenOf(tzproto::Msg_ReqCancelOrder), 0);
            ASSERT_EQ(notices.size(), 1u);
            EXPECT_NE(notices[0].find(L"没有委托号"), std::wstring::npos);
            Reconciled();
            lists->CancelAllOrders();
            Settle();
            Reconciled();
            ASSERT_TRUE(Waiting().empty());
        }

        // The funds of the window's title.
        {
            Reconciled();
            ASSERT_TRUE(sys->FundsStale().empty());
            const double balance = sys->Funds().at("1").CurrBal;
            faults.SetForm(tzproto::Msg_ReqFundQuery, e.form);
            sys->ReqQueryAccount();
            Settle();
            faults.ClearForms();
            EXPECT_EQ(sys->FundsStale().empty(), e.funds == Refresh::Fresh)
                << U8(sys->FundsStale());
            // The figures of the last good answer stay, marked.
            ASSERT_EQ(sys->Funds().count("1"), 1u);
            EXPECT_EQ(sys->Funds().at("1").CurrBal, balance);
            table.push_back(
                name + " | funds | " +
                (sys->FundsStale().empty() ? std::string("refreshed") : U8(sys->FundsStale())));
        }
        EXPECT_EQ(reLogins, 0);
    }
    for (const auto& line : table) std::printf("%s\n", line.c_str());
}

TEST_F(TradeHostileServerTest, AnOrderOffThePriceStepIsRefusedWithTheHeadAlone) {
    // The board refuses such a price before sending (TradeBoardTest); a client that sends it
    // anyway gets the server's reason in the head and no order record (the board's reading of
    // that answer: TradeListsTest).
    const auto raw = Ask([&](MsgCallback cb) {
        return CTradeApi::GetTradeApi()->Order("Au(T+D)", "b", "0", 460.005, 1, cb);
    });
    ASSERT_NE(raw, nullptr);
    tzproto::TradeRspOrder rsp;
    ASSERT_TRUE(rsp.ParsePartialFromString(raw->body().msgdata()));
    EXPECT_FALSE(rsp.has_order());
    EXPECT_EQ(rsp.head().hrspcode(), 3003);
    EXPECT_EQ(rsp.head().hrspmsg(), "委托价格不是最小变动价位 0.01 的整数倍: 460.005");
}

TEST_F(TradeHostileServerTest, ASessionTheServerNoLongerKnowsLeadsToTheTradeLogin) {
    // The trade server restarts: every session it held is gone.
    const uint16_t port = m_trade->Port();
    m_trade.reset();
    m_trade = std::make_unique<SimTradeServer>(m_keys, m_model);
    m_trade->AddAccount(kAccount, kPassword, 1e9);
    m_trade->SetPrices([this](const std::string& code) { return PriceOf(code); });
    ASSERT_TRUE(m_trade->Start(port));
    prompt.answers = {1};
    board->Press(COrderBoardLogic::kOpenLong);
    Settle();
    // Told at once, and led to the trade login; nothing reported as placed or failed.
    ASSERT_EQ(prompt.texts.size(), 1u);
    EXPECT_EQ(reLogins, 1);
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(SeenOf(tzproto::Msg_ReqOrder), 1);

    // A server that answers 7001 for a session it does not know is taken the same way.
    CTradeSysModel::Hooks hooks;
    hooks.reLogin = [this] { ++reLogins; };
    sys = std::make_unique<CTradeSysModel>(trade, prompt, ui.Poster(), nullptr, hooks);
    prompt.texts.clear();
    prompt.answers = {1};
    sys->OnNotice(7001, L"会话不存在");
    ASSERT_EQ(prompt.texts.size(), 1u);
    EXPECT_NE(prompt.texts[0].find(L"会话不存在"), std::wstring::npos);
    EXPECT_EQ(reLogins, 2);
}
