// CHistoryOrderQueryWnd: the history view of the orders, by contract and trade type.
#pragma once

#include "CHistoryQueryBase.h"
#include "trade.pb.h"

class CHistoryOrderQueryWnd : public CHistoryQueryBase {
public:
    // The contract filter offers the active contracts without their exchange, then "全部".
    static std::vector<CString> ContractChoices();
    static std::vector<CString> TradeTypeChoices();
    void SelectFilter(int which, const CString& text) override;
    const CString& Contract() const { return m_contract; }
    const CString& TradeType() const { return m_tradeType; }

protected:
    int AnswerId() const override { return tzproto::Msg_RspOrderHisQuery; }
    std::vector<CString> Titles() const override;
    uint64_t Query(const std::string& start, const std::string& end) override;
    void Parse(const tzproto::BaseMsg& answer) override {
        m_reply.Clear();
        m_reply.ParsePartialFromString(answer.body().msgdata());
    }
    int Records() const override { return m_reply.orderhisquery_size(); }
    std::vector<CString> Cells(int record) const override;
    int ColumnWidth(int column) const override;
    std::vector<std::vector<CString>> FilterItems() const override {
        return {ContractFilterItems(), TradeTypeFilterItems()};
    }
    std::vector<CString> FilterLabels() const override { return {L"合约代码", L"交易类型"}; }
    UINT HeaderFormat(int c) const override {
        return c <= 3 || c == 9 ? CHistoryQueryBase::HeaderFormat(c) : kRight;
    }
    UINT ValueFormat(int c) const override {
        return (c >= 4 && c <= 8) || c == 10 ? kRight : CHistoryQueryBase::ValueFormat(c);
    }

    tzproto::TradeRspOrderHisQuery m_reply;
    CString m_contract = L"全部";
    CString m_tradeType = L"全部";
};
