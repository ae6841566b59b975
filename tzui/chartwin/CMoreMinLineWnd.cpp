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
    CWnd* cell = GetParent();
    CWnd* page = cell ? cell->GetParent() : nullptr;
    // The minute chart's period: the page selects the tab of the chart shown.
    if (page) page->PostMessage(WM_MORE_CHILD_FOCUS, 0, m_nIndex);
    SetFocus();
    CWnd::OnLButtonDown(nFlags, point);
}

void CMoreMinLineWnd::OnSetFocus(CWnd* pOldWnd) {
    CWnd::OnSetFocus(pOldWnd);
    if (CWnd* cell = GetParent()) cell->PostMessage(WM_MORE_CELL_ACTIVE, 1, m_nIndex);
}

void CMoreMinLineWnd::OnKillFocus(CWnd* pNewWnd) {
    CWnd::OnKillFocus(pNewWnd);
    if (CWnd* cell = GetParent()) cell->PostMessage(WM_MORE_CELL_ACTIVE, 0, m_nIndex);
}
