// CHistoryMoneyChangeWnd: the history view of the fund changes: the account's funds by day (the
// fund history query).
#pragma once

#include "CHistoryQueryBase.h"
#include "trade.pb.h"

// Picking a direction still runs the query again through the base's SelectFilter, but the request
// is built from the two dates alone, so the choice does not narrow the result.
class CHistoryMoneyChangeWnd : public CHistoryQueryBase {
public:
    CString Direction() const { return FilterText(0); }

protected:
    int AnswerId() const override { return tzproto::Msg_RspFundHisQuery; }
    std::vector<CString> Titles() const override;
    uint64_t Query(const std::string& start, const std::string& end) override;
    // Must run before Records and Cells, which read m_reply; a new reply replaces the former one
    // instead of adding to it.
    void Parse(const tzproto::BaseMsg& answer) override {
        m_reply.Clear();
        m_reply.ParsePartialFromString(answer.body().msgdata());
    }
    int Records() const override { return m_reply.fundhisquery_size(); }
    std::vector<CString> Cells(int record) const override;
    int ColumnWidth(int column) const override;
    std::vector<std::vector<CString>> FilterItems() const override {
        return {{L"全部", L"存入", L"取出"}};
    }
    std::vector<CString> FilterLabels() const override { return {L"存取方向"}; }
    UINT ValueFormat(int c) const override {
        // Right-aligns the values of columns 0, 1, 3 and 5; the titles keep the base's left
        // alignment.
        return c == 0 || c == 1 || c == 3 || c == 5 ? kRight : CHistoryQueryBase::ValueFormat(c);
    }

    tzproto::TradeRspFundHisQuery m_reply;
};
