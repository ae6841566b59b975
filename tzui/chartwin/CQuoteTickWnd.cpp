/*
 * Turns deals into formatted rows once, on arrival, and then deals out row indices to grids
 * standing side by side. SetStatic must come before SetTicks: it clears the rows and sets the
 * contract and reference prices that later ticks are formatted and coloured with. New data, paging
 * keys and a new size all end in RedrawGrid, which works out the pages again.
 */
#include "CQuoteTickWnd.h"

#include "CDataFormatter.h"
#include "ChartColors.h"
#include "TzCfg.h"

#include <algorithm>

namespace {

// A price of zero or below, or from 4294967295 up, counts as absent. NaN fails both comparisons
// and is absent too.
bool ValidPrice(double p) {
    return p > 0 && p < 4294967295.0;
}

}  // namespace

// A negative count becomes zero grids. Both vectors are sized from m_nGrids, so that member must
// be declared before them.
CQuoteTickWnd::CQuoteTickWnd(int count, EmTickAlign align)
    : m_nGrids(std::max(0, count)), m_align(align), m_gridRects(m_nGrids), m_shown(m_nGrids) {}

void CQuoteTickWnd::SetStatic(const tagGVStatic& st) {
    m_rows.clear();
    m_strCode = st.code;
    m_strName = st.name;
    m_strExchange = st.exchange;
    m_preClose = st.preClose;
    m_preSettlement = st.preSettlement;
    m_strContract = st.code + "." + st.exchange;
    RedrawGrid();
}

void CQuoteTickWnd::SetTicks(const std::vector<tagGVTick>& ticks) {
    CDataFormatter* fmt = CDataFormatter::GetInstance();
    fmt->SelectFmtObj(m_strContract);
    for (const auto& t : ticks) {
        tagGVTickRow row;
        row.time = CString(TzCfg::UTF8toUNICODE(fmt->Format("fmt_time", t.time)).c_str());
        row.price = CString(TzCfg::UTF8toUNICODE(fmt->Format("fmt_price", t.price)).c_str());
        row.volume = CString(TzCfg::UTF8toUNICODE(fmt->Format("fmt_volume", t.volume)).c_str());
        // The reference is the previous settlement, else the previous close, else the deal's own
        // price. With no settlement and a close of 100, a deal at 101 gets T3 and one at 100 gets
        // T2; without any reference every deal gets T2.
        const double ref = ValidPrice(m_preSettlement) ? m_preSettlement
                           : ValidPrice(m_preClose)    ? m_preClose
                                                       : t.price;
        row.priceColor = t.price > ref ? GetChartColorT3() : GetChartColorT2();
        m_rows.push_back(row);
    }
    RedrawGrid();
}

void CQuoteTickWnd::SetFocus() {
    if (GetSafeHwnd()) CWnd::SetFocus();
}

void CQuoteTickWnd::RedrawGrid() {
    if (m_nGrids == 0) return;
    for (auto& s : m_shown) s.clear();
    const int e = static_cast<int>(m_rows.size());
    for (int k = 0; k < m_nGrids; ++k) {
        const CRect& rc = m_gridRects[k];
        // Before the first real size there is nothing to lay out; the index lists stay empty until
        // OnSize calls again.
        if (rc.Height() < 1 || rc.Width() < 1) return;
        const int r = rc.Height() / kRowHeight;
        const int f = r - 1;
        // A grid too low for one data row shows its header only.
        if (f < 1) continue;
        // One row per grid goes to the header. With room for 11 rows and 4 grids, f is 10 and g is
        // 40, so 85 deals make 3 pages.
        const int g = f * m_nGrids;
        const int pages = e / g + (e % g != 0 ? 1 : 0);
        if (pages != m_nPages) {
            m_nPages = pages;
            // With no rows this gives page -1, which the next test skips.
            if (m_bFollowLatest) m_nPage = pages - 1;
        }
        if (m_nPage < 0) continue;
        if (m_align == TICK_ALIGN_LATEST) {
            // Each grid gets the same newest rows in this mode; the min keeps the start from going
            // below 0.
            for (int i = e - std::min(f, e); i < e; ++i) m_shown[k].push_back(i);
        } else if (m_align == TICK_ALIGN_PAGES) {
            // On page 2 of the 85 deals, grid 0 starts at 80 and shows 5 rows; grid 1 would start
            // at 90 and stays empty.
            const int s = g * m_nPage + f * k;
            if (s < e)
                for (int i = s; i < std::min(s + f, e); ++i) m_shown[k].push_back(i);
        }
    }
    if (GetSafeHwnd()) Invalidate(FALSE);
}

BOOL CQuoteTickWnd::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message != WM_KEYDOWN || !m_bKeys) return CWnd::PreTranslateMessage(pMsg);
    switch (pMsg->wParam) {
        case VK_RETURN:
            return TRUE;
        case VK_UP:
        case VK_PRIOR:
            if (m_nPage > 0) {
                // Paging back stops the following, so new deals no longer pull the view to the
                // end; reaching the last page again resumes it.
                m_bFollowLatest = false;
                --m_nPage;
            }
            RedrawGrid();
            break;
        case VK_DOWN:
        case VK_NEXT:
            if (m_nPage < m_nPages - 1) {
                ++m_nPage;
                if (m_nPage == m_nPages - 1) m_bFollowLatest = true;
            }
            RedrawGrid();
            break;
        default:
            break;
    }
    return CWnd::PreTranslateMessage(pMsg);
}

void CQuoteTickWnd::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    CRect c;
    GetClientRect(&c);
    if (m_nGrids > 0) {
        // Grids are spaced one pixel apart: a width of 403 with 4 grids gives columns of 100
        // starting at 0, 101, 202 and 303.
        const int w = c.Width() / m_nGrids;
        for (int k = 0; k < m_nGrids; ++k)
            m_gridRects[k] = CRect(c.left + k * (w + 1), c.top, c.left + k * (w + 1) + w, c.bottom);
    }
    RedrawGrid();
}

void CQuoteTickWnd::OnPaint() {
    CPaintDC dc(this);
    CRect c;
    GetClientRect(&c);
    dc.FillSolidRect(&c, TzCfg().GetColor("L3"));
}
