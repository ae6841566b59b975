// CDetailPositionView: the same-day view of the positions, with their profit or loss at the last
// price. The columns fit the page's width whenever their titles do.
#pragma once

#include "CDayInquiry.h"
#include "trade.pb.h"

class CDetailPositionView : public CDayInquiry {
protected:
    int AnswerId() const override { return tzproto::Msg_RspPositionSplitQuery; }
    std::vector<CString> Titles() const override;
    uint64_t SendQuery(MsgCallback cb) override;
    void Parse(const tzproto::BaseMsg& answer) override;
    int Records() const override { return m_reply.positionquery_size(); }
    std::vector<CString> Cells(int record) const override;
    // Fourteen columns share the page's width: each gets what its title needs, and what the
    // width leaves over is spread over all of them, so that the last columns are not pushed out
    // of sight.
    int ColumnWidth(int column) const override;
    std::optional<COLORREF> CellColour(int record, int column) const override;

public:
    // The column of the profit, "持仓盈亏".
    static constexpr int kProfitColumn = 6;

protected:
    // The profit of a record at the last price the store holds; none without a price.
    std::optional<double> Profit(int record) const;

    tzproto::TradeRspPositionSplitQuery m_reply;
};
