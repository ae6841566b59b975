// The base of the panel's tests against the local service's key, trade and configuration servers:
// the session logged in through the key service with the gold quote known, the answers posted to
// a queue the test drains as its UI thread, and after each test the real clients, the session and
// the positions undone.
// Threads: the test's thread is the UI thread; the clients answer on their own threads into `ui`.
// Ownership: the fixture owns the fakes and the queue; a test's logic classes are its own and must
// be gone before TearDown undoes the clients.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "COrderBoardLogic.h"
#include "CStopOrders.h"
#include "CTradeListsModel.h"
#include "GoldQuote.h"
#include "TradeFakes.h"
#include "TradeTestService.h"
#include "TradeRecords.h"
#include "TradeServices.h"
#include "trade/CTradeApi.h"
#include "trade/CTradeCfgApi.h"
#include "trade/CTradeCfgApiSource.h"

namespace tradetest {

// The trade and configuration clients gone, the session and the positions cleared: what a test
// against the local service undoes before the service stops.
inline void UndoTradeClients() {
    CTradeApi::DeleteTradeApi();
    CTradeCfgApi::DestoryInstance();
    TradeSession::Clear();
    PositionTable::Replace({});
}

class TradePanelServiceFixture : public TradeServiceTest {
protected:
    // Logs in with the key and makes the gold quote known, `active` the active contracts. The
    // caller returns when this failed fatally.
    void LogInWithGold(std::vector<std::string> active) {
        PositionTable::Replace({});
        LogInWithKey();
        if (HasFatalFailure()) return;
        TradeSession::SetLogin(kAccount, kLoginToken);
        quotes.contracts["Au(T+D).SGE"] = GoldQuote();
        quotes.active = std::move(active);
    }
    void TearDown() override {
        UndoTradeClients();
        TradeServiceTest::TearDown();
    }
    // The stop orders, the lists (without confirmation boxes) and the board over `trade`, the
    // board on Au(T+D) at `priceText`, 1 lot, 100000 of funds. Both keep their notices; an order
    // the board placed refreshes the lists.
    void MakePanel(ITradeSource& trade, CTradeListsModel::Hooks listHooks,
                   COrderBoardLogic::Hooks boardHooks, const std::wstring& priceText) {
        listHooks.notice = KeepNotice();
        lists = std::make_unique<CTradeListsModel>(trade, cfg, quotes, prompt, *stops, ui.Poster(),
                                                   listHooks);
        lists->SetConfirmations({false, false, false});
        boardHooks.notice = KeepNotice();
        boardHooks.orderAccepted = [this] { lists->RefreshLists(); };
        board = std::make_unique<COrderBoardLogic>(trade, quotes, prompt, ui.Poster(), boardHooks);
        board->SetContract("Au(T+D)");
        board->SetPriceText(priceText);
        board->SetLotsText(L"1");
        board->SetFunds(100000);
    }
    // A notice hook that keeps what it is shown in `notices`.
    std::function<void(const std::wstring&)> KeepNotice() {
        return [this](const std::wstring& t) { notices.push_back(t); };
    }

    CTradeCfgApiSource cfg;
    FakeQuotes quotes;
    FakePrompt prompt;
    UiQueue ui;
    std::vector<std::wstring> notices;
    std::unique_ptr<CStopOrders> stops;  // made by the test before MakePanel
    std::unique_ptr<CTradeListsModel> lists;
    std::unique_ptr<COrderBoardLogic> board;
};

}  // namespace tradetest
