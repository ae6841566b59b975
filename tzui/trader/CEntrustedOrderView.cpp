/*
 * Requests the day's orders and renders each record as nine cells in the order of the titles.
 * CDayInquiry drives the steps: Parse replaces m_reply, then the grid is refilled through Cells.
 */
#include "CEntrustedOrderView.h"

#include "TraderTexts.h"
#include "TzCfg.h"

using namespace tztrader;

std::vector<CString> CEntrustedOrderView::Titles() const {
    return {L"委托时间", L"合约",       L"交易类型", L"委托状态", L"委托价",
            L"委托量",   L"已成交数量", L"交易市场", L"委托单号"};
}

uint64_t CEntrustedOrderView::SendQuery(MsgCallback cb) {
    return Api()->OrderQuery(10, 1, std::move(cb));
}

void CEntrustedOrderView::Parse(const tzproto::BaseMsg& answer) {
    m_reply.Clear();
    m_reply.ParsePartialFromString(answer.body().msgdata());
}

std::vector<CString> CEntrustedOrderView::Cells(int record) const {
    const auto& r = m_reply.orderquery(record);
    // The time needs both date and time present. The dealt amount is derived as ordered less
    // unmatched: 10 ordered with 4 unmatched shows 6.
    return {r.has_entrdate() && r.has_entrtime() ? FormatAnswerTime(r.entrtime()) : CString(L"--"),
            CString(TzCfg::GBKtoUNICODE(r.prodcode())),
            r.has_exchtype() ? TradeTypeText(r.exchtype()) : CString(L"-"),
            OrderStatusText(r.entrstat()),
            MoneyText(r.entrprice()),
            WholeText(r.entramt()),
            WholeText(r.entramt() - r.unmatchamt()),
            L"-",
            r.has_orderno() ? CString(TzCfg::GBKtoUNICODE(r.orderno())) : CString(L"--")};
}
