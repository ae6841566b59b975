// CDetailFundView: the same-day view of the bank transfers.
#pragma once

#include "CDayInquiry.h"
#include "trade.pb.h"

class CDetailFundView : public CDayInquiry {
protected:
    int AnswerId() const override { return tzproto::Msg_RspFundDetailQuery; }
    std::vector<CString> Titles() const override;
    uint64_t SendQuery(MsgCallback cb) override;
    void Parse(const tzproto::BaseMsg& answer) override;
    int Records() const override { return m_reply.funddetailquery_size(); }
    std::vector<CString> Cells(int record) const override;
    // Amount and balance right-aligned, the rest left.
    UINT CellFormat(int, int col) const override {
        return (col == 2 || col == 3 ? DT_RIGHT : DT_LEFT) | DT_VCENTER | DT_SINGLELINE;
    }
    int Margin() const override { return 10; }

    tzproto::TradeRspFundDetailQuery m_reply;
};
