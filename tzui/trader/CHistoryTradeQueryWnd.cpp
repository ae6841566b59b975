/*
 * Asks for past deals by date range, contract and trade type, and formats each returned record as
 * nine cells. The base sends the request through Query, receives the reply and reads the rows back
 * through Cells.
 */
#include "CHistoryTradeQueryWnd.h"

#include "TraderTexts.h"
#include "TzCfg.h"

using namespace tztrader;

std::vector<CString> CHistoryTradeQueryWnd::Titles() const {
    return {L"成交日期", L"时间",   L"合约代码", L"交易类型",  L"成交价",
            L"成交量",   L"成交额", L"手续费",   L"成交流水号"};
}

int CHistoryTradeQueryWnd::ColumnWidth(int column) const {
    // Column 8, the deal serial number, gets more room than the rest.
    return column == 8 ? 140 : 100;
}

uint64_t CHistoryTradeQueryWnd::Query(const std::string& start, const std::string& end) {
    return Api()->MatchHisQuery(start, end, 100, 1, ReplyTo(WM_TRADEQUERY_REPLY),
                                ContractRequestText(), TradeTypeRequestText(), std::string());
}

// Cells follow the order of Titles. Price and turnover both use the contract's decimals, looked up
// with the raw product code, whereas the fee goes through MoneyText. A missing trade type shows a
// dash.
std::vector<CString> CHistoryTradeQueryWnd::Cells(int record) const {
    const auto& r = m_reply.matchhisquery(record);
    return {FormatAnswerDate(r.exchdate()),
            AnsiToCString(r.exchtime()),
            CString(TzCfg::GBKtoUNICODE(r.prodcode())),
            r.has_exchtype() ? TradeTypeText(r.exchtype()) : CString(L"-"),
            PriceText(r.prodcode(), r.matchprice()),
            WholeText(r.matchamount()),
            PriceText(r.prodcode(), r.exchbal()),
            MoneyText(r.exchfare()),
            CString(TzCfg::GBKtoUNICODE(r.matchno()))};
}
