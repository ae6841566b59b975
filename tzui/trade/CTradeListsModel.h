// What stands behind the position, order and deal lists of the trade panel: the three queries,
// their answers turned into records, the selections, and the list actions (close whole, half or
// third; cancel one or all; the stop-order clean-up after each positions delivery).
//
// Threads: every member runs on the UI thread. Answers arrive on the trade and configuration
// clients' delivery threads; they are read there and handed to the UI thread by the poster, so
// the records, the position table and the hooks are touched on the UI thread only. Answers
// arriving after the model was destroyed are dropped, and its pending callbacks are withdrawn.
//
// An answer that failed, was refused or cannot be read never replaces the lists nor is reported
// as a success: the list keeps its rows, marked with the reason, until a query answers. An order
// or cancel whose outcome cannot be told says so and the lists and funds are queried again. A row
// without an order number is never cancelled.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CStopOrders.h"
#include "TradeRecords.h"
#include "TradeReply.h"
#include "TradeServices.h"

class CTradeListsModel {
public:
    enum Tab { kPositions = 0, kOrders = 1, kDeals = 2 };

    struct Hooks {
        // A head error of any answer (the trading window's WM_TRADE_NOTIFY_ERROR: key fetch, remote
        // login...).
        std::function<void(int64_t code, const std::wstring& message)> serviceError;
        // Funds may have changed (WM_TRADE_REFRESH_MONEY).
        std::function<void()> fundsChanged;
        // The brackets on the service changed: read them again (WM_LISTS_STOP_ORDERS_CHANGED).
        std::function<void()> stopOrdersChanged;
        // A list was replaced (the grids redraw).
        std::function<void(Tab)> listChanged;
        // Results for the user (order, cancel and query outcomes).
        std::function<void(const std::wstring& text)> notice;
    };

    CTradeListsModel(ITradeSource& trade, IConfigSource& cfg, ITradeQuotes& quotes,
                     ITradePrompt& prompt, CStopOrders& stops, TradeUiPoster post, Hooks hooks);
    ~CTradeListsModel();
    CTradeListsModel(const CTradeListsModel&) = delete;
    CTradeListsModel& operator=(const CTradeListsModel&) = delete;

    // Sends the deal, order and position queries.
    void RefreshLists();

    int CurrentTab() const { return m_tab; }
    void SetCurrentTab(int tab);
    const std::vector<OrderRecord>& Orders() const { return m_orders; }
    const std::vector<DealRecord>& Deals() const { return m_deals; }
    const std::vector<PositionRecord>& Positions() const { return PositionTable::Rows(); }

    // Rows count from 1 (row 0 is the header); -1 for none.
    void SelectPosition(int row) { m_selPosition = row; }
    void SelectOrder(int row) { m_selOrder = row; }
    int SelectedPosition() const { return m_selPosition; }
    int SelectedOrder() const { return m_selOrder; }
    // The template of a position row for the order board (the closing side, all lots).
    OrderTemplate PositionTemplate(int row) const;

    // Closes lots of the selected position at the best opposite price (-1: all it can use).
    void ClosePosition(int lots);
    // Half (divisor 2) or third (3) of the selected position, fractions rounded up.
    void ClosePart(int divisor);
    void CancelSelectedOrder();
    // Cancels every cancellable order; when all answers are in, one notice reports each.
    void CancelAllOrders();

    // Confirmation switches of the trade settings (QukUnWind, CancelOrder, AllCancelOrder).
    struct Confirmations {
        bool close = true, cancel = true, cancelAll = true;
    };
    void SetConfirmations(Confirmations c) { m_confirm = c; }

    // Why a list was not refreshed by its last query, empty once a query answered: its rows are
    // those of an earlier answer.
    const std::wstring& StaleText(Tab tab) const { return m_stale[tab]; }

private:
    struct CancelBatch;
    struct Delivery;

    static Delivery Read(const std::shared_ptr<tzproto::BaseMsg>& answer, int expected);
    void Track(uint64_t serial);
    void TrackCfg(uint64_t serial);
    // The callback of a request whose reply comes under the id expected.
    MsgCallback Handler(int expected);
    void Apply(Delivery& delivery);
    // True for a good answer of a list query; otherwise the list is marked and false.
    bool QueryAnswered(const TradeReply& reply, Tab tab, const wchar_t* what);
    void ApplyPositions(std::vector<PositionRecord> rows);
    void CleanUpStopOrders();
    void ReportError(const TradeReply& reply, const wchar_t* what);
    void PlaceOrder(const std::string& code, const std::string& bs, int lots, double price);
    uint64_t SendCancel(const OrderRecord& order, const std::shared_ptr<CancelBatch>& batch);
    // The one notice of a "cancel all", once every line has its outcome.
    void ReportBatch(CancelBatch& batch);

    ITradeSource& m_trade;
    IConfigSource& m_cfg;
    ITradeQuotes& m_quotes;
    ITradePrompt& m_prompt;
    CStopOrders& m_stops;
    TradeUiPoster m_post;
    Hooks m_hooks;
    std::shared_ptr<CTradeListsModel*> m_alive;

    int m_tab = kPositions;
    int m_selPosition = 1;
    int m_selOrder = -1;
    Confirmations m_confirm;
    std::vector<OrderRecord> m_orders;
    std::vector<DealRecord> m_deals;
    std::vector<uint64_t> m_pendingTrade;
    std::vector<uint64_t> m_pendingCfg;
    std::wstring m_stale[3];
};
