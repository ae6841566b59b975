/*
 * Requests the day's deals and turns each record of the parsed reply into ten texts. CDayInquiry
 * calls Parse for an accepted answer, then Cells for each record.
 */
#include "CDetailTransactionView.h"

#include "TraderTexts.h"

using namespace tztrader;

std::vector<CString> CDetailTransactionView::Titles() const {
    return {L"成交时间", L"合约",     L"交易类型", L"成交价",   L"成交量",
            L"成交金额", L"交易费用", L"保证金",   L"交易市场", L"成交流水号"};
}

uint64_t CDetailTransactionView::SendQuery(MsgCallback cb) {
    return Api()->MatchQuery(10, 1, std::move(cb));
}

void CDetailTransactionView::Parse(const tzproto::BaseMsg& answer) {
    m_reply.Clear();
    m_reply.ParsePartialFromString(answer.body().msgdata());
}

std::vector<CString> CDetailTransactionView::Cells(int record) const {
    const auto& r = m_reply.matchquery(record);
    // The order must match Titles. Absent contract, type or deal number shows "-", while absent
    // figures are formatted from their protobuf default.
    return {FormatAnswerTime(r.exchtime()),
            r.has_prodcode() ? AnsiToCString(r.prodcode()) : CString(L"-"),
            r.has_exchtype() ? TradeTypeText(r.exchtype()) : CString(L"-"),
            MoneyText(r.matchprice()),
            WholeText(r.matchamount()),
            MoneyText(r.exchbal()),
            MoneyText(r.exchfare()),
            MoneyText(r.margin()),
            L"-",
            r.has_matchno() ? AnsiToCString(r.matchno()) : CString(L"-")};
}
