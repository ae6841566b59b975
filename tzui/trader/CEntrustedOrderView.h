// CEntrustedOrderView: the same-day view of the orders.
#pragma once

#include "CDayInquiry.h"
#include "trade.pb.h"

class CEntrustedOrderView : public CDayInquiry {
protected:
    int AnswerId() const override { return tzproto::Msg_RspOrderQuery; }
    std::vector<CString> Titles() const override;
    uint64_t SendQuery(MsgCallback cb) override;
    void Parse(const tzproto::BaseMsg& answer) override;
    int Records() const override { return m_reply.orderquery_size(); }
    std::vector<CString> Cells(int record) const override;
    int ColumnWidth(int column) const override { return column == 0 ? 150 : 100; }
    // Right-aligned figures keep off the cell's edge.
    int Margin() const override { return 10; }
    // Price and amount columns right-aligned, their titles too; every other cell centred. Every
    // cell is one line, centred in the row's height.
    UINT CellFormat(int, int col) const override {
        if (col == 4 || col == 5) return DT_RIGHT | DT_VCENTER | DT_SINGLELINE;
        return DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    }

    tzproto::TradeRspOrderQuery m_reply;
};
