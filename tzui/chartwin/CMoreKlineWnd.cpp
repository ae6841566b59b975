/*
 * A small K-line chart takes its contract and period from its cell and hands loading to CKLineWnd,
 * keeping for itself the pane layout, the mouse tags and the focus messages. Setting a contract
 * first takes over the indicator and main-pane choice of the current view step, then either
 * repaints or passes the pair to SetObject. An indicator change swaps a pane's type in place and
 * voids the cached layout, which LayoutPanes then rebuilds. Suspend and Resume stop and restart
 * the requests without dropping the chart's data, since hiding alone cancels nothing.
 */
#include "CMoreKlineWnd.h"

#include "CStepManager.h"
#include "MorePeriodMessages.h"
#include "proto/CIndicatorMsg.h"

#include "WidgetMessages.h"

BEGIN_MESSAGE_MAP(CMoreKlineWnd, CKLineWnd)
ON_MESSAGE(SSWM_CUSTOMTAB_CLICK, &CMoreKlineWnd::OnIndicatorForward)
END_MESSAGE_MAP()

CMoreKlineWnd::CMoreKlineWnd(int period, int index, bool, IMarketDataSource* source)
    : CKLineWnd(Variant{{DrawContext::Kline, DrawContext::KlineMa, DrawContext::DateAxis,
                         DrawContext::Vol},
                        kShowCount,
                        false},
                source),
      m_nIndex(index) {
    // Set in the body because an inherited member cannot stand in this class's initializer list.
    m_nPeriod = period;
}

int CMoreKlineWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CKLineWnd::OnCreate(lpCreateStruct) == -1) return -1;
    // The cell tells its charts and itself from other windows by these texts.
    SetWindowText(L"CMoreKlineWnd");
    return 0;
}

// The range test comes first, so IndicatorOfTab is never asked about a negative tab or one at or
// past kIndicatorCount.
int CMoreKlineWnd::PaneTypeOfTab(int tab) {
    return tab >= 0 && tab < chartkind::kIndicatorCount ? chartkind::IndicatorOfTab(tab) : -1;
}

int CMoreKlineWnd::GetIndicatorPaneType() const {
    for (int i = 0; i < m_panes.GetCount(); ++i)
        if (IsIndicatorPane(m_panes.GetAt(i)->nType)) return m_panes.GetAt(i)->nType;
    return -1;
}

// Both stored choices start at -1, so the first valid values of the step differ and are applied;
// later calls touch only what changed. The indicator is taken only from a step marked bIsKLineWnd,
// the main-pane lines from any step.
void CMoreKlineWnd::SyncWithStep() {
    const ContractDetailsSC sc = AfxGetStepManager()->GetCurrentStep().m_ContractDetailsSC;
    if (sc.bIsKLineWnd && sc.emKlineIndex != m_nIndexType) SetIndicatorPane(sc.emKlineIndex);
    if (sc.emKlineMaOrOther != m_nMainMode) SetMainPane(sc.emKlineMaOrOther);
}

// Changes the first indicator pane found and stops there. A tab without a pane type leaves
// everything as it was, and the tab is recorded only when a pane took it, so SyncWithStep tries
// again otherwise.
void CMoreKlineWnd::SetIndicatorPane(int tab) {
    const int type = PaneTypeOfTab(tab);
    if (type < 0) return;
    for (int i = 0; i < m_panes.GetCount(); ++i) {
        auto item = m_panes.GetAt(i);
        if (!IsIndicatorPane(item->nType)) continue;
        m_nIndexType = tab;
        item->nType = type;
        // Swapping a type changes neither the pane count nor the rectangle, so LayoutPanes would
        // return early; -1 equals no count and forces the rebuild.
        m_nLaidOutCount = -1;  // the legend strips take the new type
        return;
    }
}

void CMoreKlineWnd::SetMainPane(int mode) {
    if (mode < 0 || mode > 2) return;
    m_nMainMode = mode;
    SetMainIndicator(mode);
}

// The step is read before any return, so a new indicator choice reaches the chart even when
// contract and period stay the same. The code must have text after its last dot: "AB." has its dot
// at 2 and a size of 3, so 2 + 1 >= 3 and the call ends without a new request.
void CMoreKlineWnd::SetPeriodContract(int period, const std::string& code) {
    SyncWithStep();
    const size_t dot = code.rfind('.');
    if (dot == std::string::npos || dot + 1 >= code.size()) return;
    if (code == GetObjId() && period == m_nPeriod) {
        RequestRedraw();
        return;
    }
    SetObject(period, code);
}

void CMoreKlineWnd::Suspend() {
    CancelAll();
    auto it = m_contexts.find(DrawContext::KlineCrossTag);
    if (it != m_contexts.end()) it->second->nCrossPaneType = -1;
    m_contexts[DrawContext::KlineCross]->bUpdated = 0;
    CRect c;
    GetClientRect(&c);
    // A fresh tag layer holds no tag (a layer is never made empty: it would black out the chart).
    if (m_layers && !c.IsRectEmpty()) m_layers->GetLayer(2, c);
}

// Without an exchange there is nothing to ask for. The cancel has to come before RequestStatic, or
// it would take the new request away too; the cleared flag lets the history be asked for again.
void CMoreKlineWnd::Resume() {
    if (m_strExchange.empty()) return;
    CancelAll();  // a second resume replaces the requests of the first
    RequestStatic();
    m_bHistAsked = false;
}

// Other keys return false without reaching CKLineWnd, which keeps its further key commands out of
// the grid. Up and Down count as handled whatever the base returns.
bool CMoreKlineWnd::OnKey(UINT key) {
    if (key != VK_UP && key != VK_DOWN) return false;
    CKLineWnd::OnKey(key);
    return true;
}

void CMoreKlineWnd::OnShowWindow(BOOL bShow, UINT nStatus) {
    // Hiding keeps the data: the cell or the page suspends the chart.
    CWnd::OnShowWindow(bShow, nStatus);
    // Taking the focus runs OnSetFocus, which has the cell draw its frame as active; when several
    // charts are shown in turn, the last one keeps it.
    if (bShow) SetFocus();
}

// Calls CWnd's handler and not CKLineWnd's, so a click here only reports the chart and moves the
// focus.
void CMoreKlineWnd::OnLButtonDown(UINT nFlags, CPoint point) {
    PostChartClicked(this, m_nPeriod, m_nIndex);
    SetFocus();
    CWnd::OnLButtonDown(nFlags, point);
}

void CMoreKlineWnd::OnSetFocus(CWnd* pOldWnd) {
    CWnd::OnSetFocus(pOldWnd);
    PostChartActive(this, true, m_nIndex);
}

void CMoreKlineWnd::OnKillFocus(CWnd* pNewWnd) {
    CWnd::OnKillFocus(pNewWnd);
    PostChartActive(this, false, m_nIndex);
}

// Any other lParam is refused with -1. A tab out of range leaves the pane alone but still
// repaints.
LRESULT CMoreKlineWnd::OnIndicatorForward(WPARAM wParam, LPARAM lParam) {
    if (lParam != MORE_INDICATOR_FORWARD) return -1;
    SetIndicatorPane(static_cast<int>(wParam));
    RequestRedraw();
    return 0;
}

// The sides and bottom match the panes of LayoutPanes: a client area of 400 by 300 gives left 10,
// top 15, right 330 and bottom 290 - 25 = 265, where the lowest indicator pane ends.
CRect CMoreKlineWnd::TagArea() const {
    CRect c;
    GetClientRect(&c);
    c.bottom -= 10;
    return {c.left + 10, c.top + 15, c.right - 70, c.bottom - 25};
}

void CMoreKlineWnd::OnMouseMove(UINT nFlags, CPoint point) {
    CRect c;
    GetClientRect(&c);
    CRect area = TagArea();
    auto it = m_contexts.find(DrawContext::KlineCrossTag);
    // Fetched on every move, before the inside test, because a fresh layer drops the previous tag;
    // outside the area nothing is drawn on it and the tag disappears with the Present below.
    CDC* tags = m_layers ? m_layers->GetLayer(2, c) : nullptr;
    if (it != m_contexts.end()) {
        DrawContext& tag = *it->second;
        const bool inside = point.x >= area.left && point.x <= area.right && point.y >= area.top &&
                            point.y <= area.bottom;
        if (inside) {
            tag.nCrossPaneType = m_panes.GetTypeAt(point);
            tag.fTagX = static_cast<float>(point.x);
            tag.fTagY = static_cast<float>(point.y);
            tag.rcCrossPane = m_panes.GetRectAt(point);
            tag.bUpdated = 1;
            if (tags) DrawKlineCrossLabels(&m_contexts, &area, 0, tags, false);
        } else {
            tag.bUpdated = 0;
        }
    }
    if (m_layers) m_layers->Present(c.left, c.top, c.right, c.bottom - 10);
    CWnd::OnMouseMove(nFlags, point);
}

void CMoreKlineWnd::LayoutPanes() {
    CRect r;
    GetClientRect(&r);
    r.bottom -= 10;
    const int n = m_panes.GetCount();
    if (n < 2) return;
    if (n == m_nLaidOutCount && r == m_rcLaidOut) return;
    const int k = StackedPaneCount();
    // The height left after k legend strips of 13 pixels and the top 15 is split into k + 1 units.
    // With k = 2, top 0 and bottom 341, u is (341 - 26 - 15) / 3 = 100: the main pane runs from 15
    // to 216, and an indicator pane with c = 1 from 244 to 316, its legend from 231 to 244.
    const int u = (r.bottom - 13 * k - r.top - 15) / (k + 1);
    // Both lists start empty, since the loop appends and would otherwise keep the strips of the
    // previous layout.
    m_legends = CDrawMulti(8);
    m_areas = CDrawMulti(8);
    int c = 0;  // title and indicator panes above the current one
    for (int i = 0; i < n; ++i) {
        auto item = m_panes.GetAt(i);
        const int t = item->nType;
        if (t == DrawContext::Kline) {
            item->rc = {r.left + 10, r.top + 15, r.right - 70, r.bottom - 25 - (k - 1) * u};
        } else if (IsMainPane(t)) {
            item->rc = {r.left + 10, r.top + 15, r.right - 70, r.bottom - 25 - (k - 1) * u};
            m_legends.Add(std::make_shared<MultiItem>(
                MultiItem{{r.left + 10, r.top + 2, r.right - 70, r.top + 15}, t}));
        } else if (t == DrawContext::DateAxis) {
            item->rc = {r.left + 10, r.top + r.bottom - 25, r.right - 70, r.bottom};
        } else {
            const int top = r.bottom + (c - k) * u + 3;
            item->rc = {r.left + 10, top, r.right - 70, r.bottom - 25 - (k - 1 - c) * u};
            m_legends.Add(std::make_shared<MultiItem>(
                MultiItem{{r.left + 10, top - 13, r.right - 70, top}, t}));
            // Unlike the legend strip, this area covers legend and pane together, and only panes
            // below the main one get it.
            m_areas.Add(std::make_shared<MultiItem>(
                MultiItem{{r.left + 10, top - 13, r.right - 70, item->rc.bottom}, t}));
        }
        // Counted after the pane is placed, so c holds the panes above it and not the pane itself.
        if (!IsMainOrAxis(t)) ++c;
    }
    m_nLaidOutCount = n;
    m_rcLaidOut = r;
    m_bLayoutValid = true;
}

// The base must fill the request first: the loop rewrites the RSI entries it finds, and a request
// without any passes unchanged.
void CMoreKlineWnd::BuildIndicatorRequest(const tzproto::QuoteKline& bars, tzproto::IndiReq* req) {
    CKLineWnd::BuildIndicatorRequest(bars, req);
    // The grid's charts use the shorter first RSI line.
    for (auto& rsi : *req->mutable_rsi()) rsi.set_n1(6);
}
