// The trading panel's logic end to end against the local service's key, trade and configuration
// servers over loopback: the real trade and configuration clients, answers from their worker
// threads, the test's thread standing in for the UI thread.
#include "CBracketEditorLogic.h"
#include "COrderBoardLogic.h"
#include "CStopOrders.h"
#include "CTradeListsModel.h"
#include "TradeFakes.h"
#include "TradePanelServiceFixture.h"
#include "TradeTexts.h"
#include "TradeTestService.h"
#include "trade/CTradeApi.h"
#include "trade/CTradeApiSource.h"
#include "trade/CTradeCfgApi.h"
#include "trade/CTradeCfgApiSource.h"

using namespace tradetest;

namespace {

bool Contains(const std::vector<std::wstring>& texts, const std::wstring& part) {
    for (const auto& t : texts)
        if (t.find(part) != std::wstring::npos) return true;
    return false;
}

}  // namespace

class TradePanelServiceTest : public TradePanelServiceFixture {
protected:
    void SetUp() override {
        TradePanelServiceFixture::SetUp();
        LogInWithGold({"Au(T+D).SGE", "Ag(T+D).SGE"});
        if (HasFatalFailure()) return;

        stops = std::make_unique<CStopOrders>(cfg, ui.Poster());
        CTradeListsModel::Hooks listHooks;
        listHooks.stopOrdersChanged = [this] { stops->ReqAllInstrumentStop(); };
        MakePanel(trade, listHooks, {}, L"对手价");
    }
    void TearDown() override {
        board.reset();
        lists.reset();
        stops.reset();
        TradePanelServiceFixture::TearDown();
    }
    bool Until(const std::function<bool()>& cond) {
        return Eventually(cond, tztesting::kPatience, [this] {
            if (ui.Drain() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
    }
    size_t Successes() {
        size_t n = 0;
        for (const auto& t : notices) n += t == L"委托下单成功!";
        return n;
    }

    CTradeApiSource trade;
};

TEST_F(TradePanelServiceTest, OrderFillBracketCloseAndCancelAll) {
    // An open order entered on the board and confirmed.
    board->SetConfirm(true);
    board->Press(COrderBoardLogic::kOpenLong);
    ASSERT_EQ(prompt.confirmations.size(), 1u);
    EXPECT_EQ(prompt.confirmations[0][2], L"买多");
    ASSERT_TRUE(Until([&] { return Successes() == 1; })) << notices.size();

    // The fill in the order, deal and position lists.
    ASSERT_TRUE(Until([&] {
        return PositionTable::Rows().size() == 1 && lists->Deals().size() == 1 &&
               lists->Orders().size() == 1;
    }));
    EXPECT_EQ(PositionTable::Rows()[0].ProdCode, "Au(T+D)");
    EXPECT_TRUE(PositionTable::Rows()[0].IsLong());
    EXPECT_EQ(PositionTable::Rows()[0].Amt, 1);
    EXPECT_EQ(lists->Orders()[0].EntrStat, OrderStatusText("c"));
    EXPECT_EQ(lists->Deals()[0].MatchAmount, 1);

    // A bracket set on the position and stored by the configuration server.
    CBracketEditorLogic::Hooks editorHooks;
    int closed = 0;
    editorHooks.notice = [this](const std::wstring& t) { notices.push_back(t); };
    editorHooks.close = [&] { ++closed; };
    CBracketEditorLogic editor(cfg, prompt, ui.Poster(), editorHooks);
    editor.SetOrderData("Au(T+D)", L"多", 1, {}, 2, 560);
    editor.EditRow(editor.AddRow(), L"1", L"550", L"570");
    editor.Save(L"3", L"5");
    ASSERT_TRUE(Until([&] { return closed == 1; }));
    EXPECT_TRUE(Contains(notices, L"止盈止损订单成功!"));
    stops->ReqAllInstrumentStop();
    ASSERT_TRUE(Until([&] {
        auto it = stops->Map().find("Au(T+D)s");
        return it != stops->Map().end() && it->second.size() == 1 &&
               it->second.begin()->second.size() == 2;
    })) << (int)stops->LastReload().status
        << " " << stops->LastReload().message << " " << stops->Map().size() << " "
        << (stops->Map().empty() ? "" : stops->Map().begin()->first);

    // The position closed; its brackets are withdrawn once the positions show it gone.
    lists->SelectPosition(1);
    lists->ClosePosition(-1);
    ASSERT_TRUE(Until([&] { return Successes() == 2; }));
    ASSERT_TRUE(Until([&] {
        // The server still lists the day's closed position, with no lots: it leaves the list.
        return PositionTable::Rows().empty() && stops->Map().count("Au(T+D)s") == 0 &&
               stops->LastReload().ok();
    })) << PositionTable::Rows().size()
        << " " << stops->Map().count("Au(T+D)s") << " " << (int)stops->LastReload().status << " "
        << notices.size() << " " << tzbase::WideToUtf8(notices.back());

    // "Cancel all" on two pending orders reports both cancels.
    board->SetConfirm(false);
    board->SetPriceText(L"540");
    board->Press(COrderBoardLogic::kOpenLong);
    board->Press(COrderBoardLogic::kOpenLong);
    ASSERT_TRUE(Until([&] { return Successes() == 4; }));
    lists->SetCurrentTab(CTradeListsModel::kOrders);
    ASSERT_TRUE(Until([&] {
        int pending = 0;
        for (const auto& o : lists->Orders()) pending += IsCancellable(o);
        return pending == 2;
    }));
    std::vector<std::string> numbers;
    for (const auto& o : lists->Orders())
        if (IsCancellable(o)) numbers.push_back(o.OrderNo);
    notices.clear();
    lists->CancelAllOrders();
    ASSERT_TRUE(Until([&] { return !notices.empty(); }));
    ASSERT_EQ(notices.size(), 1u);
    for (const auto& no : numbers)
        EXPECT_NE(notices[0].find(AnsiToCString(no).str() + L": "), std::wstring::npos) << no;
    EXPECT_EQ(notices[0].find(L"失败"), std::wstring::npos);
    ASSERT_TRUE(Until([&] {
        int pending = 0;
        for (const auto& o : lists->Orders()) pending += IsCancellable(o);
        return pending == 0;
    }));
}
