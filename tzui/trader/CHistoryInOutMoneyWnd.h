// CHistoryInOutMoneyWnd: the history view of the bank transfers, by direction.
#pragma once

#include "CHistoryQueryBase.h"
#include "trade.pb.h"

// The base drives this view: Query sends the range, Parse stores the reply in m_reply, and Records
// and Cells then read it while the list is rebuilt.
class CHistoryInOutMoneyWnd : public CHistoryQueryBase {
public:
    // Keep these texts equal to those in FilterItems; DirectionCode compares against the same
    // spellings.
    static std::vector<CString> DirectionChoices() { return {L"全部", L"存入", L"取出"}; }
    CString Direction() const { return FilterText(0); }
    // The direction code of the request: "1" for 存入, "" for 全部, "2" otherwise.
    static std::string DirectionCode(const CString& text);

protected:
    int AnswerId() const override { return tzproto::Msg_RspFundDetailHisQuery; }
    std::vector<CString> Titles() const override;
    uint64_t Query(const std::string& start, const std::string& end) override;
    void Parse(const tzproto::BaseMsg& answer) override {
        // The old records go first, so the list holds the latest reply only.
        m_reply.Clear();
        m_reply.ParsePartialFromString(answer.body().msgdata());
    }
    int Records() const override { return m_reply.funddetailhisquery_size(); }
    std::vector<CString> Cells(int record) const override;
    int ColumnWidth(int column) const override;
    std::vector<std::vector<CString>> FilterItems() const override {
        return {{L"全部", L"存入", L"取出"}};
    }
    std::vector<CString> FilterLabels() const override { return {L"存取方向"}; }
    UINT HeaderFormat(int c) const override {
        // Columns 2 and 3, the amount and the serial number, align right; ValueFormat uses the
        // same pair, so titles stand over their values.
        return c == 2 || c == 3 ? kRight : CHistoryQueryBase::HeaderFormat(c);
    }
    UINT ValueFormat(int c) const override {
        return c == 2 || c == 3 ? kRight : CHistoryQueryBase::ValueFormat(c);
    }

    tzproto::TradeRspFundDetailHisQuery m_reply;
};
