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
    out = FromStore(*c, dyna, mmp);
    return true;
}

TradeQuote CDataStorageQuotes::FromStore(const tzui_data::Contract& c,
                                         const tzui_data::DynaData& dyna,
                                         const tzui_data::MmpData& mmp) {
    TradeQuote out;
    out.nameUtf8 = c.InstrumentName;
    out.decimals = c.PriceDecimals;
    out.tick = c.minPrice > 0 ? c.minPrice : 0;  // the active contracts' smallest price step
    out.bid1 = mmp.BuyPrice1 > 0 ? mmp.BuyPrice1 : 0;
    out.ask1 = mmp.SellPrice1 > 0 ? mmp.SellPrice1 : 0;
    out.last = dyna.LastPrice > 0 ? dyna.LastPrice : 0;
    // An order at the opposite price is meant to trade at once. A latest trade outside the best
    // prices means the book was left behind by the market (a server may push the latest quote
    // without the book): the opposite price then never lies on the wrong side of that trade.
    if (out.last > 0 && out.bid1 > 0 && out.last < out.bid1) out.bid1 = out.last;
    if (out.last > 0 && out.ask1 > 0 && out.last > out.ask1) out.ask1 = out.last;
    out.preSettle = c.PreSettlementPrice;
    out.marginRatio = c.securityDepositProportion;
    out.feeRatio = c.transactionFare;
    out.upperLimit = c.UpperLimitPrice;
    out.lowerLimit = c.LowerLimitPrice;
    out.preClose = c.PreClosePrice;
    const double bids[5] = {mmp.BuyPrice1, mmp.BuyPrice2, mmp.BuyPrice3, mmp.BuyPrice4,
                            mmp.BuyPrice5};
    const double asks[5] = {mmp.SellPrice1, mmp.SellPrice2, mmp.SellPrice3, mmp.SellPrice4,
                            mmp.SellPrice5};
    const int32_t bidVolumes[5] = {mmp.BuyVolume1, mmp.BuyVolume2, mmp.BuyVolume3, mmp.BuyVolume4,
                                   mmp.BuyVolume5};
    const int32_t askVolumes[5] = {mmp.SellVolume1, mmp.SellVolume2, mmp.SellVolume3,
                                   mmp.SellVolume4, mmp.SellVolume5};
    for (int i = 0; i < 5; ++i) {
        out.bids[i] = bids[i] > 0 ? bids[i] : 0;
        out.asks[i] = asks[i] > 0 ? asks[i] : 0;
        out.bidVolumes[i] = bidVolumes[i];
        out.askVolumes[i] = askVolumes[i];
    }
    return out;
}

std::vector<std::string> CDataStorageQuotes::ActiveContracts() {
    return m_store->GetActiveContractCodes();
}
