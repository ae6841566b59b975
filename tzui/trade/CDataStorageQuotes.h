// The UI data store as the trade windows read it. UI thread only.
#pragma once

#include "TradeServices.h"

class CDataStorage;

class CDataStorageQuotes : public ITradeQuotes {
public:
    // The process-wide store unless one is given.
    explicit CDataStorageQuotes(CDataStorage* store = nullptr);
    bool Find(const std::string& key, TradeQuote& out) override;
    std::vector<std::string> ActiveContracts() override;

private:
    CDataStorage* m_store;
};
