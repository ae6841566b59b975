// TraderTable: the cells of a trade page's list as its grid shows them, and the grid they are
// shown on. Row 0 is the header when the table has one (fixedRows 1).
//
// Threads: UI thread only, like the page that owns it.
#pragma once

#include <vector>

#include <tzwin/Afx.h>

class CGridCtrl;
class CGridCtrlEx;
class CWnd;

struct TraderTable {
    std::vector<std::vector<CString>> cells;
    std::vector<std::vector<UINT>> formats;  // DT_ flags per cell, same shape as cells
    // Text colours of the cells that have their own (a cell beyond them takes textColor).
    std::vector<std::vector<COLORREF>> colours;
    std::vector<int> widths;   // per column, pixels
    std::vector<int> margins;  // per column, pixels
    int fixedRows = 1;
    int rowHeight = 30;
    COLORREF textColor = RGB(0x0A, 0x0A, 0x0A);

    const CString& At(size_t row, size_t col) const { return cells.at(row).at(col); }
    UINT FormatAt(size_t row, size_t col) const { return formats.at(row).at(col); }
    size_t Rows() const { return cells.size(); }
    // Appends a row; its cells take the format `format` unless set afterwards.
    void AddRow(std::vector<CString> row, UINT format);

    // Makes the list grid of a trade page: a visible child with an empty rectangle, white rows,
    // hover 0xFFF6F2, the given selection and grid-line colours, horizontal grid lines.
    static CGridCtrlEx* CreateGrid(CWnd* parent, UINT id, int fixedRows, COLORREF select,
                                   COLORREF gridLine);
    // Widens every column narrower than its longest text (with its margin on both sides), measured
    // in the grid's font.
    void WidenToTexts(CGridCtrl* grid);
    // Rebuilds every cell of the grid from the table and refreshes it.
    void ShowOn(CGridCtrl* grid) const;
};
