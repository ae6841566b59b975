/*
 * Holds a local copy of the user's favourites and keeps it in step with the configuration service.
 * An add or a delete edits m_optional first and sends the change afterwards, so the getters show
 * it before the service has answered. Such an edit is provisional: whether the service confirms or
 * refuses it, TakeAnswer asks for the list again, and the answer to that request replaces the
 * whole copy.
 */
#include "CWatchListStore.h"

#include <algorithm>

#include "CMsgDipatch.h"
#include "CTZMessageBox.h"
#include "TzNotifyIds.h"
#include "proto/ConfigReply.h"

using namespace tzui_data;

namespace {

bool SameFavourite(const OptionalContract& oc, const std::string& code) {
    // A bare code may hold a point of its own ("Au99.99"): it is matched whole, like a key.
    return oc.Key() == code || oc.code == code;
}

// Builds the record that both the set and the delete request send, so a delete carries the name
// and sort position too.
tzproto::CommonOptionalShare Share(const OptionalContract& oc) {
    tzproto::CommonOptionalShare share;
    share.set_marketcode(oc.exchangeId);
    share.set_contractcode(oc.code);
    share.set_contractname(oc.name);
    share.set_orderby(oc.sortIndex);
    return share;
}

}  // namespace

CWatchListStore::CWatchListStore(CStoreLinks& links, CContractStore& contracts)
    : m_links(links), m_contracts(contracts) {}

void CWatchListStore::ReqOptionalContracts() {
    m_links.Config()->CfgOptionalShareGet(m_links.Inbox().CfgCallback());
}

void CWatchListStore::TakeAnswer(const tzproto::BaseMsg& msg) {
    int id = (int)msg.head().msgid();
    bool ok = false;
    std::unique_ptr<google::protobuf::Message> reply = m_links.Inbox().ReadReply(msg, ok);
    // An answer that yields no reply leaves the list as it is and raises no notification.
    if (!reply) return;
    if (!ok) {
        // The list was changed here before the service refused: read back what it holds.
        if (id == 226 || id == 230) ReqOptionalContracts();
    } else if (id == 228) {
        // The new list is built without the lock and swapped in under it, so readers see either
        // the old list or the new one, not a half-filled one.
        std::vector<OptionalContract> list;
        for (const auto& s : static_cast<const tzproto::RspOptionalShareGet&>(*reply).common()) {
            OptionalContract oc;
            oc.exchangeId = s.marketcode();
            oc.code = s.contractcode();
            oc.name = s.contractname();
            oc.sortIndex = s.orderby();
            list.push_back(oc);
        }
        std::lock_guard<std::mutex> g(m_lock);
        m_optional.swap(list);
    } else {
        // A confirmed change is read back as well, so that order and names end up as the service
        // holds them.
        ReqOptionalContracts();
    }
    // Raised after the lock is released, and on refusals and confirmations too; windows are then
    // notified again once the reloaded list arrives.
    CMsgDipatch::GetInstance()->Dispatch(notify_proc_optional_contract_update);
}

bool CWatchListStore::AddOptionalContract(const OptionalContract& contract) {
    if (!m_links.IsLogin(true)) return false;
    OptionalContract oc = contract;
    // Looked up before m_lock is taken, so the contract store is not called under this lock.
    const std::string name = m_contracts.InstrumentName(oc.Key());
    {
        std::lock_guard<std::mutex> g(m_lock);
        bool present = false;
        for (const auto& o : m_optional) present = present || o.Key() == oc.Key();
        if (!present) {
            // A new entry goes last: with three favourites present it gets index 3.
            oc.sortIndex = (int)m_optional.size();
            if (!name.empty()) oc.name = name;
            m_optional.push_back(oc);
        } else {
            // The -1 carries "already present" out of the locked block, because the message box
            // must not be shown under the lock.
            oc.sortIndex = -1;
        }
    }
    if (oc.sortIndex < 0) {
        CTZMessageBox(L"该合约已在自选中", L"提示", 0);
        return false;
    }
    m_links.Config()->CfgOptionalShareSet({Share(oc)}, m_links.Inbox().CfgCallback());
    return true;
}

bool CWatchListStore::DeleteOptionalContract(const std::string& code) {
    OptionalContract oc;
    {
        std::lock_guard<std::mutex> g(m_lock);
        // A bare code removes the first match in list order, even if another exchange lists the
        // same code.
        auto it = std::find_if(m_optional.begin(), m_optional.end(),
                               [&](const OptionalContract& o) { return SameFavourite(o, code); });
        if (it == m_optional.end()) return false;
        // Copied before the erase, since the request sent after unlocking still needs the record.
        oc = *it;
        m_optional.erase(it);
    }
    m_links.Config()->CfgOptionalShareDelete({Share(oc)}, m_links.Inbox().CfgCallback());
    return true;
}

std::vector<OptionalContract> CWatchListStore::GetOptionalContracts() {
    std::lock_guard<std::mutex> g(m_lock);
    return m_optional;
}

// Leaves out untouched when nothing matches, so callers must check the result.
bool CWatchListStore::GetOptionalContract(const std::string& code, OptionalContract& out) {
    std::lock_guard<std::mutex> g(m_lock);
    for (const auto& o : m_optional) {
        if (SameFavourite(o, code)) {
            out = o;
            return true;
        }
    }
    return false;
}

int CWatchListStore::GetOptionalContractCount() {
    std::lock_guard<std::mutex> g(m_lock);
    return (int)m_optional.size();
}

void CWatchListStore::Clear() {
    std::lock_guard<std::mutex> g(m_lock);
    m_optional.clear();
}
