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
    // Price and amount cells right-aligned, every other cell centred.
    UINT CellFormat(int row, int col) const override {
        if (row > 0 && (col == 4 || col == 5)) return DT_RIGHT | DT_VCENTER;
        return DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    }

    tzproto::TradeRspOrderQuery m_reply;
};
