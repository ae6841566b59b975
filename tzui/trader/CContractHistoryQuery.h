// CContractHistoryQuery: the base of the history views filtered by contract and trade type (the
// orders and the deals): the two filter combo boxes and the request's texts of what they hold.
// Threads: UI thread only, like every page.
// Ownership: holds nothing beyond CHistoryQueryBase.
#pragma once

#include <string>

#include "CHistoryQueryBase.h"

class CContractHistoryQuery : public CHistoryQueryBase {
public:
    CString Contract() const { return FilterText(0); }
    CString TradeType() const { return FilterText(1); }

protected:
    std::vector<std::vector<CString>> FilterItems() const override {
        return {ContractFilterItems(), TradeTypeFilterItems()};
    }
    std::vector<CString> FilterLabels() const override { return {L"合约代码", L"交易类型"}; }
    // The request's contract code: empty for "全部".
    std::string ContractRequestText() const;
    std::string TradeTypeRequestText() const;
};
