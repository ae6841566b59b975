#include "CMoreMinLineWnd.h"

#include "MorePeriodMessages.h"

CMoreMinLineWnd::CMoreMinLineWnd(int period, int index, int, IMarketDataSource* source)
    : CQuoteMinLineWnd(Variant{false, 20}, source), m_nIndex(index) {
    (void)period;  // a click names this chart's own period, 0, whatever the cell's default is
}

int CMoreMinLineWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CQuoteMinLineWnd::OnCreate(lpCreateStruct) == -1) return -1;
    // The cell tells its charts and itself from other windows by these texts.
    SetWindowText(L"CMoreMinLineWnd");
    return 0;
}

void CMoreMinLineWnd::SetContract(const std::string& objId) {
    SetObject(objId, 0);
}

void CMoreMinLineWnd::Suspend() {
    HideCross();
    CancelAll();
}

void CMoreMinLineWnd::Resume() {
    if (m_strExchange.empty()) return;
    CancelAll();  // a second resume replaces the requests of the first
    RequestStatic();
    m_bMinutesAsked = false;
}

void CMoreMinLineWnd::OnShowWindow(BOOL bShow, UINT nStatus) {
    // Hiding keeps the data: the cell or the page suspends the chart.
    CWnd::OnShowWindow(bShow, nStatus);
    if (bShow) SetFocus();
}

void CMoreMinLineWnd::OnLButtonDown(UINT nFlags, CPoint point) {
    // The minute chart's period: the page selects the tab of the chart shown.
    PostChartClicked(this, 0, m_nIndex);
    SetFocus();
    CWnd::OnLButtonDown(nFlags, point);
}

void CMoreMinLineWnd::OnSetFocus(CWnd* pOldWnd) {
    CWnd::OnSetFocus(pOldWnd);
    PostChartActive(this, true, m_nIndex);
}

void CMoreMinLineWnd::OnKillFocus(CWnd* pNewWnd) {
    CWnd::OnKillFocus(pNewWnd);
    PostChartActive(this, false, m_nIndex);
}
