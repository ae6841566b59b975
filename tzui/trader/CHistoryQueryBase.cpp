#include "CHistoryQueryBase.h"

#include "CDataStorage.h"
#include "TraderTexts.h"

using namespace tztrader;

BEGIN_MESSAGE_MAP(CHistoryQueryBase, CTraderPage)
ON_MESSAGE(WM_TRADEQUERY_REPLY, &CHistoryQueryBase::OnTradeQueryReply)
END_MESSAGE_MAP()

int CHistoryQueryBase::OnCreate(LPCREATESTRUCT cs) {
    if (CTraderPage::OnCreate(cs) == -1) return -1;
    DefaultQueryRange(GetTraderSeams().ui->Today(), &m_start, &m_end);
    PostMessage(WM_TRADEQUERY_REPLY, (WPARAM)-1, 0);
    return 0;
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
    m_table.cells.assign(1, titles);
    m_table.widths.clear();
    for (size_t c = 0; c < titles.size(); ++c) m_table.widths.push_back(ColumnWidth((int)c));
    if (headerOnly) return;
    for (int r = 0; r < Records(); ++r) m_table.cells.push_back(Cells(r));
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
