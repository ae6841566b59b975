/*
 * Keeps a table of owned cells with a height per row and a width per column, and paints, scrolls,
 * selects, resizes and reorders it. Fixed rows and columns never scroll; m_nTopRow and m_nLeftCol
 * name the first scrolling ones shown, and painting, hit testing and GetCellRect skip what lies
 * between by the same rule. Structural changes end in UpdateScrollBars, which settles those two
 * indexes again. A left press enters bar or resize mode, or selects a cell and may ready a column
 * drag; moves and the release act on the mode's fields, and losing the capture clears them.
 */
#include "CGridCtrl.h"
#include "WidgetHover.h"

#include "CWidgetSkin.h"

#include <tzwin/CPaintDC.h>
#include <tzwin/Keyboard.h>

#include <algorithm>

IMPLEMENT_DYNCREATE(CGridCtrl, CWnd)

BEGIN_MESSAGE_MAP(CGridCtrl, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_SIZE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
ON_WM_MOUSEMOVE()
ON_WM_MOUSELEAVE()
ON_WM_MOUSEWHEEL()
ON_WM_KEYDOWN()
ON_WM_CAPTURECHANGED()
ON_MESSAGE(WM_GETDLGCODE, &CGridCtrl::OnGetDlgCode)
END_MESSAGE_MAP()

namespace {
// Pixels on either side of a column's right edge that still count as the edge: one at 100 is hit
// from 97 to 103.
constexpr int kResizeGrip = 3;
// A heading press that moves 4 pixels or less sideways stays a click; the drag starts at 5.
constexpr int kDragThreshold = 4;
}  // namespace

CGridCtrl::CGridCtrl()
    : m_clrLine(0xC0C0C0),
      m_clrBk1(CWidgetSkin::kWhite),
      m_clrBk2(CWidgetSkin::kWhite),
      m_clrSelect(0xF5E3D3),
      m_clrHover(0xFFF6F2),
      m_clrText(0x333333),
      m_clrBack(CWidgetSkin::kWhite),
      m_font(CWidgetSkin::StdFont()) {}

CGridCtrl::~CGridCtrl() {
    // Destroyed here, while the cells, fonts and bars still exist for handlers that run during
    // destruction.
    if (m_hWnd) DestroyWindow();
}

BOOL CGridCtrl::Create(const RECT& rect, CWnd* pParentWnd, UINT nID, DWORD dwStyle) {
    return CWnd::Create(nullptr, L"", dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

// ---- Structure ------------------------------------------------------------------------------

std::unique_ptr<CGridCellBase> CGridCtrl::NewCell() const {
    auto cell = std::make_unique<CGridCell>();
    // The look of the default cell is copied, so changing the default later does not reach cells
    // already made. CopyFrom leaves out the grid pointer, which is why it is set separately.
    cell->CopyFrom(m_defaultCell);
    cell->SetGrid(const_cast<CGridCtrl*>(this));
    return cell;
}

BOOL CGridCtrl::SetRowCount(int rows) {
    if (rows < 0) return FALSE;
    int old = GetRowCount();
    // Shrinking drops rows from the end, and the loop below then has nothing to do. Growing from 3
    // to 5 adds two empty rows, 3 and 4, which the loop fills with cells.
    m_cells.resize(rows);
    m_rowHeights.resize(rows, m_defaultCell.GetHeight());
    for (int r = old; r < rows; ++r) {
        m_cells[r].reserve(m_nCols);
        for (int c = 0; c < m_nCols; ++c) m_cells[r].push_back(NewCell());
    }
    // A focus or selection that reaches into the removed rows is dropped whole, not cut to fit.
    if (m_focus.row >= rows) m_focus = CCellID();
    if (m_sel.maxRow >= rows) m_sel = CCellRange();
    UpdateScrollBars();
    return TRUE;
}

BOOL CGridCtrl::SetColumnCount(int cols) {
    if (cols < 0) return FALSE;
    for (auto& row : m_cells) {
        int old = (int)row.size();
        // New places are null after the resize and must be filled at once, because painting and
        // selection use each cell without a test.
        row.resize(cols);
        for (int c = old; c < cols; ++c) row[c] = NewCell();
    }
    // Kept even when there are no rows, so that SetRowCount knows how many cells to give each new
    // row.
    m_nCols = cols;
    m_colWidths.resize(cols, m_defaultCell.GetWidth());
    if (m_focus.col >= cols) m_focus = CCellID();
    if (m_sel.maxCol >= cols) m_sel = CCellRange();
    UpdateScrollBars();
    return TRUE;
}

BOOL CGridCtrl::SetFixedRowCount(int n) {
    if (n < 0) return FALSE;
    m_nFixedRows = n;
    UpdateScrollBars();
    return TRUE;
}

BOOL CGridCtrl::SetFixedColumnCount(int n) {
    if (n < 0) return FALSE;
    m_nFixedCols = n;
    UpdateScrollBars();
    return TRUE;
}

int CGridCtrl::GetFixedRowCount() const {
    // The requested count is stored as given and limited only when read, so one fixed row can be
    // asked for before any row exists and takes effect once rows arrive.
    return std::min(m_nFixedRows, GetRowCount());
}

int CGridCtrl::GetFixedColumnCount() const {
    return std::min(m_nFixedCols, m_nCols);
}

BOOL CGridCtrl::DeleteAllItems() {
    m_cells.clear();
    m_rowHeights.clear();
    m_colWidths.clear();
    m_nCols = 0;
    m_focus = m_lastClick = CCellID();
    m_sel = m_hover = CCellRange();
    // The requested fixed counts are kept and apply to whatever is filled in next.
    m_nTopRow = m_nLeftCol = 0;
    UpdateScrollBars();
    return TRUE;
}

BOOL CGridCtrl::DeleteRow(int row) {
    if (row < 0 || row >= GetRowCount()) return FALSE;
    m_cells.erase(m_cells.begin() + row);
    m_rowHeights.erase(m_rowHeights.begin() + row);
    // Focus on the deleted row is lost; focus further down follows its content, so deleting row 2
    // turns focus row 5 into 4.
    if (m_focus.row == row)
        m_focus = CCellID();
    else if (m_focus.row > row)
        --m_focus.row;
    // These ranges hold row numbers that may now name other content, so they are dropped.
    m_sel = CCellRange();
    m_hover = CCellRange();
    UpdateScrollBars();
    return TRUE;
}

int CGridCtrl::InsertRow(const CString& heading, int before) {
    // Any position outside the grid, such as -1, appends. The return value is the index really
    // used.
    if (before < 0 || before > GetRowCount()) before = GetRowCount();
    std::vector<std::unique_ptr<CGridCellBase>> row;
    for (int c = 0; c < m_nCols; ++c) row.push_back(NewCell());
    if (m_nCols > 0) row[0]->SetText(heading);
    m_cells.insert(m_cells.begin() + before, std::move(row));
    m_rowHeights.insert(m_rowHeights.begin() + before, m_defaultCell.GetHeight());
    UpdateScrollBars();
    return before;
}

// ---- Sizes and cells ----------------------------------------------------------------------

BOOL CGridCtrl::SetColumnWidth(int col, int width) {
    // Zero is accepted: such a column takes no room and GetCellFromPt cannot return it.
    if (col < 0 || col >= m_nCols || width < 0) return FALSE;
    m_colWidths[col] = width;
    UpdateScrollBars();
    return TRUE;
}

int CGridCtrl::GetColumnWidth(int col) const {
    return col >= 0 && col < m_nCols ? m_colWidths[col] : 0;
}

BOOL CGridCtrl::SetRowHeight(int row, int height) {
    if (row < 0 || row >= GetRowCount() || height < 0) return FALSE;
    m_rowHeights[row] = height;
    UpdateScrollBars();
    return TRUE;
}

int CGridCtrl::GetRowHeight(int row) const {
    return row >= 0 && row < GetRowCount() ? m_rowHeights[row] : 0;
}

BOOL CGridCtrl::IsValid(int row, int col) const {
    return row >= 0 && row < GetRowCount() && col >= 0 && col < m_nCols;
}

CGridCellBase* CGridCtrl::GetCell(int row, int col) const {
    return IsValid(row, col) ? m_cells[row][col].get() : nullptr;
}

// Only the fields named in mask are read, so the others may be left unset. Neither this nor the
// text, colour, format and data setters repaint; after a batch of changes, Refresh does it once.
BOOL CGridCtrl::SetItem(const GV_ITEM* pItem) {
    if (!pItem) return FALSE;
    CGridCellBase* cell = GetCell(pItem->row, pItem->col);
    if (!cell) return FALSE;
    if (pItem->mask & GVIF_TEXT) cell->SetText(pItem->strText);
    if (pItem->mask & GVIF_STATE) cell->SetState(pItem->nState);
    if (pItem->mask & GVIF_FORMAT) cell->SetFormat(pItem->nFormat);
    if (pItem->mask & GVIF_FGCLR) cell->SetTextClr(pItem->crFgClr);
    if (pItem->mask & GVIF_BKCLR) cell->SetBackClr(pItem->crBkClr);
    if (pItem->mask & GVIF_FONT) cell->SetFont(&pItem->lfFont);
    if (pItem->mask & GVIF_MARGIN) cell->SetMargin(pItem->nMargin);
    if (pItem->mask & GVIF_PARAM) cell->SetData(pItem->lParam);
    return TRUE;
}

BOOL CGridCtrl::GetItem(GV_ITEM* pItem) const {
    if (!pItem) return FALSE;
    const CGridCellBase* cell = GetCell(pItem->row, pItem->col);
    if (!cell) return FALSE;
    if (pItem->mask & GVIF_TEXT) pItem->strText = cell->GetText();
    if (pItem->mask & GVIF_STATE) pItem->nState = cell->GetState();
    if (pItem->mask & GVIF_FORMAT) pItem->nFormat = cell->GetFormat();
    if (pItem->mask & GVIF_FGCLR) pItem->crFgClr = cell->GetTextClr();
    if (pItem->mask & GVIF_BKCLR) pItem->crBkClr = cell->GetBackClr();
    // A cell without a font of its own reports the grid's. Writing such an item back with
    // GVIF_FONT therefore ties the cell to that font, and a later SetGridFont no longer reaches
    // it.
    if (pItem->mask & GVIF_FONT) pItem->lfFont = cell->GetFont() ? *cell->GetFont() : m_font;
    if (pItem->mask & GVIF_MARGIN) pItem->nMargin = cell->GetMargin();
    if (pItem->mask & GVIF_PARAM) pItem->lParam = cell->GetData();
    return TRUE;
}

BOOL CGridCtrl::SetItemText(int row, int col, const CString& text) {
    CGridCellBase* cell = GetCell(row, col);
    if (!cell) return FALSE;
    cell->SetText(text);
    return TRUE;
}

CString CGridCtrl::GetItemText(int row, int col) const {
    const CGridCellBase* cell = GetCell(row, col);
    return cell ? cell->GetText() : CString();
}

BOOL CGridCtrl::SetItemState(int row, int col, UINT state) {
    CGridCellBase* cell = GetCell(row, col);
    if (!cell) return FALSE;
    cell->SetState(state);
    // The grid has one focus cell, held in m_focus, so the flag also has to move it there.
    if (state & GVIS_FOCUSED) m_focus = CCellID(row, col);
    if (m_hWnd) Invalidate(FALSE);
    return TRUE;
}

UINT CGridCtrl::GetItemState(int row, int col) const {
    const CGridCellBase* cell = GetCell(row, col);
    if (!cell) return 0;
    UINT s = cell->GetState();
    // The selected range and the focus live in the grid, not in the cells, so they are merged into
    // the cell's own bits for the caller.
    if (m_sel.InRange(row, col)) s |= GVIS_SELECTED;
    if (m_focus == CCellID(row, col)) s |= GVIS_FOCUSED;
    return s;
}

BOOL CGridCtrl::SetItemBkColour(int row, int col, COLORREF c) {
    CGridCellBase* cell = GetCell(row, col);
    if (!cell) return FALSE;
    cell->SetBackClr(c);
    return TRUE;
}

BOOL CGridCtrl::SetItemFgColour(int row, int col, COLORREF c) {
    CGridCellBase* cell = GetCell(row, col);
    if (!cell) return FALSE;
    cell->SetTextClr(c);
    return TRUE;
}

BOOL CGridCtrl::SetItemFormat(int row, int col, UINT format) {
    CGridCellBase* cell = GetCell(row, col);
    if (!cell) return FALSE;
    cell->SetFormat(format);
    return TRUE;
}

BOOL CGridCtrl::SetItemData(int row, int col, LPARAM data) {
    CGridCellBase* cell = GetCell(row, col);
    if (!cell) return FALSE;
    cell->SetData(data);
    return TRUE;
}

LPARAM CGridCtrl::GetItemData(int row, int col) const {
    const CGridCellBase* cell = GetCell(row, col);
    return cell ? cell->GetData() : 0;
}

BOOL CGridCtrl::SetCellType(int row, int col, CRuntimeClass* pRuntimeClass) {
    if (!IsValid(row, col) || !pRuntimeClass ||
        !pRuntimeClass->IsDerivedFrom(RUNTIME_CLASS(CGridCellBase)))
        return FALSE;
    std::unique_ptr<CObject> object(pRuntimeClass->CreateObject());
    // CreateObject may yield null, which fails this test as well. Ownership is released only after
    // the cast succeeds, so an object of the wrong type is still freed on return.
    auto* cell = dynamic_cast<CGridCellBase*>(object.get());
    if (!cell) return FALSE;
    object.release();
    std::unique_ptr<CGridCellBase> fresh(cell);
    // The new cell takes over the common fields; anything a derived type added to the old cell is
    // lost.
    fresh->CopyFrom(*m_cells[row][col]);
    fresh->SetGrid(this);
    // This destroys the old cell, so a pointer obtained earlier from GetCell for this place is
    // dead.
    m_cells[row][col] = std::move(fresh);
    return TRUE;
}

// ---- Selection ------------------------------------------------------------------------------

void CGridCtrl::EnableSelection(BOOL enable) {
    m_bEnableSelection = enable != FALSE;
    if (!m_bEnableSelection) m_sel = CCellRange();
    if (m_hWnd) Invalidate(FALSE);
}

void CGridCtrl::SetSelectedRange(int minRow, int minCol, int maxRow, int maxCol, BOOL bForceRepaint,
                                 BOOL) {
    CCellRange r{minRow, minCol, maxRow, maxCol};
    // A range that does not lie inside the grid clears the selection, so passing -1 for all four
    // deselects.
    m_sel = r.IsValid() && IsValid(maxRow, maxCol) ? r : CCellRange();
    // The selection shows at the next paint; bForceRepaint paints it now.
    if (!m_hWnd) return;
    Invalidate(FALSE);
    if (bForceRepaint) UpdateWindow();
}

// Selection has two sources: the grid's range and the flag that SetItemState leaves in a cell.
// SelectAt clears the flags before it sets a new range.
bool CGridCtrl::IsCellSelected(int row, int col) const {
    if (m_sel.InRange(row, col)) return true;
    const CGridCellBase* cell = GetCell(row, col);
    return cell && (cell->GetState() & GVIS_SELECTED);
}

void CGridCtrl::SetFocusCell(int row, int col) {
    // A position outside the grid removes the focus. The view does not scroll and the parent is
    // not told.
    m_focus = IsValid(row, col) ? CCellID(row, col) : CCellID();
    if (m_hWnd) Invalidate(FALSE);
}

// ---- Look -----------------------------------------------------------------------------------

#define TZ_GRID_COLOUR(name, member)   \
    void CGridCtrl::name(COLORREF c) { \
        member = c;                    \
        if (m_hWnd) Invalidate(FALSE); \
    }
TZ_GRID_COLOUR(SetGridLineColor, m_clrLine)
TZ_GRID_COLOUR(SetTextBkColor1, m_clrBk1)
TZ_GRID_COLOUR(SetTextBkColor2, m_clrBk2)
TZ_GRID_COLOUR(SetSelectColor, m_clrSelect)
TZ_GRID_COLOUR(SetHoverColor, m_clrHover)
TZ_GRID_COLOUR(SetTextColor, m_clrText)
TZ_GRID_COLOUR(SetBkColor, m_clrBack)
#undef TZ_GRID_COLOUR

void CGridCtrl::SetGridLines(int lines) {
    m_nGridLines = lines;
    if (m_hWnd) Invalidate(FALSE);
}

void CGridCtrl::SetGridLinesCustom(int mode) {
    m_nLinesCustom = mode;
    if (m_hWnd) Invalidate(FALSE);
}

void CGridCtrl::EnableHover(BOOL on) {
    m_bHover = on != FALSE;
    if (!m_bHover) m_hover = CCellRange();
    if (m_hWnd) Invalidate(FALSE);
}

void CGridCtrl::SetGridFont(const LOGFONTW& font) {
    m_font = font;
    if (m_hWnd) Invalidate(FALSE);
}

void CGridCtrl::Refresh() {
    UpdateScrollBars();
    if (m_hWnd) Invalidate(FALSE);
}

CFont* CGridCtrl::FontFor(const LOGFONTW& font) {
    // The structure's raw memory is the key: its 92 bytes become 46 wide characters, zeros
    // included because the length is given. Characters behind the end of the face name count too,
    // so equal-looking fonts can get separate entries.
    std::wstring key(reinterpret_cast<const wchar_t*>(&font), sizeof(LOGFONTW) / sizeof(wchar_t));
    auto& slot = m_fonts[key];
    if (!slot) {
        slot = std::make_unique<CFont>();
        slot->CreateFontIndirect(&font);
    }
    // The CFont sits on the heap, so adding more fonts does not move it and the pointer stays
    // good.
    return slot.get();
}

// ---- Geometry -------------------------------------------------------------------------------

void CGridCtrl::SetScrollBarColours(COLORREF track, COLORREF thumb, COLORREF thumbDragged) {
    m_vBar.SetColours(track, thumb, thumbDragged);
    m_hBar.SetColours(track, thumb, thumbDragged);
    if (m_hWnd) Invalidate(FALSE);
}

void CGridCtrl::SetWholeColumns(bool on) {
    m_bWholeColumns = on;
    if (m_hWnd) Invalidate(FALSE);
}

CRect CGridCtrl::ViewRect() const {
    CRect rc;
    if (m_hWnd) GetClientRect(&rc);
    // Whether a bar is needed was settled by the last UpdateScrollBars, so after a change of sizes
    // that has to run before this result is used.
    if (m_vBar.IsNeeded()) rc.right -= CSkinScrollBar::kThickness;
    if (m_hBar.IsNeeded()) rc.bottom -= CSkinScrollBar::kThickness;
    return rc;
}

int CGridCtrl::FixedHeight() const {
    int h = 0;
    for (int r = 0; r < GetFixedRowCount(); ++r) h += m_rowHeights[r];
    return h;
}

int CGridCtrl::FixedWidth() const {
    int w = 0;
    for (int c = 0; c < GetFixedColumnCount(); ++c) w += m_colWidths[c];
    return w;
}

void CGridCtrl::UpdateScrollBars() {
    if (!m_hWnd) return;
    CRect rc;
    GetClientRect(&rc);
    const int t = CSkinScrollBar::kThickness;
    int fr = GetFixedRowCount(), fc = GetFixedColumnCount();
    // Counts the whole rows or columns that fit when scrolled to the end. Sizes differ, so it
    // counts from the back: for 20, 20, 30, 40 with first 1 and room 80, 40 and 30 make 70,
    // another 20 would be too much, and the answer is 2.
    auto fitFromEnd = [](const std::vector<int>& sizes, int first, int room) {
        int n = 0, used = 0;
        for (int i = (int)sizes.size() - 1; i >= first; --i) {
            if (used + sizes[i] > room) break;
            used += sizes[i];
            ++n;
        }
        return n;
    };
    int totalH = 0, totalW = 0;
    for (int h : m_rowHeights) totalH += h;
    for (int w : m_colWidths) totalW += w;
    bool needV = totalH > rc.Height(), needH = totalW > rc.Width();
    // A bar takes room from the other direction and can make the second bar necessary: content 195
    // wide fits a client of 200 until a vertical bar thicker than 5 appears. One pass is enough,
    // because the second line adds a vertical bar only when the horizontal one is already there.
    if (needV && !needH) needH = totalW > rc.Width() - t;
    if (needH && !needV) needV = totalH > rc.Height() - t;
    int viewW = rc.Width() - (needV ? t : 0), viewH = rc.Height() - (needH ? t : 0);
    int rows = GetRowCount() - fr, cols = m_nCols - fc;
    int pageRows = fitFromEnd(m_rowHeights, fr, viewH - FixedHeight());
    int pageCols = fitFromEnd(m_colWidths, fc, viewW - FixedWidth());
    m_vBar.SetRect(CRect(rc.right - t, 0, rc.right, viewH));
    m_hBar.SetRect(CRect(0, rc.bottom - t, viewW, rc.bottom));
    // A bar that is not needed gets a total of 0. A needed one gets a page of at least 1, even
    // when the view is too small for a single row.
    m_vBar.SetMetrics(needV ? rows : 0, needV ? std::max(pageRows, 1) : rows);
    m_hBar.SetMetrics(needH ? cols : 0, needH ? std::max(pageCols, 1) : cols);
    // The bars count scrolling rows and columns only, so the fixed count is taken off on the way
    // in and added on the way back. The position read back, not the one asked for, becomes the
    // first row or column shown.
    m_vBar.SetPos(m_nTopRow - fr);
    m_hBar.SetPos(m_nLeftCol - fc);
    m_nTopRow = fr + m_vBar.GetPos();
    m_nLeftCol = fc + m_hBar.GetPos();
    Invalidate(FALSE);
}

BOOL CGridCtrl::GetCellRect(int row, int col, CRect* rect) const {
    if (!IsValid(row, col) || !rect) return FALSE;
    int fr = GetFixedRowCount(), fc = GetFixedColumnCount();
    // Without a window UpdateScrollBars does nothing, so the first shown indexes may still be
    // below the fixed counts.
    int top = m_nTopRow < fr ? fr : m_nTopRow, left = m_nLeftCol < fc ? fc : m_nLeftCol;
    if (row >= fr && row < top) return FALSE;
    if (col >= fc && col < left) return FALSE;
    // Only fixed and shown rows add to the offset: with rows of 20, one fixed row and row 5 at the
    // top, row 7 starts at 20 + 20 + 20 = 60.
    int y = 0;
    for (int r = 0; r < row; ++r)
        if (r < fr || r >= top) y += m_rowHeights[r];
    int x = 0;
    for (int c = 0; c < col; ++c)
        if (c < fc || c >= left) x += m_colWidths[c];
    *rect = CRect(x, y, x + m_colWidths[col], y + m_rowHeights[row]);
    CRect view = ViewRect();
    // The rectangle is already filled in when this answers FALSE for a cell that begins beyond the
    // view; a cell that is partly visible gives TRUE. For a scrolled-out cell, the returns above
    // leave rect untouched.
    return rect->top < view.bottom && rect->left < view.right;
}

CCellID CGridCtrl::GetCellFromPt(CPoint point) const {
    CRect view = ViewRect();
    if (!view.PtInRect(point)) return CCellID();
    int fr = GetFixedRowCount(), fc = GetFixedColumnCount();
    int row = -1, y = 0;
    for (int r = 0; r < GetRowCount(); ++r) {
        // Scrolled-out rows take no height, just as in painting.
        if (r >= fr && r < m_nTopRow) continue;
        if (point.y >= y && point.y < y + m_rowHeights[r]) {
            row = r;
            break;
        }
        y += m_rowHeights[r];
        if (y > view.bottom) break;
    }
    int col = -1, x = 0;
    // This must match the columns OnPaint draws, or a click could land on a cell that is not
    // there. The first scrolling column is exempt because it is drawn even when it does not fit.
    const bool wholeOnly = m_bWholeColumns && m_hBar.IsNeeded();
    for (int c = 0; c < m_nCols; ++c) {
        if (c >= fc && c < m_nLeftCol) continue;
        // A column left out at the edge is no cell.
        if (wholeOnly && c > m_nLeftCol && c >= fc && x + m_colWidths[c] > view.right) break;
        if (point.x >= x && point.x < x + m_colWidths[c]) {
            col = c;
            break;
        }
        x += m_colWidths[c];
        if (x > view.right) break;
    }
    if (row < 0 || col < 0) return CCellID();
    return CCellID(row, col);
}

void CGridCtrl::EnsureVisible(int row, int col) {
    if (!IsValid(row, col) || !m_hWnd) return;
    int fr = GetFixedRowCount(), fc = GetFixedColumnCount();
    CRect view = ViewRect();
    if (row >= fr) {
        if (row < m_nTopRow) m_nTopRow = row;
        // The top row moves down one at a time until the target's lower edge fits. With rows of
        // 20, a fixed height of 20, a view of 100 and top row 1, row 6 ends at 140, then 120, then
        // 100, so the top becomes 3. A row taller than the view stops the loop by becoming the top
        // row itself.
        for (;;) {
            int y = FixedHeight();
            for (int r = m_nTopRow; r <= row; ++r) y += m_rowHeights[r];
            if (y <= view.bottom || m_nTopRow >= row) break;
            ++m_nTopRow;
        }
    }
    if (col >= fc) {
        if (col < m_nLeftCol) m_nLeftCol = col;
        for (;;) {
            int x = FixedWidth();
            for (int c = m_nLeftCol; c <= col; ++c) x += m_colWidths[c];
            if (x <= view.right || m_nLeftCol >= col) break;
            ++m_nLeftCol;
        }
    }
    // Passes the new first row and column on to the bars, which would otherwise keep the old
    // positions.
    UpdateScrollBars();
}

int CGridCtrl::ResizeHit(CPoint point) const {
    // Only the fixed rows can be gripped, so a grid without any has no resizing by mouse.
    if (!m_bColResize || point.y < 0 || point.y >= FixedHeight()) return -1;
    int fc = GetFixedColumnCount(), x = 0;
    for (int c = 0; c < m_nCols; ++c) {
        if (c >= fc && c < m_nLeftCol) continue;
        x += m_colWidths[c];
        // The grip reaches into the next column, but the answer is the column whose right edge it
        // is.
        if (std::abs(point.x - x) <= kResizeGrip) return c;
        if (x > point.x + kResizeGrip) break;
    }
    return -1;
}

// ---- Painting -------------------------------------------------------------------------------

COLORREF CGridCtrl::CellBackColor(int row, int col, const CGridCellBase* cell) const {
    if (cell->GetBackClr() != GRID_CLR_DEFAULT) return cell->GetBackClr();
    int fr = GetFixedRowCount();
    if (row < fr) return m_clrBk1;
    if (m_bEnableSelection && IsCellSelected(row, col)) return m_clrSelect;
    if (m_bHover && m_hover.InRange(row, col)) return m_clrHover;
    // Counting starts below the fixed rows, so with one fixed row, row 1 gets m_clrBk1 and row 2
    // m_clrBk2.
    return ((row - fr) % 2 == 0) ? m_clrBk1 : m_clrBk2;
}

void CGridCtrl::OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    // Only what needs painting: rows and cells outside the clip box are skipped.
    CRect clip;
    int kind = dc.GetClipBox(&clip);
    if (kind == NULLREGION) return;
    // If the clip box cannot be read, everything is painted.
    if (kind == ERROR) clip = rc;
    if (!clip.IntersectRect(&clip, &rc)) return;
    // The window's backing image already buffers the frame: the grid paints into it directly,
    // which spares a full-size bitmap and two copies on every paint.
    CDC& mem = dc;
    CRect view = ViewRect();
    int fr = GetFixedRowCount(), fc = GetFixedColumnCount();
    // Every cell fills its own rectangle, so the background goes only where no cell lies: right
    // of the last column drawn and below the last row drawn.
    // The columns drawn: the fixed ones, then from the first scrolled-in one while there is room;
    // with whole columns on and the view scrolling sideways, a scrolling column is drawn only
    // when it fits (the first one always).
    const bool wholeOnly = m_bWholeColumns && m_hBar.IsNeeded();
    auto drawn = [&](int c, int x) {
        if (c < fc) return true;
        if (c < m_nLeftCol) return false;
        return !wholeOnly || c == m_nLeftCol || x + m_colWidths[c] <= view.right;
    };
    // A dry run finds where the cells end. It must follow the same rule as the drawing loop below,
    // or a strip would stay unpainted, since OnEraseBkgnd erases nothing.
    int cellsRight = 0, cellsBottom = 0;
    for (int c = 0; c < m_nCols && cellsRight < view.right; ++c) {
        if (!drawn(c, cellsRight)) {
            // Left of m_nLeftCol a column is merely scrolled out and the search goes on; from
            // there on, not drawn means no room is left, so it stops.
            if (c >= m_nLeftCol) break;
            continue;
        }
        cellsRight += m_colWidths[c];
    }
    for (int r = 0; r < GetRowCount() && cellsBottom < view.bottom; ++r)
        if (r < fr || r >= m_nTopRow) cellsBottom += m_rowHeights[r];
    if (cellsRight <= 0 || cellsBottom <= 0) {
        mem.FillSolidRect(&clip, m_clrBack);
    } else {
        CRect right(std::max<int>(clip.left, cellsRight), clip.top, clip.right, clip.bottom);
        if (!right.IsRectEmpty()) mem.FillSolidRect(&right, m_clrBack);
        // This strip ends at the last column drawn, because the one on the right already covers
        // the full height.
        CRect below(clip.left, std::max<int>(clip.top, cellsBottom),
                    std::min<int>(clip.right, cellsRight), clip.bottom);
        if (!below.IsRectEmpty()) mem.FillSolidRect(&below, m_clrBack);
    }
    CFont* gridFont = FontFor(m_font);
    CPen linePen(PS_SOLID, 1, m_clrLine);
    // Any non-zero custom mode gives horizontal lines alone, whatever m_nGridLines says, and also
    // replaces the raised frames of the fixed cells.
    bool horz = m_nLinesCustom || (m_nGridLines & GVL_HORZ);
    bool vert = !m_nLinesCustom && (m_nGridLines & GVL_VERT);
    // Inside a clip of one rectangle a row or cell that meets the clip box is visible; only a clip
    // of several rectangles (rows redrawn apart) needs asking.
    const bool oneRect = kind == SIMPLEREGION;
    auto visible = [&](const CRect& r) {
        return oneRect ? !r.IsRectEmpty() : dc.RectVisible(&r) != FALSE;
    };
    // The grid's font and the line pen stay selected across the cells, so that a cell selecting
    // the same font, and the lines after it, select what is already there; each cell still
    // selects its own font and gives back what it found.
    CFont* oldFont = mem.SelectObject(gridFont);
    CPen* oldPen = mem.SelectObject(&linePen);
    int y = 0;
    for (int r = 0; r < GetRowCount() && y < view.bottom; ++r) {
        if (r >= fr && r < m_nTopRow) continue;
        int h = m_rowHeights[r];
        CRect rowRect(clip.left, y, clip.right, y + h);
        if (y + h <= clip.top || y >= clip.bottom || !visible(rowRect)) {
            // A skipped row still has to move y on, or the rows after it would be drawn too high.
            y += h;
            continue;
        }
        int x = 0;
        for (int c = 0; c < m_nCols && x < view.right; ++c) {
            if (!drawn(c, x)) {
                if (c >= m_nLeftCol) break;
                continue;
            }
            int w = m_colWidths[c];
            CRect cellRect(x, y, x + w, y + h);
            if (x + w <= clip.left || x >= clip.right || !visible(cellRect)) {
                x += w;
                continue;
            }
            CGridCellBase* cell = m_cells[r][c].get();
            CRect cr(x, y, x + w, y + h);
            COLORREF text = cell->GetTextClr() != GRID_CLR_DEFAULT ? cell->GetTextClr() : m_clrText;
            CFont* font = cell->GetFont() ? FontFor(*cell->GetFont()) : gridFont;
            cell->Draw(&mem, r, c, cr, CellBackColor(r, c, cell), text, font);
            bool fixed = r < fr || c < fc;
            if (fixed && !m_nLinesCustom && m_nGridLines != GVL_NONE) {
                mem.Draw3dRect(&cr, CWidgetSkin::kWhite, 0xA0A0A0);
            } else {
                CPen* old = mem.SelectObject(&linePen);
                if (horz) {
                    // The line lies on the cell's own last pixel row; one pixel lower, the next
                    // row's background would cover it.
                    mem.MoveTo(cr.left, cr.bottom - 1);
                    mem.LineTo(cr.right, cr.bottom - 1);
                }
                if (vert) {
                    mem.MoveTo(cr.right - 1, cr.top);
                    mem.LineTo(cr.right - 1, cr.bottom);
                }
                mem.SelectObject(old);
            }
            x += w;
        }
        y += h;
    }
    // linePen is local, and a pen still selected into a device context cannot be deleted, so the
    // old one goes back first.
    mem.SelectObject(oldPen);
    mem.SelectObject(oldFont);
    // The column being dragged is marked at its drop place.
    if (m_bDragging && m_dragCol >= 0) {
        CPoint cursor;
        GetCursorPos(&cursor);
        ScreenToClient(&cursor);
        CRect mark(cursor.x - 1, 0, cursor.x + 1, FixedHeight());
        mem.FillSolidRect(&mark, CWidgetSkin::kAccent);
    }
    // The bars come last because partly visible cells can reach into their area.
    m_vBar.Paint(&mem);
    m_hBar.Paint(&mem);
}

BOOL CGridCtrl::OnEraseBkgnd(CDC*) {
    // TRUE reports the erasing as done. OnPaint fills the room beside and below the cells, so
    // clearing it first would only flicker.
    return TRUE;
}

void CGridCtrl::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    UpdateScrollBars();
}

void CGridCtrl::RedrawRow(int row) {
    if (!m_hWnd || row < 0 || row >= GetRowCount()) return;
    CRect first, rc;
    GetClientRect(&rc);
    // The first columns may be scrolled out and have no rectangle, so the search takes the first
    // cell that has one; only its top and bottom are used.
    for (int c = 0; c < m_nCols; ++c)
        if (GetCellRect(row, c, &first)) {
            InvalidateRect(CRect(0, first.top, rc.right, first.bottom), FALSE);
            return;
        }
}

void CGridCtrl::RedrawCell(int row, int col) {
    CRect r;
    if (m_hWnd && GetCellRect(row, col, &r)) InvalidateRect(&r, FALSE);
}

// ---- Mouse ----------------------------------------------------------------------------------

void CGridCtrl::SendNotify(UINT code, CCellID cell) {
    CWnd* parent = GetParent();
    if (!parent) return;
    NM_GRIDVIEW nm{};
    nm.hdr.hwndFrom = m_hWnd;
    nm.hdr.idFrom = (UINT_PTR)GetDlgCtrlID();
    nm.hdr.code = code;
    nm.iRow = cell.row;
    nm.iColumn = cell.col;
    // The structure is on the stack, so it must be sent, not posted. The parent's handler runs
    // before this returns and may destroy the grid, so a caller that goes on has to test its
    // window handle.
    parent->SendMessage(WM_NOTIFY, (WPARAM)GetDlgCtrlID(), (LPARAM)&nm);
}

void CGridCtrl::SelectAt(CCellID cell) {
    int fr = GetFixedRowCount(), fc = GetFixedColumnCount();
    int rows = GetRowCount();
    // Flags left in the cells by SetItemState go first, even with selection disabled; otherwise
    // those cells would stay marked beside the new range.
    for (auto& row : m_cells)
        for (auto& c : row) c->SetState(c->GetState() & ~GVIS_SELECTED);
    if (!m_bEnableSelection) return;
    if (cell.row < fr) {
        // A heading press selects the column below it: with one fixed row and 10 rows, column 2
        // gives rows 1 to 9. When that is not enabled, the current range stays.
        if (m_bFixedRowSelection && rows > fr) m_sel = CCellRange{fr, cell.col, rows - 1, cell.col};
        return;
    }
    if (m_bSingleRow || (cell.col < fc && m_bFixedColSelection))
        m_sel = CCellRange{cell.row, 0, cell.row, m_nCols - 1};
    else
        m_sel = CCellRange{cell.row, cell.col, cell.row, cell.col};
}

void CGridCtrl::OnLButtonDown(UINT, CPoint point) {
    HWND h = m_hWnd;
    if (GetFocus() != this) SetFocus();
    // The bars are asked first because cells can reach under them.
    if (m_vBar.OnLButtonDown(point) || m_hBar.OnLButtonDown(point)) {
        m_bBarCapture = true;
        SetCapture();
        // The press alone may already have moved a bar, so both positions are taken over at once.
        m_nTopRow = GetFixedRowCount() + m_vBar.GetPos();
        m_nLeftCol = GetFixedColumnCount() + m_hBar.GetPos();
        Invalidate(FALSE);
        return;
    }
    // The grip overlaps the cells on both sides, so it has to be tested before the cell.
    int resize = ResizeHit(point);
    if (resize >= 0) {
        m_resizeCol = resize;
        m_resizeStartX = point.x;
        m_resizeStartW = m_colWidths[resize];
        SetCapture();
        return;
    }
    CCellID cell = GetCellFromPt(point);
    m_lastClick = cell;
    if (cell.IsValid()) {
        int oldRow = m_focus.row;
        SelectAt(cell);
        // A heading takes no focus, so pressing one does not count as a change of row below.
        if (cell.row >= GetFixedRowCount()) m_focus = cell;
        CRect cr;
        GetCellRect(cell.row, cell.col, &cr);
        // The cell gets the point relative to its corner: a press at 130, 45 in a cell at 100, 40
        // arrives as 30, 5.
        m_cells[cell.row][cell.col]->OnClick(CPoint(point.x - cr.left, point.y - cr.top));
        Invalidate(FALSE);
        if (cell.row < GetFixedRowCount() && m_bReorder && cell.col >= GetFixedColumnCount()) {
            // The drag is only readied here. OnMouseMove turns it into a real one past the
            // threshold, so a plain heading click stays possible.
            m_dragCol = cell.col;
            m_dragStart = point;
            m_bDragging = false;
            SetCapture();
        }
        if (m_focus.row != oldRow) {
            SendNotify(GVN_SELCHANGED, m_focus);
            // The parent may have destroyed the grid in its handler; no member may be touched
            // after that.
            if (!IsWindow(h)) return;
        }
    }
    // Also called with an invalid cell when the press hit empty space.
    OnGridClick(cell);
}

void CGridCtrl::OnLButtonUp(UINT, CPoint point) {
    HWND h = m_hWnd;
    bool hadCapture = GetCapture() == this;
    if (m_bBarCapture) {
        m_bBarCapture = false;
        m_vBar.OnLButtonUp();
        m_hBar.OnLButtonUp();
        if (hadCapture) ReleaseCapture();
        Invalidate(FALSE);
        return;
    }
    if (m_resizeCol >= 0) {
        // Everything needed is read before ReleaseCapture, because releasing runs
        // OnCaptureChanged, which clears the mode fields.
        int col = m_resizeCol, width = m_colWidths[col];
        bool changed = width != m_resizeStartW;
        m_resizeCol = -1;
        if (hadCapture) ReleaseCapture();
        // During the drag only the width changed; the bars catch up here, once.
        UpdateScrollBars();
        if (changed) OnGridColumnResized(col, width);
        return;
    }
    // Copied for the same reason: OnCaptureChanged would wipe both before they are used.
    int dragCol = m_dragCol;
    bool dragged = m_bDragging;
    m_dragCol = -1;
    m_bDragging = false;
    if (hadCapture) ReleaseCapture();
    if (!IsWindow(h)) return;
    if (dragCol >= 0 && dragged) {
        // The column under the pointer (or the last one beyond the end) is the new place.
        int fc = GetFixedColumnCount(), target = -1, x = 0;
        for (int c = 0; c < m_nCols; ++c) {
            if (c >= fc && c < m_nLeftCol) continue;
            // There is no lower bound, so a pointer left of the grid picks the first column shown.
            if (point.x < x + m_colWidths[c]) {
                target = c;
                break;
            }
            x += m_colWidths[c];
        }
        if (target < 0) target = m_nCols - 1;
        Invalidate(FALSE);
        // Dropping on a fixed column or on the column's own place changes nothing. The hook runs
        // after the move, so it sees the new order.
        if (target >= fc && target != dragCol) {
            MoveColumn(dragCol, target);
            OnGridColumnMoved(dragCol, target);
        }
        return;
    }
    // Reached only without a bar, resize or column drag, so those never count as a heading click.
    CCellID cell = GetCellFromPt(point);
    if (cell.IsValid() && cell.row < GetFixedRowCount()) OnGridFixedRowUp(cell.col);
}

void CGridCtrl::OnLButtonDblClk(UINT, CPoint point) {
    HWND h = m_hWnd;
    if (ResizeHit(point) >= 0) return;
    CCellID cell = GetCellFromPt(point);
    // The hook runs before the parent is told, and either may destroy the grid. Both also hear of
    // a double click on empty space, with an invalid cell.
    OnGridDblClick(cell);
    if (!IsWindow(h)) return;
    SendNotify(NM_DBLCLK, cell);
}

void CGridCtrl::OnMouseMove(UINT, CPoint point) {
    if (m_bBarCapture) {
        bool moved = m_vBar.OnMouseMove(point);
        // The call stands before the || so that it runs even when the vertical bar has moved.
        moved = m_hBar.OnMouseMove(point) || moved;
        if (moved) {
            m_nTopRow = GetFixedRowCount() + m_vBar.GetPos();
            m_nLeftCol = GetFixedColumnCount() + m_hBar.GetPos();
            Invalidate(FALSE);
        }
        return;
    }
    if (m_resizeCol >= 0) {
        // Measured from the press, not from the last move, so nothing adds up: a width of 80
        // gripped at 100 becomes 110 at 130, and at 10 it would be -10 and is held at 5.
        int w = m_resizeStartW + point.x - m_resizeStartX;
        m_colWidths[m_resizeCol] = w < 5 ? 5 : w;
        Invalidate(FALSE);
        return;
    }
    if (m_dragCol >= 0) {
        // Once past the threshold the drag stays on, even if the pointer comes back to its start.
        if (!m_bDragging && std::abs(point.x - m_dragStart.x) > kDragThreshold) m_bDragging = true;
        if (m_bDragging) Invalidate(FALSE);
        return;
    }
    if (!m_bHover) return;
    CCellID cell = GetCellFromPt(point);
    CCellRange range;
    if (cell.IsValid() && cell.row >= GetFixedRowCount()) {
        // Where a click can select a whole row, the hover covers the whole row too.
        bool rows = m_bSingleRow || m_bFixedColSelection;
        range = rows ? CCellRange{cell.row, 0, cell.row, m_nCols - 1}
                     : CCellRange{cell.row, cell.col, cell.row, cell.col};
    }
    // Moving within the same cell or row repaints nothing.
    if (range == m_hover) return;
    // The leave notice is requested only when a hover begins; later changes from cell to cell rely
    // on that request.
    if (!m_hover.IsValid()) tzwidgets::TrackMouseLeave(*this);
    m_hover = range;
    Invalidate(FALSE);
}

void CGridCtrl::OnMouseLeave() {
    if (!m_hover.IsValid()) return;
    m_hover = CCellRange();
    Invalidate(FALSE);
}

void CGridCtrl::OnCaptureChanged(CWnd* pWnd) {
    // Taking the capture again for the grid itself must not end a mode. Any other change ends it:
    // a column drag is dropped without moving anything, while a width already changed stays.
    if (pWnd == this) return;
    m_resizeCol = -1;
    m_dragCol = -1;
    m_bDragging = false;
    m_bBarCapture = false;
}

BOOL CGridCtrl::OnMouseWheel(UINT, short zDelta, CPoint) {
    // Three rows a notch (120).
    int notches = zDelta / 120 != 0 ? zDelta / 120 : (zDelta > 0 ? 1 : -1);
    // A positive delta means towards the top, hence the minus: 240 is two notches and gives -6
    // rows. A small delta such as 40 counts as a full notch, so it moves three rows as well.
    int step = -3 * notches;
    if (m_vBar.SetPos(m_vBar.GetPos() + step)) {
        m_nTopRow = GetFixedRowCount() + m_vBar.GetPos();
        Invalidate(FALSE);
    }
    return TRUE;
}

void CGridCtrl::MoveColumn(int from, int to) {
    if (from == to || from < 0 || to < 0 || from >= m_nCols || to >= m_nCols) return;
    for (auto& row : m_cells) {
        auto cell = std::move(row[from]);
        // The erase shifts later columns left, so inserting at to puts the column at exactly that
        // final index in either direction: moving A in ABCD from 0 to 2 gives BCD, then BCAD.
        row.erase(row.begin() + from);
        row.insert(row.begin() + to, std::move(cell));
    }
    int w = m_colWidths[from];
    m_colWidths.erase(m_colWidths.begin() + from);
    m_colWidths.insert(m_colWidths.begin() + to, w);
    m_sel = CCellRange();
    if (m_focus.col == from) m_focus.col = to;
    UpdateScrollBars();
}

// ---- Keyboard -------------------------------------------------------------------------------

LRESULT CGridCtrl::OnGetDlgCode(WPARAM, LPARAM) {
    // OnKeyDown moves between cells with Tab and the arrows, so a dialog must not take them; Enter
    // and Escape are left to it.
    return DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTTAB;
}

void CGridCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    int fr = GetFixedRowCount(), fc = GetFixedColumnCount();
    int rows = GetRowCount();
    // Without a scrolling row or a column there is nowhere to move, and the limits used below
    // would be reversed.
    if (rows <= fr || m_nCols == 0) {
        CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    // If all columns are fixed, column 0 serves as the first one, which keeps the range valid.
    int minCol = fc < m_nCols ? fc : 0;
    // Without a focus the row starts one above the first scrolling row, so Down lands exactly on
    // that one.
    int r = m_focus.IsValid() ? m_focus.row : fr - 1;
    int c = m_focus.IsValid() ? m_focus.col : minCol;
    CRect view = ViewRect();
    // An estimate from the default height: a view of 200 less 20 fixed, with rows of 20, gives 9.
    // The inner limit prevents a division by zero, the outer one makes sure the key moves.
    int page =
        std::max(1, (view.Height() - FixedHeight()) / std::max(1, m_defaultCell.GetHeight()));
    switch (nChar) {
        case VK_DOWN:
            ++r;
            break;
        case VK_UP:
            --r;
            break;
        case VK_LEFT:
            --c;
            break;
        case VK_RIGHT:
            ++c;
            break;
        case VK_NEXT:
            r += page;
            break;
        case VK_PRIOR:
            r -= page;
            break;
        case VK_HOME:
            r = fr;
            break;
        case VK_END:
            r = rows - 1;
            break;
        case VK_TAB:
            // A negative key state means Shift is down. Tab past the last column goes on at the
            // first column of the next row, and Shift+Tab does the reverse.
            if (GetKeyState(VK_SHIFT) < 0) {
                if (--c < minCol) {
                    c = m_nCols - 1;
                    --r;
                }
            } else if (++c >= m_nCols) {
                c = minCol;
                ++r;
            }
            break;
        default:
            CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
            return;
    }
    // Steps beyond an edge stop there. Tab in the last cell of the last row therefore ends in the
    // first scrolling column of that same row.
    r = std::clamp(r, fr, rows - 1);
    c = std::clamp(c, minCol, m_nCols - 1);
    CCellID next(r, c);
    // A key that changes nothing sends no message and calls no hook.
    if (next == m_focus) return;
    int oldRow = m_focus.row;
    HWND h = m_hWnd;
    // Focus, selection and view are all settled before the parent hears of it, so its handler
    // reads the new state.
    m_focus = next;
    SelectAt(next);
    EnsureVisible(r, c);
    Invalidate(FALSE);
    if (r != oldRow) {
        SendNotify(GVN_SELCHANGED, next);
        if (!IsWindow(h)) return;
    }
    // Also runs for moves within a row, for which the parent gets no message.
    OnGridKeyMoved(r, nChar);
}

// ---- Hooks ----------------------------------------------------------------------------------

void CGridCtrl::OnGridClick(CCellID) {}
// Runs before the parent's NM_DBLCLK; an override must expect an invalid cell.
void CGridCtrl::OnGridDblClick(CCellID) {}
// Called once the cells and widths have changed places: old index first, then the new one.
void CGridCtrl::OnGridColumnMoved(int, int) {}
// Called once at the release, and only if the width differs from the one at the press.
void CGridCtrl::OnGridColumnResized(int, int) {}
// Gets the new row and the key; m_focus holds the column as well.
void CGridCtrl::OnGridKeyMoved(int, UINT) {}
// Called on a release over a fixed row, wherever the press began.
void CGridCtrl::OnGridFixedRowUp(int) {}
