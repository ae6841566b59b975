// CDetailTransactionView: the same-day view of the deals.
#pragma once

#include "CDayInquiry.h"
#include "trade.pb.h"

// Adapts the deals reply to CDayInquiry: AnswerId selects the accepted message, Records and Cells
// read m_reply, and widths, margin, alignment and colours keep the base's defaults.
class CDetailTransactionView : public CDayInquiry {
protected:
    int AnswerId() const override { return tzproto::Msg_RspMatchQuery; }
    std::vector<CString> Titles() const override;
    uint64_t SendQuery(MsgCallback cb) override;
    void Parse(const tzproto::BaseMsg& answer) override;
    int Records() const override { return m_reply.matchquery_size(); }
    std::vector<CString> Cells(int record) const override;

    tzproto::TradeRspMatchQuery m_reply;
};
