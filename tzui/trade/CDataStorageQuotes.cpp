#include "CDataStorageQuotes.h"

#include "CDataStorage.h"

CDataStorageQuotes::CDataStorageQuotes(CDataStorage* store)
    : m_store(store ? store : CDataStorage::GetInstance()) {}

bool CDataStorageQuotes::Find(const std::string& key, TradeQuote& out) {
    const std::shared_ptr<tzui_data::Contract> c = m_store->GetContract(key);
    if (!c) return false;
    // Only the board's contract is asked for: its quote and book are kept subscribed.
    const tzui_data::DynaData dyna = c->GetDyna();
    const tzui_data::MmpData mmp = c->GetMmp();
    out = TradeQuote();
    out.nameUtf8 = c->InstrumentName;
    out.decimals = c->PriceDecimals;
    out.bid1 = mmp.BuyPrice1 > 0 ? mmp.BuyPrice1 : 0;
    out.ask1 = mmp.SellPrice1 > 0 ? mmp.SellPrice1 : 0;
    out.last = dyna.LastPrice > 0 ? dyna.LastPrice : 0;
    out.preSettle = c->PreSettlementPrice;
    out.marginRatio = c->securityDepositProportion;
    out.feeRatio = c->transactionFare;
    out.upperLimit = c->UpperLimitPrice;
    out.lowerLimit = c->LowerLimitPrice;
    return true;
}

std::vector<std::string> CDataStorageQuotes::ActiveContracts() {
    return m_store->GetActiveContractCodes();
}
