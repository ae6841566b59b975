#include "CDetailPositionView.h"

#include <algorithm>

#include "CDataStorage.h"
#include "TradeMoney.h"
#include "TraderTexts.h"

using namespace tztrader;

std::vector<CString> CDetailPositionView::Titles() const {
    return {L"合约",     L"持仓方向", L"开仓数量", L"可用",     L"开仓均价",
            L"持仓均价", L"持仓盈亏", L"止损手数", L"止盈手数", L"平仓冻结数量",
            L"平仓数量", L"总持仓",   L"昨仓",     L"今仓"};
}

int CDetailPositionView::ColumnWidth(int column) const {
    const std::vector<CString> titles = Titles();
    if (column < 0 || column >= (int)titles.size()) return 100;
    // A 12-13 pixel character a title character, with room for the cell's own space.
    auto need = [](const CString& title) { return std::max(60, title.GetLength() * 13 + 20); };
    int total = 0;
    for (const CString& t : titles) total += need(t);
    CRect rc;
    GetClientRect(&rc);
    const int n = (int)titles.size();
    const int spare = rc.Width() - total;
    int width = need(titles[column]);
    if (spare > 0) width += spare / n + (column < spare % n ? 1 : 0);
    return width;
}

// The last price of the contract as the store holds it: without one the profit is not known
// ("-"), never a profit against a price of 0. One lot moves by the lot size per price unit.
std::optional<double> CDetailPositionView::Profit(int record) const {
    const auto& r = m_reply.positionquery(record);
    double price = 0;
    auto contracts = CDataStorage::GetInstance()->GetContractsMap();
    auto it = contracts.find(r.prodcode() + "." + GetExchangeCode());
    if (it != contracts.end() && it->second) price = it->second->GetDyna().LastPrice;
    return HoldingProfit(r.prodcode(), r.longorshort() == "long", (double)r.amt(), r.posiprice(),
                         price);
}

// The profit in the lists' colours: red a profit, green a loss.
std::optional<COLORREF> CDetailPositionView::CellColour(int record, int column) const {
    const std::optional<double> profit = column == kProfitColumn ? Profit(record) : std::nullopt;
    if (profit && *profit > 0) return kProfitColour;
    if (profit && *profit < 0) return kLossColour;
    return std::nullopt;
}

uint64_t CDetailPositionView::SendQuery(MsgCallback cb) {
    return Api()->PositionQuery(std::move(cb));
}

void CDetailPositionView::Parse(const tzproto::BaseMsg& answer) {
    m_reply.Clear();
    m_reply.ParsePartialFromString(answer.body().msgdata());
}

std::vector<CString> CDetailPositionView::Cells(int record) const {
    const auto& r = m_reply.positionquery(record);
    bool isLong = r.longorshort() == "long";
    const std::optional<double> profit = Profit(record);
    const CString pl = profit ? MoneyText(*profit) : CString(L"-");
    int64_t today = r.dayopen() - r.daycov() >= 0 ? r.dayopen() - r.daycov() : 0;
    return {r.has_prodcode() ? AnsiToCString(r.prodcode()) : CString(L"-"),
            isLong                       ? CString(L"多仓")
            : r.longorshort() == "short" ? CString(L"空仓")
                                         : CString(L"未知"),
            WholeText(r.dayopen()),
            WholeText(r.canuse()),
            MoneyText(r.openprice()),
            MoneyText(r.posiprice()),
            pl,
            WholeText(r.canuse()),
            WholeText(r.canuse()),
            WholeText(r.amt() - r.canuse()),
            L"-",
            WholeText(r.amt()),
            WholeText(r.amt() - today),
            WholeText(today)};
}
