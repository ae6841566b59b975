/*
 * Creates, places and frees the child windows of a scrolling list of rows. AddRow makes a row's
 * controls with empty rectangles, UpdateFixedSize gives the scroll panel the new content height,
 * and Resize places the controls and computes the cell into which DrawContent paints the time.
 * m_nextId numbers the controls, and OnButtonDown finds the row of a pressed button by that
 * number. It only calls onDelete; the row goes when DeleteRow is called. The list owns its rows
 * and header until OnDestroy frees them.
 */
#include "CTradeScrollWnd.h"

#include <algorithm>
#include <functional>

#include <CEditEx.h>
#include <CTZButton.h>
#include <WidgetMessages.h>

#include "CTradeScrollWndTitle.h"
#include "TradeDraw.h"
#include "TradeImages.h"
#include "TradeSkin.h"
#include "TzCfg.h"

BEGIN_MESSAGE_MAP(CTradeScrollWnd, CScrollPanel)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_MESSAGE(SSWM_SSBUTTONEX_BUTTONDOWN, &CTradeScrollWnd::OnButtonDown)
END_MESSAGE_MAP()

namespace {

constexpr int kTimeWidth = 163, kFieldWidth = 58, kFieldGap = 20, kDeleteGap = 10,
              kDeleteWidth = 54;

}  // namespace

CTradeScrollWnd::CTradeScrollWnd() = default;

CTradeScrollWnd::~CTradeScrollWnd() {
    // Done here because the base destructor can no longer reach this class's OnDestroy, which
    // frees the rows and the header.
    if (GetSafeHwnd()) DestroyWindow();
}

// The copy in m_titles serves OnCreate, which hands it to the header it has just made.
void CTradeScrollWnd::SetTitles(const std::vector<CString>& titles) {
    m_titles = titles;
    if (m_title) m_title->SetTitles(titles), m_title->Invalidate();
}

void CTradeScrollWnd::SetColumnWidths(const std::vector<int>& widths) {
    m_widths = widths;
    if (m_title) m_title->SetColumnWidths(widths), m_title->Invalidate();
}

int CTradeScrollWnd::OnCreate(LPCREATESTRUCT cs) {
    if (CScrollPanel::OnCreate(cs) == -1) return -1;
    m_rows.clear();
    m_title = new CTradeScrollWndTitle;
    // Id 1000 lies just below the first value of m_nextId, so no field or button shares it.
    m_title->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(), this, 1000);
    m_title->SetTitles(m_titles);
    m_title->SetColumnWidths(m_widths);
    m_title->ShowWindow(SW_SHOW);
    UpdateFixedSize();
    return 0;
}

CEditEx* CTradeScrollWnd::MakeField(const CString& text) {
    auto* e = new CEditEx;
    e->Create(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, CRect(), this, m_nextId);
    // m_nextId advances only after both uses, so window id and index are the same number. The
    // first row takes 1001 for lots, 1002 for take, 1003 for stop and 1004 for its button.
    e->SetIndex((int)m_nextId++);
    e->SetBkGndColor(0xFFFFFF, 0xFFFFFF, 0xFFFFFF);
    e->SetFatherBackColor(0xFFFFFF);
    e->SetFont(TradeSkin::Font("TradeSystem", "NormalFont"));
    e->SetInputString(text);
    return e;
}

// Needs the list's window: the controls become its children, and OnCreate empties m_rows.
void CTradeScrollWnd::AddRow(const CString& lots, const CString& stop, const CString& take,
                             const CString& time) {
    BracketOrderRow row;
    row.index = (int)m_rows.size();
    row.time = time;
    row.lotsEdit = MakeField(lots);
    row.takeEdit = MakeField(take);
    row.stopEdit = MakeField(stop);
    row.deleteButton = new CTZButton;
    row.deleteButton->Create(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, CRect(), this, m_nextId);
    row.deleteButton->SetIndex((int)m_nextId++);
    row.deleteButton->SetImageList({TradeImage("img0/TradeDeleteBtn/delete_nor.png"),
                                    TradeImage("img0/TradeDeleteBtn/delete_hover.png"),
                                    TradeImage("img0/TradeDeleteBtn/delete_click.png"),
                                    TradeImage("img0/TradeDeleteBtn/delete_disable.png")});
    row.deleteButton->SetBackColor(0xFFFFFF);
    m_rows.push_back(row);
    UpdateFixedSize();
}

void CTradeScrollWnd::DeleteRow(int index) {
    if (index < 0 || index >= (int)m_rows.size()) return;
    BracketOrderRow& row = m_rows[index];
    for (CWnd* w :
         {(CWnd*)row.lotsEdit, (CWnd*)row.stopEdit, (CWnd*)row.takeEdit, (CWnd*)row.deleteButton}) {
        if (w->GetSafeHwnd()) w->DestroyWindow();
        delete w;
    }
    // The pointers leave m_rows before UpdateFixedSize runs, so a layout that follows meets no
    // freed control. The remaining rows are renumbered because index is what onDelete receives:
    // after row 1 of three is deleted, the former row 2 has index 1.
    m_rows.erase(m_rows.begin() + index);
    for (size_t i = 0; i < m_rows.size(); ++i) m_rows[i].index = (int)i;
    UpdateFixedSize();
}

// Goes from the last row back, so no erase has to move or renumber the rows still there.
void CTradeScrollWnd::DeleteAllRows() {
    while (!m_rows.empty()) DeleteRow((int)m_rows.size() - 1);
}

void CTradeScrollWnd::UpdateFixedSize() {
    // The header and every row fit, so the last row can be scrolled fully into view.
    if (GetSafeHwnd()) SetFixedSize(400, kHeaderHeight + 1 + (int)m_rows.size() * kRowStep);
}

void CTradeScrollWnd::OnDestroy() {
    DeleteAllRows();
    if (m_title) {
        if (m_title->GetSafeHwnd()) m_title->DestroyWindow();
        delete m_title;
        // Cleared so that SetTitles, SetColumnWidths and Resize skip the header from here on.
        m_title = nullptr;
    }
    CScrollPanel::OnDestroy();
}

LRESULT CTradeScrollWnd::OnButtonDown(WPARAM, LPARAM lParam) {
    for (const BracketOrderRow& row : m_rows)
        if (row.deleteButton->GetIndex() == (int)lParam) {
            // The callback may delete this very row, so the loop ends right after it and row is
            // not used again.
            if (onDelete) onDelete(row.index);
            break;
        }
    return 0;
}

void CTradeScrollWnd::Resize(UINT, int clientW, int, int dx, int dy) {
    if (m_title) {
        m_title->SetOffset(dx);
        m_title->MoveWindow(0, 0, clientW, kHeaderHeight);
        m_title->Invalidate();
    }
    const int margin = (kRowHeight - kFieldHeight) / 2;
    // The rows move by whole rows: an offset between two is taken to the next, so the first row
    // shown starts right under the header instead of leaving the band of a row hidden half-way.
    const int rowsUp = dy < 0 ? (-dy + kRowStep - 1) / kRowStep : 0;
    // With dy = -40 and a row step of 34, rowsUp is 2 and ry is -68. The fields move by -68, while
    // timeCell moves by only -28, since the panel's offset adds the other -40.
    const int ry = -rowsUp * kRowStep;
    int y = kHeaderHeight + 1;  // in content coordinates
    for (BracketOrderRow& row : m_rows) {
        const int y0 = y + margin, y1 = y0 + kFieldHeight;
        // The time is painted through the panel's own offset: shifted by the difference.
        row.timeCell = CRect(0, y0 + ry - dy, kTimeWidth, y1 + ry - dy);
        // Rows scrolled up under the header are hidden, so the header stays readable.
        const bool visible = y0 - 2 + ry >= kHeaderHeight;
        int left = dx + kTimeWidth;
        row.lotsEdit->MoveWindow(left, y0 + ry, kFieldWidth, kFieldHeight);
        left += kFieldWidth + kFieldGap;
        row.stopEdit->MoveWindow(left, y0 + ry, kFieldWidth, kFieldHeight);
        left += kFieldWidth + kFieldGap;
        row.takeEdit->MoveWindow(left, y0 + ry, kFieldWidth, kFieldHeight);
        left += kFieldWidth + kDeleteGap;
        // The delete button gives way to the scroll bar.
        const int deleteWidth = std::max(0, std::min(kDeleteWidth, clientW - left));
        row.deleteButton->MoveWindow(left, y0 - 2 + ry, deleteWidth, kFieldHeight + 4);
        for (CWnd* w : {(CWnd*)row.lotsEdit, (CWnd*)row.stopEdit, (CWnd*)row.takeEdit,
                        (CWnd*)row.deleteButton})
            w->ShowWindow(visible ? SW_SHOW : SW_HIDE);
        // Advances by exactly kRowStep (7 + 20 + 7 = 34), the step on which rowsUp and the height
        // in UpdateFixedSize rely.
        y = y1 + margin;
    }
}

// timeCell is in content coordinates, so the header's lower edge is taken relative to view.top.
// When view.top equals -dy, this is the same test as the one for visible in Resize, and a time
// disappears together with its fields.
void CTradeScrollWnd::DrawContent(CDC* dc, const CRect& view) {
    const LOGFONTW font = TzCfg().GetFontStyle((EmFontStyle)3);
    for (const BracketOrderRow& row : m_rows) {
        // Under the header: hidden like the row's fields.
        if (row.timeCell.top - 2 < view.top + kHeaderHeight) continue;
        DrawTextGdiPlus(row.time.GetString(), row.timeCell, font.lfHeight, font.lfFaceName, 0, 1,
                        400, dc, 0);
    }
}
