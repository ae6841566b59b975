/*
 * Runs the cycle the same-day views share: send the request, take the reply, rebuild the whole
 * table. Derived classes supply the titles, request, parsing and cells; FillGrid asks for them
 * again at creation, after a resize and after a reply, so Records and Cells must also work before
 * an answer has come.
 */
#include "CDayInquiry.h"

#include <tzwin/CClientDC.h>

#include <algorithm>

#include "CGridCtrlEx.h"
#include "TradeSkin.h"
#include "TzCfg.h"

BEGIN_MESSAGE_MAP(CDayInquiry, CTraderPage)
ON_MESSAGE(WM_DAYINQUIRY_REPLY, &CDayInquiry::OnQueryReply)
END_MESSAGE_MAP()

int CDayInquiry::OnCreate(LPCREATESTRUCT cs) {
    if (CTraderPage::OnCreate(cs) == -1) return -1;
    m_grid = TraderTable::CreateGrid(this, 1000, 1, TzCfg().GetColor("bg3"),
                                     TradeSkin::Color("TradeSystem", "GridLineColor"));
    // Shows the titles while the answer is still on its way.
    FillGrid();
    RefreshView();
    return 0;
}

void CDayInquiry::OnDestroy() {
    if (m_grid) {
        if (m_grid->GetSafeHwnd()) m_grid->DestroyWindow();
        delete m_grid;
        m_grid = nullptr;
    }
    CTraderPage::OnDestroy();
}

void CDayInquiry::RefreshView() {
    DropPending();
    Keep(SendQuery(ReplyTo(WM_DAYINQUIRY_REPLY)));
}

void CDayInquiry::OnSize(UINT type, int cx, int cy) {
    CTraderPage::OnSize(type, cx, cy);
    if (m_grid && m_grid->GetSafeHwnd()) m_grid->MoveWindow(0, 0, cx, cy, TRUE);
    // ColumnWidth may depend on the page's width, so a resize needs a refill.
    FillGrid();
}

LRESULT CDayInquiry::OnQueryReply(WPARAM, LPARAM lParam) {
    Answer a = TakeAnswer(lParam);
    // Any other answer leaves the earlier reply in place, and the grid is refilled from that.
    if (a && a->head().msgid() == AnswerId()) Parse(*a);
    FillGrid();
    return 0;
}

void CDayInquiry::FillGrid() {
    std::vector<CString> titles = Titles();
    m_table = TraderTable{};
    m_table.AddRow(titles, 0);
    for (size_t c = 0; c < titles.size(); ++c) {
        m_table.widths.push_back(ColumnWidth((int)c));
        m_table.margins.push_back(Margin());
    }
    int n = Records();
    // Colours run parallel to the rows, so record r has its colours at index r + 1.
    m_table.colours.emplace_back();  // the header's
    for (int r = 0; r < n; ++r) {
        m_table.AddRow(Cells(r), 0);
        std::vector<COLORREF>& colours = m_table.colours.emplace_back();
        for (size_t c = 0; c < m_table.cells.back().size(); ++c)
            colours.push_back(CellColour(r, (int)c).value_or(m_table.textColor));
    }
    // Replaces the formats of 0 given to AddRow. CellFormat counts the header as row 0, whereas
    // CellColour takes a record number.
    for (size_t r = 0; r < m_table.Rows(); ++r)
        for (size_t c = 0; c < m_table.formats[r].size(); ++c)
            m_table.formats[r][c] = CellFormat((int)r, (int)c);
    m_table.WidenToTexts(m_grid);
    m_table.ShowOn(m_grid);
}
