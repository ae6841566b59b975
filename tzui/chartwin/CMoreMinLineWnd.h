// The minute chart of one cell of the multi-period page: the minute chart's data road for the
// trading day only, its price, average, lower pane and time strip laid out 20 pixels lower, no
// menu and no double-click cross-hair. A click tells the page which cell the user works in;
// focus changes tell the cell to mark itself.
//
// Threads and ownership: as CQuoteMinLineWnd; the data source is borrowed and must outlive the
// window.
#pragma once

#include "CQuoteMinLineWnd.h"

class CMoreMinLineWnd : public CQuoteMinLineWnd {
public:
    // period: the cell's default period; index: the cell's place (0-8).
    CMoreMinLineWnd(int period, int index, int unused = 0, IMarketDataSource* source = nullptr);

    // Shows the contract's trading day; a contract already shown keeps its requests.
    void SetContract(const std::string& objId);
    // Cancels every request; the chart keeps its data and time axis.
    void Suspend();
    // Asks for the static data and information again, which starts a new minute subscription.
    void Resume();

    int GetIndex() const { return m_nIndex; }

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnShowWindow(BOOL bShow, UINT nStatus) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnKillFocus(CWnd* pNewWnd) override;

private:
    const int m_nIndex;
};
