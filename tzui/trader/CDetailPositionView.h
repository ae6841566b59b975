// CDetailPositionView: the same-day view of the positions, with their profit or loss at the last
// price.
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

    tzproto::TradeRspPositionSplitQuery m_reply;
};
