// The trade panel, the trading window's first view: the order board on the left, the five-level
// order book in the middle and the lists of positions, orders and deals on the right.
// It relays the messages between its children and the trading window, follows the data store's
// quotes and carries out the "trade" command that fills the board from outside.
//
// Threads: UI thread only (the data store's notifications are delivered there).
#pragma once

#include <memory>
#include <string>

#include "CStopOrders.h"
#include "CTradeView.h"
#include "CTzCmdTarget.h"
#include "TradeWndContext.h"

class CTabListArea;
class CTradeMmpWnd;
class CTabVeneerBar;

class CTrade : public CTradeView, public CTzCmdTarget {
    TZ_DECLARE_MSGMAP()
public:
    explicit CTrade(const TradeWndContext& context);
    ~CTrade() override;

    void RefreshView() override;
    // The command-centre handler of "trade" (always false).
    bool OnTradeCommand(std::string name, std::string parameters);

    CTabVeneerBar* Board() const { return m_board.get(); }
    CTabListArea* Lists() const { return m_lists.get(); }
    CTradeMmpWnd* OrderBook() const { return m_book.get(); }
    const CRect& BoardRect() const { return m_boardRect; }
    const CRect& BookRect() const { return m_bookRect; }
    const CRect& ListsRect() const { return m_listsRect; }

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnPaint() override;
    void OnDestroy() override;
    LRESULT OnFillBoard(WPARAM wParam, LPARAM lParam);
    LRESULT OnStopOrdersChanged(WPARAM wParam, LPARAM lParam);
    LRESULT OnBoardContractChanged(WPARAM wParam, LPARAM lParam);
    LRESULT OnOrderAccepted(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    bool OnQuotes(int id);
    bool OnActiveContracts(int id);
    void Layout();
    void UpdateQuoteViews();

    TradeWndContext m_ctx;
    // The stop-order store the lists reconcile: the trading window's, or the panel's own when it
    // stands alone.
    std::unique_ptr<CStopOrders> m_ownStops;
    std::unique_ptr<CTabVeneerBar> m_board;
    std::unique_ptr<CTabListArea> m_lists;
    std::unique_ptr<CTradeMmpWnd> m_book;
    CRect m_boardRect, m_bookRect, m_listsRect;
};
