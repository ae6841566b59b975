// CContractStore: the contracts of the UI data store with their latest quotes and books, the
// active contracts of the configuration service and the market-data subscriptions that feed
// them. The day's change of a latest quote is worked out by the skin's quote script, the same
// one the quote list and the panels run, so that every window shows one figure.
//
// Threads: the getters, ReqDyna and ReqMmp may be called from any thread; they copy under
// m_lock. Requests of static data and active contracts, and the Take* merges of the answers, run
// on the UI thread; the records are written only there (a contract's quote and book under its
// own lock). No lock is held while a source is called.
// Ownership: the store owns the part; contracts are shared with the windows that read them.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "CStoreLinks.h"
#include "TzUiData.h"

class CContractStore {
public:
    explicit CContractStore(CStoreLinks& links);

    void ReqStatic();
    void ReqDyna(const std::string& key);
    void ReqMmp(const std::string& key);
    void ReqActiveContracts();

    std::map<std::string, std::shared_ptr<tzui_data::Contract>> GetContractsMap();
    std::vector<std::shared_ptr<tzui_data::Contract>> GetContractsVec();
    std::shared_ptr<tzui_data::Contract> GetContract(const std::string& key);
    std::vector<std::string> GetActiveContractCodes();
    // The name the store knows for a contract; empty when none.
    std::string InstrumentName(const std::string& key);

    // The serial of the pending active-contract request; the trading window writes the serial
    // of the request it sends with the store's callback, so that the store takes the answer.
    std::atomic<uint64_t> m_activeSerial{IConfigSource::kNoRequest};

    // Merges the market-data answers into the records and raises 1, 0 and 2 for what changed.
    void TakeQuotes(const CStoreInbox::MarketAnswers& quotes);
    // Takes the active contracts of the pending request, subscribes their quotes and books and
    // raises 5.
    void TakeActiveContracts(const tzproto::BaseMsg& msg);

    // The day's change and its ratio (a fraction) of a quote against the contract's previous
    // prices, by the skin's "skin/modules/lua/quote.lua"; 0 and 0 where it works out none.
    static void WorkOutChange(const tzui_data::Contract& contract, tzui_data::DynaData& dyna);

    // Cancels every subscription and forgets every record (program exit).
    void Clear();

private:
    void Subscribe(const std::string& key, tzproto::ServiceType service);
    void TakeStatic(const tzproto::Response& rsp, bool& changed);
    void TakeDyna(const tzproto::Response& rsp, bool& changed);
    void TakeMmp(const tzproto::Response& rsp, bool& changed);
    std::shared_ptr<tzui_data::Contract> ContractLocked(const std::string& key);

    CStoreLinks& m_links;

    // Guarded by m_lock: the records and the subscriptions.
    std::mutex m_lock;
    std::map<std::string, std::shared_ptr<tzui_data::Contract>> m_contracts;
    std::vector<std::shared_ptr<tzui_data::Contract>> m_contractsVec;
    std::vector<std::string> m_activeCodes;
    std::map<std::string, int> m_dynaSubs, m_mmpSubs;  // key -> request id
    std::vector<int> m_staticReqs;
};
