// CHistoryOrderQueryWnd: the history view of the orders, by contract and trade type.
#pragma once

#include "CContractHistoryQuery.h"
#include "trade.pb.h"

// Takes its filters from CContractHistoryQuery and adds the order request, its reply and the
// columns. Column numbers in the format methods are positions in Titles.
class CHistoryOrderQueryWnd : public CContractHistoryQuery {
protected:
    int AnswerId() const override { return tzproto::Msg_RspOrderHisQuery; }
    std::vector<CString> Titles() const override;
    uint64_t Query(const std::string& start, const std::string& end) override;
    void Parse(const tzproto::BaseMsg& answer) override {
        // Drops the previous reply, so Records counts the new one alone.
        m_reply.Clear();
        m_reply.ParsePartialFromString(answer.body().msgdata());
    }
    int Records() const override { return m_reply.orderhisquery_size(); }
    std::vector<CString> Cells(int record) const override;
    int ColumnWidth(int column) const override;
    UINT HeaderFormat(int c) const override {
        // The titles of columns 0 to 3 and 9 stay left; 4 to 8 and 10 go right, the same split as
        // in ValueFormat. Change both together when a column moves.
        return c <= 3 || c == 9 ? CHistoryQueryBase::HeaderFormat(c) : kRight;
    }
    UINT ValueFormat(int c) const override {
        return (c >= 4 && c <= 8) || c == 10 ? kRight : CHistoryQueryBase::ValueFormat(c);
    }

    tzproto::TradeRspOrderHisQuery m_reply;
};
