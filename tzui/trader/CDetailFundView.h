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

    tzproto::TradeRspFundDetailQuery m_reply;
};
