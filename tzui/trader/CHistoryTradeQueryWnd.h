// CHistoryTradeQueryWnd: the history view of the deals, by contract and trade type.
#pragma once

#include "CContractHistoryQuery.h"
#include "trade.pb.h"

// Differs from the order view in its request, reply type and columns; the contract and trade type
// filters come from the shared parent.
class CHistoryTradeQueryWnd : public CContractHistoryQuery {
protected:
    int AnswerId() const override { return tzproto::Msg_RspMatchHisQuery; }
    std::vector<CString> Titles() const override;
    uint64_t Query(const std::string& start, const std::string& end) override;
    void Parse(const tzproto::BaseMsg& answer) override {
        // Without this the parsed reply would not be the only source of what Records and Cells
        // report.
        m_reply.Clear();
        m_reply.ParsePartialFromString(answer.body().msgdata());
    }
    int Records() const override { return m_reply.matchhisquery_size(); }
    std::vector<CString> Cells(int record) const override;
    int ColumnWidth(int column) const override;
    UINT HeaderFormat(int c) const override {
        // Titles from column 4 on align right, and ValueFormat splits at the same column, so the
        // figures stay under their titles.
        return c <= 3 ? CHistoryQueryBase::HeaderFormat(c) : kRight;
    }
    UINT ValueFormat(int c) const override {
        return c >= 4 ? kRight : CHistoryQueryBase::ValueFormat(c);
    }

    tzproto::TradeRspMatchHisQuery m_reply;
};
