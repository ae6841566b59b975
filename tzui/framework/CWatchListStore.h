// CWatchListStore: the user's watch list (the optional contracts) as the configuration service
// keeps it: asked for at login, changed here and on the service, replaced by the service's
// answer, which raises 6.
//
// Threads: the getters may be called from any thread; they copy under m_lock. Requests, changes
// (which may show a message box) and TakeAnswer run on the UI thread. No lock is held while a
// source is called or a message box is shown.
// Ownership: the store owns the part.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "CContractStore.h"
#include "CStoreLinks.h"
#include "TzUiData.h"

class CWatchListStore {
public:
    CWatchListStore(CStoreLinks& links, CContractStore& contracts);

    void ReqOptionalContracts();
    bool AddOptionalContract(const tzui_data::OptionalContract& contract);
    // code: the full key (code "." exchange) or the code alone.
    bool DeleteOptionalContract(const std::string& code);
    std::vector<tzui_data::OptionalContract> GetOptionalContracts();
    bool GetOptionalContract(const std::string& code, tzui_data::OptionalContract& out);
    int GetOptionalContractCount();

    // An answer of the service to a watch-list request (226, 228, 230).
    void TakeAnswer(const tzproto::BaseMsg& msg);
    // Forgets the user's list (logout).
    void Clear();

private:
    CStoreLinks& m_links;
    CContractStore& m_contracts;
    std::mutex m_lock;
    std::vector<tzui_data::OptionalContract> m_optional;
};
