/*
 * Requests bank transfers for a date range and a direction, and turns the records of the parsed
 * reply into list rows for the history base.
 */
#include "CHistoryInOutMoneyWnd.h"

#include "TraderTexts.h"

using namespace tztrader;

std::string CHistoryInOutMoneyWnd::DirectionCode(const CString& text) {
    if (text == L"存入") return "1";
    if (text == L"全部") return std::string();
    // 取出 lands here, as does a text not spelled exactly like the two above, so change the filter
    // items and these comparisons together.
    return "2";
}

std::vector<CString> CHistoryInOutMoneyWnd::Titles() const {
    return {L"日期", L"转账方向", L"转账金额", L"转账流水号", L"是否入帐"};
}

int CHistoryInOutMoneyWnd::ColumnWidth(int) const {
    return 120;
}

uint64_t CHistoryInOutMoneyWnd::Query(const std::string& start, const std::string& end) {
    return Api()->FundDetailHisQuery(start, end, 100, 1, DirectionCode(Direction()),
                                     ReplyTo(WM_TRADEQUERY_REPLY));
}

// The cells must stay in the order of Titles, since the base matches them by position.
std::vector<CString> CHistoryInOutMoneyWnd::Cells(int record) const {
    const auto& r = m_reply.funddetailhisquery(record);
    return {FormatAnswerDate(r.exchdate()), AccessWayText(r.accessway()), MoneyText(r.exchbal()),
            AnsiToCString(r.serialno()),
            r.inaccountflag() == "0" ? CString(L"否") : CString(L"是")};
}
