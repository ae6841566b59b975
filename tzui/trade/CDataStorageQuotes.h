// The UI data store as the trade windows read it. UI thread only.
#pragma once

#include "TradeServices.h"
#include "TzUiData.h"

class CDataStorage;

class CDataStorageQuotes : public ITradeQuotes {
public:
    // The process-wide store unless one is given.
    explicit CDataStorageQuotes(CDataStorage* store = nullptr);
    bool Find(const std::string& key, TradeQuote& out) override;
    std::vector<std::string> ActiveContracts() override;

    // The trade side's quote of a contract from its record, latest quote and book; the best
    // prices an order at the opposite price takes never lie on the wrong side of the latest trade.
    static TradeQuote FromStore(const tzui_data::Contract& contract,
                                const tzui_data::DynaData& dyna, const tzui_data::MmpData& mmp);

private:
    CDataStorage* m_store;
};
