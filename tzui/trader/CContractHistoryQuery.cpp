/*
 * Turns the selected filters into request strings: the contract by ANSI conversion, the trade type
 * through TradeTypeFilterText.
 */
#include "CContractHistoryQuery.h"

#include "TraderTexts.h"

using namespace tztrader;

std::string CContractHistoryQuery::ContractRequestText() const {
    const CString contract = Contract();
    return contract == L"全部" ? std::string() : CStringToAnsi(contract);
}

std::string CContractHistoryQuery::TradeTypeRequestText() const {
    return TradeTypeFilterText(TradeType());
}
