// The K-line chart of one cell of the multi-period page: the main K-line chart's data road with
// a fixed set of panes (title, candles with moving averages, date axis, one indicator pane), 35
// bars at first, the zoom keys only, and the price and date tags under the mouse. A click tells
// the page which chart the user works in; focus changes tell the cell to mark itself.
//
// Threads and ownership: as CKLineWnd (the answers reach the window through its queue on the UI
// thread); the data source is borrowed and must outlive the window.
#pragma once

#include "CKLineWnd.h"

class CMoreKlineWnd : public CKLineWnd {
public:
    static constexpr int kShowCount = 35;

    // period: the cell's default PeriodType; index: the cell's place in the grid (0-8).
    CMoreKlineWnd(int period, int index, bool active, IMarketDataSource* source = nullptr);

    // Shows the contract in the period; the same contract and period only repaint.
    void SetPeriodContract(int period, const std::string& code);
    // Cancels every request (the chart keeps its data) and takes away the mouse tags.
    void Suspend();
    // Starts the request chain again from the static data.
    void Resume();

    // The pane types for the indicator tabs 0 (VOL) to 12 (DMI); -1 for another tab.
    static int PaneTypeOfTab(int tab);
    // Up (fewer bars) and Down (more bars, bounded by the series) only.
    bool OnKey(UINT key) override;

    int GetIndex() const { return m_nIndex; }
    int GetIndicatorTab() const { return m_nIndexType; }
    // The type of the indicator pane below the main pane.
    int GetIndicatorPaneType() const;

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnShowWindow(BOOL bShow, UINT nStatus) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    // SSWM_CUSTOMTAB_CLICK with lParam MORE_INDICATOR_FORWARD: the page's indicator tab.
    LRESULT OnIndicatorForward(WPARAM wParam, LPARAM lParam);
    void LayoutPanes() override;
    void BuildIndicatorRequest(const tzproto::QuoteKline& bars, tzproto::IndiReq* req) override;
    DECLARE_MESSAGE_MAP()

private:
    // Takes over the indicator and the main-pane lines the current view step carries.
    void SyncWithStep();
    void SetIndicatorPane(int tab);
    void SetMainPane(int mode);
    CRect TagArea() const;

    const int m_nIndex;
    int m_nIndexType = -1;  // indicator tab applied last
    int m_nMainMode = -1;   // main-pane lines applied last: 0 MA, 1 BOLL, 2 none
};
