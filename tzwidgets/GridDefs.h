// Records and constants of the grid (CGridCtrl and its cells).
//
// Not provided, as nothing uses them: in-place cell editing, title tips, drag and drop between
// windows (column reordering is an internal drag) and virtual sub-rows.
#pragma once

#include <tzwin/Messages.h>

// GV_ITEM mask bits.
constexpr UINT GVIF_TEXT = 0x0001;
constexpr UINT GVIF_STATE = 0x0002;
constexpr UINT GVIF_BKCLR = 0x0004;
constexpr UINT GVIF_FONT = 0x0008;
constexpr UINT GVIF_PARAM = 0x0010;
constexpr UINT GVIF_FGCLR = 0x0020;
constexpr UINT GVIF_FORMAT = 0x0040;
constexpr UINT GVIF_MARGIN = 0x0100;

// Cell states.
constexpr UINT GVIS_FOCUSED = 0x0001;
constexpr UINT GVIS_SELECTED = 0x0002;
constexpr UINT GVIS_READONLY = 0x0004;

// SetGridLines.
constexpr int GVL_NONE = 0;
constexpr int GVL_HORZ = 1;
constexpr int GVL_VERT = 2;
constexpr int GVL_BOTH = 3;

// WM_NOTIFY codes to the parent, with an NM_GRIDVIEW (NM_DBLCLK is the common one).
constexpr UINT GVN_SELCHANGED = (UINT)-101;

// "No colour set": the grid's colour applies.
constexpr COLORREF GRID_CLR_DEFAULT = 0xFFFFFFFF;

struct GV_ITEM {
    int row = 0;
    int col = 0;
    UINT mask = 0;
    UINT nState = 0;
    UINT nFormat = 0;
    int iImage = -1;
    COLORREF crBkClr = GRID_CLR_DEFAULT;
    COLORREF crFgClr = GRID_CLR_DEFAULT;
    LPARAM lParam = 0;
    LOGFONTW lfFont{};
    UINT nMargin = 0;
    CString strText;
};

struct NM_GRIDVIEW {
    NMHDR hdr;
    int iRow;
    int iColumn;
};

struct CCellID {
    int row = -1;
    int col = -1;
    CCellID() = default;
    CCellID(int r, int c) : row(r), col(c) {}
    bool IsValid() const { return row >= 0 && col >= 0; }
    bool operator==(const CCellID& o) const { return row == o.row && col == o.col; }
    bool operator!=(const CCellID& o) const { return !(*this == o); }
};

struct CCellRange {
    int minRow = -1, minCol = -1, maxRow = -1, maxCol = -1;
    bool IsValid() const {
        return minRow >= 0 && minCol >= 0 && maxRow >= minRow && maxCol >= minCol;
    }
    bool InRange(int r, int c) const {
        return IsValid() && r >= minRow && r <= maxRow && c >= minCol && c <= maxCol;
    }
    bool operator==(const CCellRange& o) const {
        return minRow == o.minRow && minCol == o.minCol && maxRow == o.maxRow && maxCol == o.maxCol;
    }
    bool operator!=(const CCellRange& o) const { return !(*this == o); }
};
