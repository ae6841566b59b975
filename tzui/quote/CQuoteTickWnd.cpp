/*
 * Shows the ticks of one instrument in side-by-side grids, either a page at a time or as the
 * latest rows. SetStatic names the instrument and empties the rows, so it comes before SetTicks,
 * which appends rows already formatted and coloured. Both end in RedrawGrid, as do resizing and
 * the paging keys; it picks row indices for each grid and hands them to FillGrid, which lays out
 * the columns and writes the cells. Nothing is drawn until OnSize has given the grids an area, but
 * rows that arrive earlier are kept.
 */
#include "CQuoteTickWnd.h"

#include "CDataFormatter.h"
#include "CGridCtrlEx.h"
#include "ChartColors.h"
#include "InfoLayoutRegistry.h"
#include "TzCfg.h"

#include <algorithm>

namespace {

// Zero, negative values, NaN and anything from 4294967295 up count as no price.
bool ValidPrice(double p) {
    return p > 0 && p < 4294967295.0;
}

}  // namespace

// A negative count becomes 0. The rectangles and index lists get their size here, so they can be
// indexed by grid number before the grids exist.
CQuoteTickWnd::CQuoteTickWnd(int count, EmTickAlign align)
    : m_nGrids(std::max(0, count)), m_align(align), m_gridRects(m_nGrids), m_shown(m_nGrids) {
    TzCfg cfg;
    m_bkColor = cfg.GetColor("L3");
    m_rowColor1 = cfg.GetColor("bg1");
    m_rowColor2 = cfg.GetColor("bg8");
    m_textColor = cfg.GetColor("T1");
}

// Destroying the window here, while the members are still alive, lets OnDestroy take the grids
// down first.
CQuoteTickWnd::~CQuoteTickWnd() {
    if (GetSafeHwnd()) DestroyWindow();
}

// The grids start with an empty rectangle, a header row and ids from 1000; OnSize places them
// later. If one cannot be created, -1 makes the creation of the whole window fail.
int CQuoteTickWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
    UINT id = 1000;
    for (int k = 0; k < m_nGrids; ++k, ++id) {
        auto grid = std::make_unique<CGridCtrlEx>();
        if (!grid->Create(CRect(0, 0, 0, 0), this, id, WS_CHILD | WS_VISIBLE)) return -1;
        grid->SetGridLines(GVL_NONE);
        grid->SetFixedRowCount(1);
        grid->SetFixedColumnCount(3);
        grid->SetTextBkColor1(m_rowColor1);
        grid->SetTextBkColor2(m_rowColor2);
        grid->SetBkColor(m_rowColor2);  // below the last row
        grid->EnableSelection(FALSE);
        grid->SetRowResize(FALSE);
        grid->SetColumnResize(FALSE);
        grid->SetRowCount(1);
        grid->SetIndex(static_cast<int>(id));
        m_grids.push_back(std::move(grid));
    }
    return 0;
}

void CQuoteTickWnd::OnDestroy() {
    for (auto& grid : m_grids)
        if (grid->GetSafeHwnd()) grid->DestroyWindow();
    m_grids.clear();
    CWnd::OnDestroy();
}

// Gives nullptr for a number out of range, which includes every number before OnCreate and after
// OnDestroy.
CGridCtrlEx* CQuoteTickWnd::GetGrid(int k) const {
    return k >= 0 && k < static_cast<int>(m_grids.size()) ? m_grids[k].get() : nullptr;
}

// The volume column is dropped when layout 0 puts the contract under condition index 1. The answer
// depends on m_strContract, so it is asked for again at each fill.
std::vector<std::string> CQuoteTickWnd::ColumnKeys() const {
    std::vector<std::string> keys{"Time", "Price", "Volume"};
    std::shared_ptr<InfoLayout> layout = InfoLayoutRegistry::GetInstance().Find(0);
    if (layout && layout->IndexOfCondition(m_strContract) == 1) keys.pop_back();
    return keys;
}

// Writes rowCount rows including the header. Rows beyond the indices in m_shown are written with
// empty text, which wipes what an earlier page left there.
void CQuoteTickWnd::FillGrid(int k, int rowCount) {
    CGridCtrlEx* grid = GetGrid(k);
    if (!grid || !grid->GetSafeHwnd()) return;
    const std::vector<std::string> keys = ColumnKeys();
    const int columns = static_cast<int>(keys.size());
    // The grid's place is moved on later; its width is the one laid out.
    const int width = m_gridRects[static_cast<size_t>(k)].Width();
    grid->SetColumnCount(columns);
    grid->SetRowCount(rowCount);
    const LOGFONTW font = TzCfg().GetFontStyle(static_cast<EmFontStyle>(5));
    const std::vector<int>& shown = m_shown[static_cast<size_t>(k)];
    const ColumnLayout layout = LayOutColumns(grid, keys, shown, width, font);
    for (int n = 0; n < rowCount; ++n) {
        // Row 0 is the header, so grid row n takes entry n - 1 of the shown list, which in turn is
        // an index into m_rows.
        const tagGVTickRow* row =
            n >= 1 && n - 1 < static_cast<int>(shown.size()) ? &m_rows[shown[n - 1]] : nullptr;
        for (int i = 0; i < columns; ++i) {
            GV_ITEM item;
            item.row = n;
            item.col = i;
            item.mask = GVIF_TEXT | GVIF_FGCLR | GVIF_FORMAT | GVIF_FONT | GVIF_MARGIN;
            item.crFgClr = m_textColor;
            item.lfFont = font;
            item.nFormat = i == 0 ? DT_VCENTER : DT_VCENTER | DT_RIGHT;
            item.nMargin = static_cast<UINT>(layout.margins[static_cast<size_t>(i)]);
            const std::string& key = keys[static_cast<size_t>(i)];
            if (n == 0) {
                item.strText = key == "Time" ? L"时间" : key == "Price" ? L"价格" : L"手数";
            } else if (row) {
                if (key == "Time") {
                    item.strText = row->time;
                } else if (key == "Price") {
                    item.strText = row->price;
                    item.crFgClr = row->priceColor;
                } else {
                    item.strText = row->volume;
                }
            }
            grid->SetItem(&item);
        }
        grid->SetRowHeight(n, kRowHeight);
    }
    for (int i = 0; i < columns; ++i)
        grid->SetColumnWidth(i, layout.widths[static_cast<size_t>(i)]);
    grid->Refresh();
}

// Returns a width and a margin for each column. With width 210 and three columns it starts from
// widths of 70 and margins of 16, 10 and 16.
CQuoteTickWnd::ColumnLayout CQuoteTickWnd::LayOutColumns(CGridCtrlEx* grid,
                                                         const std::vector<std::string>& keys,
                                                         const std::vector<int>& shown, int width,
                                                         const LOGFONTW& font) const {
    const int columns = static_cast<int>(keys.size());
    ColumnLayout out;
    for (int i = 0; i < columns; ++i) {
        out.widths.push_back(width / columns);
        out.margins.push_back(i == 1 ? width / 21 : width / 13);
    }
    if (columns == 0) return out;
    // The widest text of each column: its header, its rows on show, a whole hh:mm:ss.
    CClientDC dc(grid);
    CFont f;
    f.CreateFontIndirect(&font);
    CFont* old = dc.SelectObject(&f);
    std::vector<int> text(static_cast<size_t>(columns), 0);
    for (int i = 0; i < columns; ++i) {
        const std::string& key = keys[static_cast<size_t>(i)];
        int& w = text[static_cast<size_t>(i)];
        w = dc.GetTextExtent(CString(key == "Time"    ? L"时间"
                                     : key == "Price" ? L"价格"
                                                      : L"手数"))
                .cx;
        // Keeps the time column wide enough for a full time even while no rows are shown.
        if (key == "Time")
            w = std::max(w, static_cast<int>(dc.GetTextExtent(CString(L"00:00:00")).cx));
        for (int r : shown) {
            const tagGVTickRow& row = m_rows[static_cast<size_t>(r)];
            const CString& cell = key == "Time"    ? row.time
                                  : key == "Price" ? row.price
                                                   : row.volume;
            w = std::max(w, static_cast<int>(dc.GetTextExtent(cell).cx));
        }
    }
    // The font must leave the device context before f is destroyed, which happens ahead of dc.
    dc.SelectObject(old);
    // Columns of equal width while every text fits with its margin; else each column gets its
    // text and margin and the rest is shared, and where even that is short the margins give way.
    bool fits = true;
    for (int i = 0; i < columns; ++i)
        fits = fits && text[static_cast<size_t>(i)] + out.margins[static_cast<size_t>(i)] + 2 <=
                           out.widths[static_cast<size_t>(i)];
    if (fits) return out;
    int need = 0;
    for (int i = 0; i < columns; ++i)
        need += text[static_cast<size_t>(i)] + out.margins[static_cast<size_t>(i)] + 2;
    const int spare = width - need;
    int deficit = spare < 0 ? -spare : 0;
    for (int i = 0; i < columns; ++i) {
        int& margin = out.margins[static_cast<size_t>(i)];
        // Spreads the deficit over the columns still to come, rounding up, and leaves a margin of
        // at least 2. With texts of 60 each in width 210, need is 228 and the deficit 18: each
        // margin loses 6, giving 10, 4 and 10, and the widths 72, 66 and 72 add up to 210.
        const int cut = std::min(margin - 2, (deficit + columns - 1 - i) / (columns - i));
        if (cut > 0) {
            margin -= cut;
            deficit -= cut;
        }
        out.widths[static_cast<size_t>(i)] =
            text[static_cast<size_t>(i)] + margin + 2 + (spare > 0 ? spare / columns : 0);
    }
    return out;
}

// The old rows belong to the previous instrument and go first. The contract, such as
// "code.exchange", must be set before the redraw because the columns depend on it.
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

// The formatter is a shared instance, so the instrument is selected again for each batch. The
// grids are redrawn once, after the last tick.
void CQuoteTickWnd::SetTicks(const std::vector<tagGVTick>& ticks) {
    CDataFormatter* fmt = CDataFormatter::GetInstance();
    fmt->SelectFmtObj(m_strContract);
    for (const auto& t : ticks) {
        tagGVTickRow row;
        row.time = CString(TzCfg::UTF8toUNICODE(fmt->Format("fmt_time", t.time)).c_str());
        row.price = CString(TzCfg::UTF8toUNICODE(fmt->Format("fmt_price", t.price)).c_str());
        row.volume = CString(TzCfg::UTF8toUNICODE(fmt->Format("fmt_volume", t.volume)).c_str());
        // The reference is the previous settlement, else the previous close, else the tick's own
        // price. Only a price above it takes the T3 colour, so an equal one, and any tick without
        // a reference, takes T2.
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

// The index lists are cleared before anything else, since SetStatic may have emptied m_rows and
// left them pointing at rows that are gone.
void CQuoteTickWnd::RedrawGrid() {
    if (m_nGrids == 0) return;
    for (auto& s : m_shown) s.clear();
    const int e = static_cast<int>(m_rows.size());
    for (int k = 0; k < m_nGrids; ++k) {
        const CRect& rc = m_gridRects[k];
        // OnSize gives all grids the same size, so one without area means none can be filled.
        if (rc.Height() < 1 || rc.Width() < 1) return;
        const int r = rc.Height() / kRowHeight;
        const int f = r - 1;
        // A grid too low for one data row shows its header only.
        if (f < 1) {
            FillGrid(k, 1);
            continue;
        }
        // f is the number of data rows in a grid and g that of a page across all grids. With f =
        // 10, three grids and 65 ticks, g is 30 and there are 3 pages.
        const int g = f * m_nGrids;
        const int pages = e / g + (e % g != 0 ? 1 : 0);
        // The page moves only when the page count changes and the latest page is being followed,
        // so a reader who paged back stays put as ticks arrive. Without rows the page becomes -1
        // and nothing is listed.
        if (pages != m_nPages) {
            m_nPages = pages;
            if (m_bFollowLatest) m_nPage = pages - 1;
        }
        if (m_nPage >= 0) {
            if (m_align == TICK_ALIGN_LATEST) {
                // Every grid gets the same last f rows; the min keeps the start at 0 when there
                // are fewer.
                for (int i = e - std::min(f, e); i < e; ++i) m_shown[k].push_back(i);
            } else if (m_align == TICK_ALIGN_PAGES) {
                // On page 2 of the example above, grid 0 starts at 60 and shows rows 60 to 64,
                // while grid 1 would start at 70 and stays empty.
                const int s = g * m_nPage + f * k;
                if (s < e)
                    for (int i = s; i < std::min(s + f, e); ++i) m_shown[k].push_back(i);
            }
        }
        FillGrid(k, r);
    }
    if (GetSafeHwnd()) Invalidate(FALSE);
}

// Enter is swallowed. The paging keys turn a whole page and are then still passed on to the base
// class.
BOOL CQuoteTickWnd::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message != WM_KEYDOWN || !m_bKeys) return CWnd::PreTranslateMessage(pMsg);
    switch (pMsg->wParam) {
        case VK_RETURN:
            return TRUE;
        case VK_UP:
        case VK_PRIOR:
            if (m_nPage > 0) {
                // Paging back stops following the latest page; reaching the last page again
                // resumes it.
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
        const int w = c.Width() / m_nGrids;
        for (int k = 0; k < m_nGrids; ++k) {
            // Each grid is shifted by one extra pixel per grid before it, which leaves a line of
            // the window's background between neighbours.
            m_gridRects[k] = CRect(c.left + k * (w + 1), c.top, c.left + k * (w + 1) + w, c.bottom);
            if (CGridCtrlEx* grid = GetGrid(k)) grid->MoveWindow(&m_gridRects[k]);
        }
    }
    // The number of rows that fit, and so the page count, depends on the new height.
    RedrawGrid();
}

// Fills the whole client area with the colour that shows in the gaps between the grids.
void CQuoteTickWnd::OnPaint() {
    CPaintDC dc(this);
    CRect c;
    GetClientRect(&c);
    dc.FillSolidRect(&c, m_bkColor);
}
