// The position, order and deal lists of the trade panel: a tab strip ("持仓", "委托", "成交"), a
// grid per tab and the action buttons on the tab row (close whole, half or third; cancel one or
// all). The records, queries and actions are CTradeListsModel's; the window shows them and
// passes the user's choices on.
//
// Threads: UI thread only; the model's answers arrive through the UI poster.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <tzwin/Afx.h>

#include "CTradeListsModel.h"
#include "TradeWndContext.h"
#include "TraderMessages.h"

class CGridCtrlEx;
class CGridImageButton;
class CSSCustomTab;
class CStopOrders;
class CTZButton;

class CTabListArea : public CWnd {
public:
    enum Index {
        kTabs = 1001,
        kBrackets = 1002,
        kClose = 1003,
        kPositionsGrid = 1004,
        kOrdersGrid = 1006,
        kDealsGrid = 1007,
        kCloseHalf = 1009,
        kCloseThird = 1010,
    };

    CTabListArea(const TradeWndContext& context, CStopOrders& stops);
    ~CTabListArea() override;

    void RefreshLists();
    // The positions' figures at the latest prices (called on every quote change).
    void RefreshFigures();
    // The two key texts of the current tab's selected row (contract code first).
    void GetSelectedKeys(CString& first, CString& second) const;

    CTradeListsModel& Model() { return *m_model; }
    CGridCtrlEx* Grid(int tab) const { return m_grids[tab]; }
    CTZButton* Button(int index) const;
    CSSCustomTab* Tabs() const { return m_tabs; }
    // Switches tabs as a click on the strip does.
    void SelectTab(int tab);

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnDestroy() override;
    LRESULT OnTabClick(WPARAM wParam, LPARAM lParam);
    LRESULT OnButtonDown(WPARAM wParam, LPARAM lParam);
    LRESULT OnCellClick(WPARAM wParam, LPARAM lParam);
    LRESULT OnCellDoubleClick(WPARAM wParam, LPARAM lParam);
    LRESULT OnOrderAccepted(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void Fill(int tab);
    void ApplyButtons();
    // The positions' profit at the latest prices to the trading window's title.
    void ReportFloating();
    void SendBoardTemplate(int row);
    // The confirmation switches of the trade settings, as they are now.
    void ApplyConfirmations();
    // The "止盈止损" popup of the selected position; the stop orders are read again after a save.
    void OpenStopLossWindow();
    // The positions grid's bracket cell at (row, col), or null when that cell is a plain one.
    CGridImageButton* BracketCell(int row, int col) const;
    void SetBracketCell(int row, int col, const char* image);

    TradeWndContext m_ctx;
    CStopOrders& m_stops;
    std::unique_ptr<CTradeListsModel> m_model;
    CGridCtrlEx* m_grids[3] = {nullptr, nullptr, nullptr};
    CSSCustomTab* m_tabs = nullptr;
    CTZButton* m_buttons[4] = {nullptr, nullptr, nullptr, nullptr};  // 1002, 1003, 1009, 1010
    int m_selDeal = -1;
    bool m_firstFill = true;
};
