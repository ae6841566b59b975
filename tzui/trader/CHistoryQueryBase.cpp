#include "CHistoryQueryBase.h"

#include "CDataStorage.h"
#include "CGridCtrlEx.h"
#include "TradeSkin.h"
#include "TzCfg.h"
#include "TraderTexts.h"

#include <algorithm>

using namespace tztrader;

BEGIN_MESSAGE_MAP(CHistoryQueryBase, CTraderPage)
ON_MESSAGE(WM_TRADEQUERY_REPLY, &CHistoryQueryBase::OnTradeQueryReply)
END_MESSAGE_MAP()

int CHistoryQueryBase::OnCreate(LPCREATESTRUCT cs) {
    if (CTraderPage::OnCreate(cs) == -1) return -1;
    m_grid = TraderTable::CreateGrid(this, 1000, 1, TzCfg().GetColor("bg3"),
                                     TradeSkin::Color("TradeSystem", "GridLineColor"));
    DefaultQueryRange(GetTraderSeams().ui->Today(), &m_start, &m_end);
    PostMessage(WM_TRADEQUERY_REPLY, (WPARAM)-1, 0);
    return 0;
}

void CHistoryQueryBase::OnDestroy() {
    if (m_grid) {
        if (m_grid->GetSafeHwnd()) m_grid->DestroyWindow();
        delete m_grid;
        m_grid = nullptr;
    }
    CTraderPage::OnDestroy();
}

void CHistoryQueryBase::OnSize(UINT type, int cx, int cy) {
    CTraderPage::OnSize(type, cx, cy);
    Layout(cx, cy);
}

void CHistoryQueryBase::Layout(int cx, int cy) {
    if (m_grid && m_grid->GetSafeHwnd())
        m_grid->MoveWindow(0, kGridTop, cx, std::max(0, cy - kGridTop), TRUE);
}

void CHistoryQueryBase::SetRange(const CString& start, const CString& end) {
    m_start = start;
    m_end = end;
}

void CHistoryQueryBase::OnSelectDate(int target, const TradeDate& day) {
    (target == 1 ? m_start : m_end) = FormatEditDate(day);
}

void CHistoryQueryBase::SelectFilter(int, const CString&) {
    OnQuery();
}

bool CHistoryQueryBase::OnQuery() {
    CString refused = CheckQueryRange(m_start, m_end);
    if (!refused.IsEmpty()) {
        ShowBox(refused);
        return false;
    }
    Keep(Query(EditDateToRequest(m_start), EditDateToRequest(m_end)));
    if (GetSafeHwnd()) Invalidate(TRUE);
    return true;
}

LRESULT CHistoryQueryBase::OnTradeQueryReply(WPARAM wParam, LPARAM lParam) {
    if ((int)wParam == -1) {
        FillGrid(true);
        return 0;
    }
    Answer a = TakeAnswer(lParam);
    if (!a || a->head().msgid() != AnswerId()) return 0;
    Parse(*a);
    FillGrid(false);
    return 0;
}

void CHistoryQueryBase::FillGrid(bool headerOnly) {
    std::vector<CString> titles = Titles();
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
            auto& formats = m_table.formats.back();
            for (size_t c = 0; c < formats.size(); ++c) formats[c] = ValueFormat((int)c);
        }
    }
    m_table.ShowOn(m_grid);
}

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
