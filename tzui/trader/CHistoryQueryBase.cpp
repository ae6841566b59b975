/*
 * Runs the shared cycle of the history views: pick filters and dates, send a request, show the
 * reply. The query button, a filter change and RefreshView all end in OnQuery, which checks the
 * range and calls the view's Query. The reply arrives later as WM_TRADEQUERY_REPLY;
 * OnTradeQueryReply lets the view parse it, then FillGrid rebuilds the table from Titles, Records
 * and Cells. The same message with -1 as its first parameter shows the titles alone.
 */
#include "CHistoryQueryBase.h"

#include "CDataStorage.h"
#include "CComBoxEx.h"
#include <tzwin/CMonthCalCtrl.h>
#include "CEditEx.h"
#include "CGridCtrlEx.h"
#include "CTZButton.h"
#include "GdiPlusText.h"
#include "WidgetMessages.h"
#include "TradeSkin.h"
#include "TzCfg.h"
#include "TraderTexts.h"

#include <algorithm>

using namespace tztrader;

BEGIN_MESSAGE_MAP(CHistoryQueryBase, CTraderPage)
ON_MESSAGE(WM_TRADEQUERY_REPLY, &CHistoryQueryBase::OnTradeQueryReply)
ON_MESSAGE(SSWM_SSBUTTONEX_BUTTONDOWN, &CHistoryQueryBase::OnButtonDown)
ON_MESSAGE(SSWM_COMBOXEX_SELCHANGE, &CHistoryQueryBase::OnFilterChange)
ON_MESSAGE(SSWM_EDITEX_LBUTTONDOWN, &CHistoryQueryBase::OnEditPress)
ON_MESSAGE(SSWM_GRIDCTRL_CLICKONCELL, &CHistoryQueryBase::OnGridClick)
ON_NOTIFY(MCN_SELECT, 1004, &CHistoryQueryBase::OnCalendarSelect)
END_MESSAGE_MAP()

int CHistoryQueryBase::OnCreate(LPCREATESTRUCT cs) {
    if (CTraderPage::OnCreate(cs) == -1) return -1;
    m_grid = TraderTable::CreateGrid(this, 1000, 1, TzCfg().GetColor("bg3"),
                                     TradeSkin::Color("TradeSystem", "GridLineColor"));
    m_queryButton = CreateQueryButton(1001, 0xFFFFFF);
    CreateDateRange(1005, 1006, 1004);
    // The virtual call reaches the derived view's items because the window is created after its
    // constructor has finished.
    std::vector<std::vector<CString>> items = FilterItems();
    for (size_t i = 0; i < items.size(); ++i) {
        auto* combo = new CComBoxEx;
        combo->SetISDrawLine(0);
        combo->SetFatherBackColor(m_background);
        if (!combo->Create(CRect(0, 0, 0, 0), this, 1001 + (UINT)i, WS_CHILD | WS_VISIBLE)) {
            delete combo;
            continue;
        }
        combo->SetIndex((int)i);
        combo->SetFlagDftNoSel(true);
        combo->SetFont(TradeSkin::Font("TabVeneerBar", "font2"));
        for (const CString& item : items[i]) combo->AddString(item, item);
        // Selected after the items are added, because the choice is made by text.
        combo->SetCurSel(L"全部");
        m_filters.push_back(combo);
    }
    // Posted rather than called, so the title row is filled after creation has returned.
    PostMessage(WM_TRADEQUERY_REPLY, (WPARAM)-1, 0);
    return 0;
}

void CHistoryQueryBase::OnDestroy() {
    DestroyOwned(m_grid);
    DestroyOwned(m_queryButton);
    // Taken by reference, so DestroyOwned works on the vector's own pointers; the vector is then
    // emptied and later lookups find no filter.
    for (CComBoxEx*& combo : m_filters) DestroyOwned(combo);
    m_filters.clear();
    CTraderPage::OnDestroy();
}

void CHistoryQueryBase::OnSize(UINT type, int cx, int cy) {
    CTraderPage::OnSize(type, cx, cy);
    Layout(cx, cy);
}

// Positions follow the number of filters. With one filter DateLeft is 345, so the start edit spans
// 345 to 435, the end edit 451 to 541, and the button starts at 551. The null and handle tests let
// this run while a control does not exist.
void CHistoryQueryBase::Layout(int cx, int cy) {
    for (size_t i = 0; i < m_filters.size(); ++i)
        if (m_filters[i]->GetSafeHwnd())
            m_filters[i]->MoveWindow(80 + 265 * (int)i, 11, 180, 25, TRUE);
    int x = DateLeft();
    if (m_startEdit && m_startEdit->GetSafeHwnd()) m_startEdit->MoveWindow(x, 13, 90, 22, TRUE);
    if (m_endEdit && m_endEdit->GetSafeHwnd()) m_endEdit->MoveWindow(x + 106, 13, 90, 22, TRUE);
    if (m_queryButton && m_queryButton->GetSafeHwnd())
        m_queryButton->MoveWindow(x + 206, 13, 58, FilterLabels().size() > 1 ? 22 : 23, TRUE);
    if (m_grid && m_grid->GetSafeHwnd())
        m_grid->MoveWindow(0, kGridTop, cx, std::max(0, cy - kGridTop), TRUE);
}

LRESULT CHistoryQueryBase::OnEditPress(WPARAM wParam, LPARAM) {
    if (wParam == 1005 || wParam == 1006) ShowCalendar(wParam == 1005 ? 1 : 2, 1, 220, 180);
    return 0;
}

LRESULT CHistoryQueryBase::OnGridClick(WPARAM, LPARAM) {
    HideCalendar();
    return 0;
}

// lParam is the index given to the combo box by SetIndex, wParam the chosen item. The unsigned
// cast makes a negative index fail the bound check too.
LRESULT CHistoryQueryBase::OnFilterChange(WPARAM wParam, LPARAM lParam) {
    size_t which = (size_t)lParam;
    if (which < m_filters.size())
        SelectFilter((int)which, m_filters[which]->GetDataText((int)wParam));
    return 0;
}

LRESULT CHistoryQueryBase::OnButtonDown(WPARAM, LPARAM) {
    OnQuery();
    return 0;
}

void CHistoryQueryBase::Draw(CDC* dc) {
    LOGFONTW font = TzCfg().GetFontStyle((EmFontStyle)2);
    std::vector<CString> labels = FilterLabels();
    // The date caption takes the slot after the last filter and ends where DateLeft begins.
    labels.push_back(L"起止日期");
    for (size_t i = 0; i < labels.size(); ++i) {
        CRect rc(20 + 265 * (int)i, 10, 80 + 265 * (int)i, 38);
        DrawTextGdiPlus(labels[i].GetString(), rc, font.lfHeight, font.lfFaceName, 0, 1, 400, dc,
                        0);
    }
    // With one filter the line runs from 441 to 445, centred in the gap between the date edits.
    int dashLeft = DateLeft() + 93;  // the dash rectangle is 10 wide, the line 4
    DrawLineGdiPlus(dc->GetSafeHdc(), 0, {dashLeft + 3, 24}, {dashLeft + 7, 24});
}

// A negative index stores nothing and just queries again.
void CHistoryQueryBase::SelectFilter(int which, const CString& text) {
    if (which >= 0) {
        if ((size_t)which >= m_filterTexts.size())
            m_filterTexts.resize(which + 1, CString(L"全部"));
        m_filterTexts[which] = text;
    }
    OnQuery();
}

CString CHistoryQueryBase::FilterText(size_t which) const {
    return which < m_filterTexts.size() ? m_filterTexts[which] : CString(L"全部");
}

bool CHistoryQueryBase::OnQuery() {
    HideCalendar();
    // Must precede the check, which works on m_start and m_end. A refused range sends no request
    // and leaves the present list as it is.
    ReadRange();
    CString refused = CheckQueryRange(m_start, m_end);
    if (!refused.IsEmpty()) {
        ShowBox(refused);
        return false;
    }
    Keep(Query(EditDateToRequest(m_start), EditDateToRequest(m_end)));
    // RefreshView can call this without a window, hence the handle test.
    if (GetSafeHwnd()) Invalidate(TRUE);
    return true;
}

LRESULT CHistoryQueryBase::OnTradeQueryReply(WPARAM wParam, LPARAM lParam) {
    if ((int)wParam == -1) {
        FillGrid(true);
        return 0;
    }
    Answer a = TakeAnswer(lParam);
    // A reply of another kind is dropped before Parse, so it cannot replace the records on show.
    if (!a || a->head().msgid() != AnswerId()) return 0;
    Parse(*a);
    FillGrid(false);
    return 0;
}

void CHistoryQueryBase::FillGrid(bool headerOnly) {
    std::vector<CString> titles = Titles();
    // Starts from an empty table, so rows of an earlier reply do not stay. The title row is added
    // first because formats[0] below refers to it.
    m_table = TraderTable{};
    m_table.AddRow(titles, 0);
    for (size_t c = 0; c < titles.size(); ++c) {
        m_table.widths.push_back(ColumnWidth((int)c));
        m_table.margins.push_back(c == 0 ? 20 : 10);
        m_table.formats[0][c] = HeaderFormat((int)c);
    }
    if (!headerOnly) {
        for (int r = 0; r < Records(); ++r) {
            m_table.AddRow(Cells(r), 0);
            // The formats of the row just added; they are sized by its cells, not by the titles.
            auto& formats = m_table.formats.back();
            for (size_t c = 0; c < formats.size(); ++c) formats[c] = ValueFormat((int)c);
        }
    }
    // Widths are adjusted to the texts before the table is handed to the grid.
    m_table.WidenToTexts(m_grid);
    m_table.ShowOn(m_grid);
}

// The map key joins contract and exchange with a dot. An unknown contract, a null entry or a
// decimal count outside 0 to 8 falls back to 2; with 3 decimals, 3.14159 becomes 3.142.
CString CHistoryQueryBase::PriceText(const std::string& prodCode, double price) {
    int decimals = 2;
    auto contracts = CDataStorage::GetInstance()->GetContractsMap();
    auto it = contracts.find(prodCode + "." + GetExchangeCode());
    if (it != contracts.end() && it->second) decimals = it->second->PriceDecimals;
    if (decimals < 0 || decimals > 8) decimals = 2;
    CString s;
    s.Format(L"%.*f", decimals, price);
    return s;
}

std::vector<CString> CHistoryQueryBase::ContractFilterItems() {
    std::vector<CString> items;
    for (const std::string& code : CDataStorage::GetInstance()->GetActiveContractCodes())
        items.push_back(AnsiToCString(code.substr(0, code.find('.'))));
    items.push_back(L"全部");
    return items;
}
