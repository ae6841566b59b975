/*
 * Holds a list of contract keys in memory and tells registered callbacks when a store notice has
 * rebuilt it. HandleZXPZ does not touch that list: it changes the store, and the list follows once
 * the store's notice reaches NotifyZXPZ. The lookups therefore answer from the last rebuild, while
 * HandleZXPZ asks the store itself.
 */
#include "CZXPZ.h"

#include <strings.h>

#include "CDataStorage.h"
#include "TzCfg.h"

namespace {

class CZXPZDataStore : public IZXPZStore {
public:
    bool IsGuest() override {
        TUserInfo info;
        TzCfg().GetUserInfo(info);
        return info.isTourist;
    }
    bool IsLogin(bool prompt) override { return CDataStorage::GetInstance()->IsLogin(prompt); }
    std::shared_ptr<tzui_data::Contract> GetContract(const std::string& key) override {
        return CDataStorage::GetInstance()->GetContract(key);
    }
    std::vector<tzui_data::OptionalContract> GetOptionalContracts() override {
        return CDataStorage::GetInstance()->GetOptionalContracts();
    }
    bool AddOptionalContract(const tzui_data::OptionalContract& contract) override {
        return CDataStorage::GetInstance()->AddOptionalContract(contract);
    }
    bool DeleteOptionalContract(const std::string& code) override {
        return CDataStorage::GetInstance()->DeleteOptionalContract(code);
    }
};

}  // namespace

std::shared_mutex CZXPZ::s_lock;

TZ_BEGIN_MSGMAP(CZXPZ, CTzCmdTarget)
TZ_ON_NOTIFY(tzui_data::notify_proc_quote_login, tz_mode_post_ui, &CZXPZ::NotifyZXPZ)
TZ_ON_NOTIFY(tzui_data::notify_proc_quote_logout, tz_mode_post_ui, &CZXPZ::NotifyZXPZ)
TZ_ON_NOTIFY(tzui_data::notify_proc_optional_contract_update, tz_mode_post_ui, &CZXPZ::NotifyZXPZ)
TZ_END_MSGMAP()

CZXPZ* CZXPZ::getInstance() {
    static CZXPZ instance;
    return &instance;
}

CZXPZ::CZXPZ()
    : m_defaults{"Au(T+D).SGE", "Ag(T+D).SGE", "mAu(T+D).SGE",
                 "XAU.GOLD",    "XAG.GOLD",    "USD.FOREX"} {
    // Must come after m_defaults is filled, as SetStore copies it when nobody is logged in.
    SetStore(nullptr);
}

CZXPZ::~CZXPZ() {
    TzDetach();
}

// Runs no callbacks, so a listener registered earlier hears of the new list only at the next
// notice.
void CZXPZ::SetStore(std::shared_ptr<IZXPZStore> store) {
    m_store = store ? std::move(store) : std::make_shared<CZXPZDataStore>();
    m_zxpzs.clear();
    // Asks without prompting, so that building the singleton does not ask the user to log in.
    if (!m_store->IsLogin(false)) {
        m_zxpzs = m_defaults;
        return;
    }
    // The favourites the store holds already: their notice may have come before this store was
    // set, and the list would stay empty until the next change.
    for (const auto& c : m_store->GetOptionalContracts()) m_zxpzs.push_back(c.Key());
}

// With ids 0, 1 and 2 held and 0 cancelled, the size is 2, which is taken, so the next id is 3. A
// cancelled id can be given out again, so a caller must not cancel the same id twice.
int CZXPZ::Register(Callback callback) {
    std::unique_lock<std::shared_mutex> lock(s_lock);
    // The number held, moved on past ids still registered so that ids never meet.
    int id = static_cast<int>(m_callbacks.size());
    while (m_callbacks.count(id)) ++id;
    m_callbacks[id] = std::move(callback);
    return id;
}

void CZXPZ::Cancel(int id) {
    std::unique_lock<std::shared_mutex> lock(s_lock);
    m_callbacks.erase(id);
}

int CZXPZ::GetZXPZs(std::vector<std::string>& out) {
    out = m_zxpzs;
    return static_cast<int>(out.size());
}

// True means the request was dealt with, not that the favourites changed: a guest gets it after
// the prompt, and the results of adding and deleting are not looked at.
bool CZXPZ::HandleZXPZ(const std::string& objId) {
    if (m_store->IsGuest()) {
        m_store->IsLogin(true);
        return true;
    }
    auto contract = m_store->GetContract(objId);
    if (!contract) return false;
    std::string code, exchange;
    TzCfg::SplitObj(objId, code, exchange);
    const auto held = m_store->GetOptionalContracts();
    // The favourite is named by its whole key: a code may hold a point of its own ("Au99.99").
    std::string heldKey;
    // The first entry with the same code is taken, and one whose exchange matches too replaces it.
    // With code X held under A and B, asking for X under B picks B, and asking for X under C picks
    // A.
    for (const auto& c : held)
        if (c.code == code && (heldKey.empty() || c.exchangeId == exchange)) heldKey = c.Key();
    if (heldKey.empty()) {
        tzui_data::OptionalContract add;
        add.exchangeId = exchange;
        add.code = code;
        add.name = contract->InstrumentName;
        // Places the new entry after those held: with four favourites it gets 4.
        add.sortIndex = static_cast<int>(held.size());
        m_store->AddOptionalContract(add);
    } else {
        m_store->DeleteOptionalContract(heldKey);
    }
    return true;
}

// Ignores case, so "xau.gold" finds "XAU.GOLD".
bool CZXPZ::IsZXPZ(const std::string& objId) {
    for (const auto& id : m_zxpzs)
        if (strcasecmp(id.c_str(), objId.c_str()) == 0) return true;
    return false;
}

// Splits at the last point because a code may hold one: "Au99.99.SGE" gives "SGE". Without a point
// the result is empty.
std::string CZXPZ::GetXchgID(const std::string& objId) {
    const auto dot = objId.rfind('.');
    return dot == std::string::npos ? std::string() : objId.substr(dot + 1);
}

bool CZXPZ::NotifyZXPZ(int id) {
    m_zxpzs.clear();
    if (id == tzui_data::notify_proc_optional_contract_update ||
        id == tzui_data::notify_proc_quote_login) {
        for (const auto& c : m_store->GetOptionalContracts()) m_zxpzs.push_back(c.Key());
    } else if (id == tzui_data::notify_proc_quote_logout) {
        m_zxpzs = m_defaults;
    }
    // Register gives out ids from 0 up, so -1 matches none and every callback runs.
    CallRegMoudleFunc(-1);
    return true;
}

void CZXPZ::CallRegMoudleFunc(int id) {
    auto it = m_callbacks.find(id);
    if (it != m_callbacks.end()) {
        it->second(static_cast<UINT>(id), 0);
        return;
    }
    // A copy, so that a callback may cancel or register.
    const auto callbacks = m_callbacks;
    for (const auto& [regId, fn] : callbacks) fn(static_cast<UINT>(regId), 0);
}
