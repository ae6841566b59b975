/*
 * Asks for past orders by date range, contract and trade type, and formats the returned records as
 * rows of eleven cells. The reply comes back to the base through WM_TRADEQUERY_REPLY, which parses
 * it and then calls Cells for each record.
 */
#include "CHistoryOrderQueryWnd.h"

#include "TraderTexts.h"
#include "TzCfg.h"

using namespace tztrader;

std::vector<CString> CHistoryOrderQueryWnd::Titles() const {
    return {L"委托日期", L"时间",   L"合约代码", L"交易类型", L"委托价格", L"委托数量",
            L"已成交",   L"已撤单", L"可撤单",   L"委托状态", L"委托单号"};
}

int CHistoryOrderQueryWnd::ColumnWidth(int) const {
    return 100;
}

uint64_t CHistoryOrderQueryWnd::Query(const std::string& start, const std::string& end) {
    return Api()->OrderHisQuery(start, end, 100, 1, ReplyTo(WM_TRADEQUERY_REPLY),
                                ContractRequestText(), TradeTypeRequestText(), std::string());
}

// Cells follow the order of Titles. A missing date, time or order number leaves its cell blank,
// while a missing trade type shows a dash.
std::vector<CString> CHistoryOrderQueryWnd::Cells(int record) const {
    const auto& r = m_reply.orderhisquery(record);
    return {r.has_entrdate() ? FormatAnswerDate(r.entrdate()) : CString(),
            r.has_entrtime() ? FormatAnswerTime(r.entrtime()) : CString(),
            CString(TzCfg::GBKtoUNICODE(r.prodcode())),
            r.has_exchtype() ? TradeTypeText(r.exchtype()) : CString(L"-"),
            PriceText(r.prodcode(), r.entrprice()),
            WholeText(r.entramt()),
            WholeText(r.entramt() - r.unmatchamt()),
            WholeText(r.unmatchamt()),
            L"0",
            OrderStatusText(r.entrstat()),
            r.has_orderno() ? CString(TzCfg::GBKtoUNICODE(r.orderno())) : CString()};
}
