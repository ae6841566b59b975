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

    tzproto::TradeRspOrderQuery m_reply;
};
