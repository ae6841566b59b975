/*
 * Holds a list's cells apart from the grid control and copies them into it on demand. Rows are
 * collected with AddRow, WidenToTexts may then enlarge the stored widths, and ShowOn pushes
 * everything to the grid, so widening has to come before showing to have an effect.
 */
#include "TraderTable.h"

#include <algorithm>

#include "CGridCtrlEx.h"

#include <tzwin/CClientDC.h>
#include <tzwin/CFont.h>

void TraderTable::AddRow(std::vector<CString> row, UINT format) {
    // The size is read before the row is moved from on the next line; the other order would give a
    // format list of the wrong length.
    formats.emplace_back(row.size(), format);
    cells.push_back(std::move(row));
}

// Returns null when the window cannot be created, with the grid object already deleted; otherwise
// the caller receives the new grid.
CGridCtrlEx* TraderTable::CreateGrid(CWnd* parent, UINT id, int fixedRows, COLORREF select,
                                     COLORREF gridLine) {
    auto* grid = new CGridCtrlEx;
    if (!grid->Create(CRect(0, 0, 0, 0), parent, id, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS)) {
        delete grid;
        return nullptr;
    }
    grid->SetFixedRowCount(fixedRows);
    grid->SetIndex((int)id);
    grid->SetTextBkColor1(RGB(0xFF, 0xFF, 0xFF));
    grid->SetTextBkColor2(RGB(0xFF, 0xFF, 0xFF));
    grid->SetSelectColor(select);
    grid->SetGridLineColor(gridLine);
    grid->EnableHover(TRUE);
    // A COLORREF holds blue in the high byte, so this is RGB(0xF2, 0xF6, 0xFF), a pale blue.
    grid->SetHoverColor(0xFFF6F2);
    grid->SetGridLines(1);
    grid->SetGridLinesCustom(1);
    return grid;
}

void TraderTable::ShowOn(CGridCtrl* grid) const {
    if (!grid || !grid->GetSafeHwnd()) return;
    // The column count is the larger of the widths and the longest row. Shorter rows are filled
    // with empty cells, which also overwrites texts left from an earlier, fuller table.
    size_t cols = widths.size();
    for (const auto& row : cells) cols = std::max(cols, row.size());
    grid->SetColumnCount((int)cols);
    grid->SetRowCount((int)cells.size());
    grid->SetFixedRowCount(std::min<int>(fixedRows, (int)cells.size()));
    for (size_t r = 0; r < cells.size(); ++r) {
        for (size_t c = 0; c < cols; ++c) {
            GV_ITEM item;
            item.row = (int)r;
            item.col = (int)c;
            item.mask = GVIF_TEXT | GVIF_FGCLR | GVIF_FORMAT | GVIF_MARGIN;
            item.crFgClr = r < colours.size() && c < colours[r].size() ? colours[r][c] : textColor;
            item.strText = c < cells[r].size() ? cells[r][c] : CString();
            item.nFormat = r < formats.size() && c < formats[r].size()
                               ? formats[r][c]
                               : (UINT)(DT_VCENTER | DT_SINGLELINE);
            item.nMargin = c < margins.size() ? (UINT)margins[c] : 0;
            grid->SetItem(&item);
            if (c < widths.size()) grid->SetColumnWidth((int)c, widths[c]);
        }
        grid->SetRowHeight((int)r, rowHeight);
    }
    grid->Refresh();
}

void TraderTable::WidenToTexts(CGridCtrl* grid) {
    // A column keeps its width unless a text of it is wider: a long order or serial number would
    // lose its first digits under the next column.
    if (!grid || !grid->GetSafeHwnd()) return;
    CClientDC dc(grid);
    CFont font;
    LOGFONTW lf = grid->GetGridFont();
    font.CreateFontIndirect(&lf);
    CFont* old = dc.SelectObject(&font);
    for (size_t c = 0; c < widths.size(); ++c) {
        int need = 0;
        for (const auto& row : cells)
            if (c < row.size()) need = std::max(need, (int)dc.GetTextExtent(row[c]).cx);
        const int margin = c < margins.size() ? margins[c] : 0;
        // Six pixels are added to the margins: a text of 80 with margin 4 needs 94, so a width of
        // 90 grows and one of 100 stays.
        if (need > 0) widths[c] = std::max(widths[c], need + 2 * margin + 6);
    }
    // The font must be out of the device context before its destructor deletes it.
    dc.SelectObject(old);
}
