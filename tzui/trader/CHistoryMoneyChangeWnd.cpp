#include "CHistoryMoneyChangeWnd.h"

#include "TraderTexts.h"

using namespace tztrader;

std::vector<CString> CHistoryMoneyChangeWnd::Titles() const {
    return {L"日期", L"时间", L"存取方向", L"发生金额", L"备注", L"流水号", L"操作来源"};
}

int CHistoryMoneyChangeWnd::ColumnWidth(int) const {
    return 150;
}

// The fund history query is the request whose answer (Msg_RspFundHisQuery) this view reads; the
// direction filter has no counterpart in it.
uint64_t CHistoryMoneyChangeWnd::Query(const std::string& start, const std::string& end) {
    return Api()->FundHistoryQuery(start, end, 100, 1, ReplyTo(WM_TRADEQUERY_REPLY));
}

std::vector<CString> CHistoryMoneyChangeWnd::Cells(int record) const {
    const auto& r = m_reply.fundhisquery(record);
    return {FormatAnswerDate(r.exchdate()), L"-", CString(), CString(), L"-", CString(), L"-"};
}
