// The grid: rows and columns of cells, fixed rows (headers) and fixed columns that do not
// scroll, alternating row colours, selection, hover, grid lines, skinned scroll bars, column
// resizing and reordering by drag, and keyboard moves of the focus cell.
//
// To the parent it sends WM_NOTIFY NM_DBLCLK on a double click and GVN_SELCHANGED when the focus
// row changes (both with an NM_GRIDVIEW). The program's messages are sent by CGridCtrlEx through
// the notification hooks below.
//
// Colours: a cell's own background wins; header (fixed-row) cells take colour 1; the others the
// selection colour when selected, the hover colour when under the mouse, else colour 1 for the
// first, third... row below the header and colour 2 for the others (fixed columns alike).
#pragma once

#include "CGridDefaultCell.h"
#include "CSkinScrollBar.h"
#include "GridDefs.h"

#include <tzwin/CFont.h>
#include <tzwin/CWnd.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

class CGridCtrl : public CWnd {
    DECLARE_DYNCREATE(CGridCtrl)
public:
    CGridCtrl();
    ~CGridCtrl() override;

    using CWnd::Create;
    BOOL Create(const RECT& rect, CWnd* pParentWnd, UINT nID,
                DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP);

    // Structure.
    BOOL SetRowCount(int rows);
    BOOL SetColumnCount(int cols);
    int GetRowCount() const { return (int)m_cells.size(); }
    int GetColumnCount() const { return m_nCols; }
    BOOL SetFixedRowCount(int n);
    BOOL SetFixedColumnCount(int n);
    int GetFixedRowCount() const;
    int GetFixedColumnCount() const;
    BOOL DeleteAllItems();
    BOOL DeleteRow(int row);
    int InsertRow(const CString& heading, int before = -1);

    // Sizes.
    BOOL SetColumnWidth(int col, int width);
    int GetColumnWidth(int col) const;
    BOOL SetRowHeight(int row, int height);
    int GetRowHeight(int row) const;
    void SetDefCellHeight(int h) { m_defaultCell.SetHeight(h); }
    void SetDefCellWidth(int w) { m_defaultCell.SetWidth(w); }
    CGridDefaultCell* GetDefaultCell() { return &m_defaultCell; }

    // Cells.
    BOOL SetItem(const GV_ITEM* pItem);
    BOOL GetItem(GV_ITEM* pItem) const;
    BOOL SetItemText(int row, int col, const CString& text);
    CString GetItemText(int row, int col) const;
    BOOL SetItemState(int row, int col, UINT state);
    UINT GetItemState(int row, int col) const;
    BOOL SetItemBkColour(int row, int col, COLORREF c = GRID_CLR_DEFAULT);
    BOOL SetItemFgColour(int row, int col, COLORREF c = GRID_CLR_DEFAULT);
    BOOL SetItemFormat(int row, int col, UINT format);
    BOOL SetItemData(int row, int col, LPARAM data);
    LPARAM GetItemData(int row, int col) const;
    CGridCellBase* GetCell(int row, int col) const;
    // Replaces the cell by one of the given class (derived from CGridCellBase), keeping its data.
    BOOL SetCellType(int row, int col, CRuntimeClass* pRuntimeClass);
    BOOL IsValid(int row, int col) const;

    // Selection.
    void EnableSelection(BOOL enable = TRUE);
    BOOL IsSelectable() const { return m_bEnableSelection; }
    void SetFixedRowSelection(BOOL on) { m_bFixedRowSelection = on != FALSE; }
    void SetFixedColumnSelection(BOOL on) { m_bFixedColSelection = on != FALSE; }
    void AllowSelectRowInFixedCol(BOOL on) { m_bFixedColSelection = on != FALSE; }
    void SetSingleRowSelection(BOOL on) { m_bSingleRow = on != FALSE; }
    BOOL GetSingleRowSelection() const { return m_bSingleRow; }
    void SetSelectedRange(int minRow, int minCol, int maxRow, int maxCol,
                          BOOL bForceRepaint = FALSE, BOOL bSelectCells = TRUE);
    CCellRange GetSelectedRange() const { return m_sel; }
    bool IsCellSelected(int row, int col) const;
    void SetFocusCell(int row, int col);
    void SetFocusCell(CCellID cell) { SetFocusCell(cell.row, cell.col); }
    CCellID GetFocusCell() const { return m_focus; }

    // Interaction switches.
    void AllowReorderColumn(BOOL on = TRUE) { m_bReorder = on != FALSE; }
    // Kept for callers; rows are not resized by the mouse (every caller turns it off).
    void SetRowResize(BOOL on = TRUE) { m_bRowResize = on != FALSE; }
    void SetColumnResize(BOOL on = TRUE) { m_bColResize = on != FALSE; }

    // Look.
    void SetGridLines(int lines);
    int GetGridLines() const { return m_nGridLines; }
    void SetGridLineColor(COLORREF c);
    void SetGridLinesCustom(int mode);
    void SetTextBkColor1(COLORREF c);
    void SetTextBkColor2(COLORREF c);
    void SetSelectColor(COLORREF c);
    void EnableHover(BOOL on);
    void SetHoverColor(COLORREF c);
    void SetTextColor(COLORREF c);
    void SetBkColor(COLORREF c);
    void SetGridFont(const LOGFONTW& font);
    const LOGFONTW& GetGridFont() const { return m_font; }
    // The scroll bars' track, thumb and dragged thumb (light greys unless set).
    void SetScrollBarColours(COLORREF track, COLORREF thumb, COLORREF thumbDragged);
    // On: while the view scrolls sideways, a scrolling column that does not fit wholly is left
    // out (the scroll bar brings it in) rather than cut at the edge. Off by default.
    void SetWholeColumns(bool on);
    // Repaints everything; RedrawRow and RedrawCell only what they name (after cell changes).
    void Refresh();
    void RedrawRow(int row);
    void RedrawCell(int row, int col);

    // Geometry.
    CCellID GetCellFromPt(CPoint point) const;
    BOOL GetCellRect(int row, int col, CRect* rect) const;
    void EnsureVisible(int row, int col);
    int GetTopRow() const { return m_nTopRow; }
    int GetLeftCol() const { return m_nLeftCol; }
    CCellRange GetHoverRange() const { return m_hover; }
    // The cell of the last left press, readable until the next press.
    CCellID GetLastClickCell() const { return m_lastClick; }

protected:
    // Notification hooks, called after the grid's own handling.
    virtual void OnGridClick(CCellID cell);
    virtual void OnGridDblClick(CCellID cell);
    virtual void OnGridColumnMoved(int from, int to);
    virtual void OnGridColumnResized(int col, int width);
    virtual void OnGridKeyMoved(int row, UINT key);
    virtual void OnGridFixedRowUp(int col);

    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnMouseLeave() override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnCaptureChanged(CWnd* pWnd) override;
    LRESULT OnGetDlgCode(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

protected:
    CFont* FontFor(const LOGFONTW& font);
    COLORREF CellBackColor(int row, int col, const CGridCellBase* cell) const;
    void SendNotify(UINT code, CCellID cell);
    void MoveColumn(int from, int to);
    void SelectAt(CCellID cell);
    void UpdateScrollBars();
    CRect ViewRect() const;
    int FixedHeight() const;
    int FixedWidth() const;
    // The column whose right edge is near point in the header, or -1.
    int ResizeHit(CPoint point) const;
    std::unique_ptr<CGridCellBase> NewCell() const;

    std::vector<std::vector<std::unique_ptr<CGridCellBase>>> m_cells;
    std::vector<int> m_rowHeights;
    std::vector<int> m_colWidths;
    int m_nCols = 0;
    int m_nFixedRows = 0;
    int m_nFixedCols = 0;
    int m_nTopRow = 0;   // first row shown below the fixed rows
    int m_nLeftCol = 0;  // first column shown right of the fixed columns
    CGridDefaultCell m_defaultCell;

    bool m_bEnableSelection = true;
    bool m_bFixedRowSelection = false;
    bool m_bFixedColSelection = false;
    bool m_bSingleRow = false;
    bool m_bReorder = false;
    bool m_bRowResize = false;
    bool m_bColResize = true;
    bool m_bHover = false;
    CCellRange m_sel;
    CCellID m_focus;
    CCellID m_lastClick;
    CCellRange m_hover;

    int m_nGridLines = GVL_BOTH;
    int m_nLinesCustom = 0;
    COLORREF m_clrLine;
    COLORREF m_clrBk1, m_clrBk2, m_clrSelect, m_clrHover, m_clrText, m_clrBack;
    LOGFONTW m_font;
    std::map<std::wstring, std::unique_ptr<CFont>> m_fonts;

    CSkinScrollBar m_vBar{true};
    CSkinScrollBar m_hBar{false};
    bool m_bWholeColumns = false;

    // Mouse gestures.
    int m_resizeCol = -1;
    int m_resizeStartX = 0;
    int m_resizeStartW = 0;
    int m_dragCol = -1;
    CPoint m_dragStart;
    bool m_bDragging = false;
    bool m_bBarCapture = false;
};
