/*
 * Switches between two child charts that fill the same rectangle, and keeps requests running only
 * for the one in view. ShowPeriod picks the chart, and the charts' own visible style then serves
 * as the record of that choice for later resumes. Focus messages from the charts come back to
 * OnCellActive, which sets the flag that OnPaint turns into the frame colour. Indicator choices
 * travel the other way, from the page through the cell to the K-line chart.
 */
#include "CMorePreiodMainWnd.h"

#include "ChartColors.h"
#include "MorePeriodMessages.h"
#include "TzCfg.h"

#include "WidgetMessages.h"

BEGIN_MESSAGE_MAP(CMorePreiodMainWnd, CWnd)
ON_MESSAGE(SSWM_CUSTOMTAB_CLICK, &CMorePreiodMainWnd::OnIndicatorForward)
ON_MESSAGE(WM_MORE_CELL_ACTIVE, &CMorePreiodMainWnd::OnCellActive)
END_MESSAGE_MAP()

CMorePreiodMainWnd::CMorePreiodMainWnd(const std::string& code, int period, int index, bool active,
                                       IMarketDataSource* source)
    : m_source(source),
      m_strContractCode(code),
      m_nPeriod(period),
      m_nIndex(index),
      m_bActive(active) {}

CMorePreiodMainWnd::~CMorePreiodMainWnd() = default;

// Both charts start hidden and with an empty rectangle: OnSize gives them their size and
// ShowPeriod makes one visible. A failed chart returns -1, which makes the creation of the cell
// fail as well.
int CMorePreiodMainWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
    SetWindowText(L"CMorePreiodMainWnd");
    m_pKlineWnd = std::make_unique<CMoreKlineWnd>(m_nPeriod, m_nIndex, m_bActive, m_source);
    if (!m_pKlineWnd->Create(nullptr, L"", WS_CHILD | WS_CLIPCHILDREN, CRect(), this, m_nCtrlId++))
        return -1;
    m_pMinLineWnd = std::make_unique<CMoreMinLineWnd>(m_nPeriod, m_nIndex, 0, m_source);
    if (!m_pMinLineWnd->Create(nullptr, L"", WS_CHILD | WS_CLIPCHILDREN, CRect(), this,
                               m_nCtrlId++))
        return -1;
    return 0;
}

void CMorePreiodMainWnd::OnDestroy() {
    // The charts cancel their requests as they go.
    if (m_pKlineWnd && m_pKlineWnd->GetSafeHwnd()) m_pKlineWnd->DestroyWindow();
    // The handle test passes over a chart object whose window was never created.
    if (m_pMinLineWnd && m_pMinLineWnd->GetSafeHwnd()) m_pMinLineWnd->DestroyWindow();
    CWnd::OnDestroy();
}

// The outgoing chart is suspended explicitly because hiding it cancels nothing. The incoming one
// gets its contract before it is shown, and showing it also gives it the focus. Period 0 leads to
// the minute chart, period 1 or more to the K-line chart.
void CMorePreiodMainWnd::ShowPeriod(std::string code, int period) {
    if (!m_pKlineWnd || !m_pMinLineWnd) return;
    if (period < 1) {
        m_pKlineWnd->ShowWindow(SW_HIDE);
        m_pKlineWnd->Suspend();
        m_pMinLineWnd->SetContract(code);
        m_pMinLineWnd->ShowWindow(SW_SHOW);
    } else {
        m_pMinLineWnd->ShowWindow(SW_HIDE);
        m_pMinLineWnd->Suspend();
        m_pKlineWnd->SetPeriodContract(period, code);
        m_pKlineWnd->ShowWindow(SW_SHOW);
    }
}

// Reads the chart's own style bit, not its visibility on screen, which would also depend on the
// parents. ResumeShown relies on this: WM_SHOWWINDOW arrives before the cell itself is visible,
// and the chosen chart must be recognised already.
bool CMorePreiodMainWnd::KlineShown() const {
    return m_pKlineWnd && m_pKlineWnd->GetSafeHwnd() && (m_pKlineWnd->GetStyle() & WS_VISIBLE);
}

// Also 0 before the first ShowPeriod, when neither chart is visible.
int CMorePreiodMainWnd::GetShownPeriod() const {
    return KlineShown() ? m_pKlineWnd->GetPeriod() : 0;
}

void CMorePreiodMainWnd::ResumeShown() {
    if (KlineShown())
        m_pKlineWnd->Resume();
    else if (m_pMinLineWnd && m_pMinLineWnd->GetSafeHwnd() &&
             (m_pMinLineWnd->GetStyle() & WS_VISIBLE))
        m_pMinLineWnd->Resume();
}

void CMorePreiodMainWnd::SuspendAll() {
    if (m_pMinLineWnd) m_pMinLineWnd->Suspend();
    if (m_pKlineWnd) m_pKlineWnd->Suspend();
}

// Both charts are sized, the hidden one too, so a later switch needs no new layout. The deflation
// leaves room for the frame: a cell of 200 by 100 gives charts of 198 by 98 at (1, 1).
void CMorePreiodMainWnd::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    CRect c;
    GetClientRect(&c);
    c.DeflateRect(1, 1);
    // A cell taken out of the grid is moved to an empty rectangle; its charts keep their size.
    if (c.Width() <= 0 || c.Height() <= 0) return;
    if (m_pKlineWnd && m_pKlineWnd->GetSafeHwnd()) {
        m_pKlineWnd->MoveWindow(&c, TRUE);
        m_rcKline = c;
    }
    if (m_pMinLineWnd && m_pMinLineWnd->GetSafeHwnd()) {
        m_pMinLineWnd->MoveWindow(&c, TRUE);
        m_rcMinLine = c;
    }
}

void CMorePreiodMainWnd::OnPaint() {
    CPaintDC dc(this);
    TzCfg cfg;
    CRect c;
    GetClientRect(&c);
    // The full area gets the frame colour and the inner area is painted over it, which leaves a
    // ring one pixel wide.
    dc.FillSolidRect(&c, m_bActive ? cfg.GetColor("borderClr") : cfg.GetColor("L1"));
    c.DeflateRect(1, 1);
    dc.FillSolidRect(&c, GetChartColorBg8());
}

// OnPaint fills the whole client area, so erasing first would only add flicker.
BOOL CMorePreiodMainWnd::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void CMorePreiodMainWnd::OnShowWindow(BOOL bShow, UINT nStatus) {
    CWnd::OnShowWindow(bShow, nStatus);
    if (bShow) {
        // A cell shown again (more cells in the grid) asks for the data of its chart anew.
        ResumeShown();
        SetFocus();
        return;
    }
    // Needed here because the charts get no hide message of their own when their cell is hidden,
    // and they would go on receiving data.
    SuspendAll();
}

// Posted to the K-line chart even while the minute chart is in view, so the indicator is already
// right when the cell changes back.
LRESULT CMorePreiodMainWnd::OnIndicatorForward(WPARAM wParam, LPARAM lParam) {
    if (lParam != MORE_INDICATOR_FORWARD) return -1;
    if (m_pKlineWnd && m_pKlineWnd->GetSafeHwnd())
        m_pKlineWnd->PostMessage(SSWM_CUSTOMTAB_CLICK, wParam, MORE_INDICATOR_FORWARD);
    return 0;
}

// The focus is looked up when the message is handled. If no window of this thread has it, the text
// test is skipped and the flag follows wParam, so the frame can go out when the user leaves the
// program.
LRESULT CMorePreiodMainWnd::OnCellActive(WPARAM wParam, LPARAM) {
    // Focus that went to another window of the terminal leaves the frame where it was.
    if (CWnd* focus = CWnd::GetFocus()) {
        CString text;
        focus->GetWindowText(text);
        if (text != L"CMoreKlineWnd" && text != L"CMoreMinLineWnd" && text != L"CMorePreiodMainWnd")
            return -1;
    }
    m_bActive = wParam != 0;
    Invalidate(TRUE);
    return 0;
}

// Only the key-down message is swallowed; the matching key-up and all other keys go on to CWnd.
BOOL CMorePreiodMainWnd::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_F5))
        return TRUE;
    return CWnd::PreTranslateMessage(pMsg);
}
