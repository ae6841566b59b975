/*
 * Supplies CDayInquiry with the request, parsing and cells for bank transfers; the parsed reply
 * stays in m_reply until the next accepted answer replaces it.
 */
#include "CDetailFundView.h"

#include "TraderTexts.h"

using namespace tztrader;

std::vector<CString> CDetailFundView::Titles() const {
    return {L"日期", L"转账方向", L"转账金额", L"转账流水号", L"是否入金"};
}

uint64_t CDetailFundView::SendQuery(MsgCallback cb) {
    return Api()->FundDetailQuery(10, 1, std::string(), std::move(cb));
}

void CDetailFundView::Parse(const tzproto::BaseMsg& answer) {
    m_reply.Clear();
    m_reply.ParsePartialFromString(answer.body().msgdata());
}

std::vector<CString> CDetailFundView::Cells(int record) const {
    const auto& r = m_reply.funddetailquery(record);
    // A flag other than "1", an absent one included, reads as 否.
    return {FormatAnswerDate(r.exchdate()), AccessWayText(r.accessway()), MoneyText(r.exchbal()),
            r.has_serialno() ? AnsiToCString(r.serialno()) : CString(L"-"),
            r.inaccountflag() == "1" ? CString(L"是") : CString(L"否")};
}
