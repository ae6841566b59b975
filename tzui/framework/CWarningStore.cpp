/*
 * Keeps the user's warnings, their results and the latest pushed tip, all under m_lock. A warning
 * is one TWarningInfo here but six records on the way to the service, one per condition:
 * ConvertBaseDataVector splits it and TakeWarnings joins the records again by contract. Methods
 * that change warnings only send; the answers 206, 210 and 214 make ProceWarningData request both
 * lists again, and 208 and 212 replace them. Requests, the message box and notifications happen
 * with m_lock released.
 */
#include "CWarningStore.h"

#include <chrono>
#include <random>

#include "CMsgDipatch.h"
#include "CTZMessageBox.h"
#include "TzCfg.h"
#include "TzNotifyIds.h"
#include "proto/ConfigReply.h"
#include "proto/ConfigText.h"

using namespace tzui_data;
using tzproto::BaseMsg;
using tzproto::ConfigText;

namespace {

void Raise(int id) {
    CMsgDipatch::GetInstance()->Dispatch(id);
}

}  // namespace

CWarningStore::CWarningStore(CStoreLinks& links, CContractStore& contracts)
    : m_links(links), m_contracts(contracts) {}

void CWarningStore::Clear() {
    std::lock_guard<std::mutex> g(m_lock);
    m_warnMap.clear();
    m_warnVec.clear();
    m_results.clear();
    m_tipJson.clear();
}

// ---- Pushed tips --------------------------------------------------------------------------

void CWarningStore::TakePushes(const CStoreInbox::MarketAnswers& pushes) {
    for (const auto& answer : pushes) {
        const tzproto::PushData* body = answer->Body<tzproto::PushData>();
        if (!body) continue;
        const tzproto::PushData& data = *body;
        {
            std::lock_guard<std::mutex> g(m_lock);
            // Stored before the notification, so a handler that calls GetCurrWarningTipJson finds
            // this text or a newer one; each push overwrites the one before.
            m_tipJson = data.msg();
        }
        ReqWarningDatas();
        Raise(notify_proc_push_data);
    }
}

std::string CWarningStore::GetCurrWarningTipJson() {
    std::lock_guard<std::mutex> g(m_lock);
    return m_tipJson;
}

// ---- Warnings ----------------------------------------------------------------------------

std::unordered_map<std::string, std::shared_ptr<TWarningInfo>> CWarningStore::GetWarnInfosMap() {
    // The copy shares its TWarningInfo objects with the store. TakeWarnings builds new objects
    // instead of editing these, so a caller's copy stays unchanged when the next list arrives.
    std::lock_guard<std::mutex> g(m_lock);
    return m_warnMap;
}

std::vector<std::shared_ptr<TWarningInfo>> CWarningStore::GetWarnInfosVec() {
    std::lock_guard<std::mutex> g(m_lock);
    return m_warnVec;
}

std::vector<std::shared_ptr<TWarningResultInfo>> CWarningStore::GetWarnResultInfosVec() {
    std::lock_guard<std::mutex> g(m_lock);
    return m_results;
}

std::string CWarningStore::GetCurrTime() {
    return std::to_string(ConfigText::LocalWallClockMillis(std::chrono::system_clock::now()));
}

// The generator is seeded once and shared by all callers, and std::mt19937 is not thread-safe,
// hence the lock around each draw. The callback yields 0 to n - 1, for n = 10 a digit 0 to 9, and
// 0 when n is not positive, which avoids a division by zero.
std::string CWarningStore::GenerateId() {
    static std::mutex lock;
    static std::mt19937 rng(std::random_device{}());
    return ConfigText::MakeWarningId(GetCurrTime(), [](int n) {
        std::lock_guard<std::mutex> g(lock);
        return n > 0 ? (int)(rng() % (unsigned)n) : 0;
    });
}

// Builds the record of one condition: 1 rise to a price, 2 fall to a price, 3 rise ratio, 4 fall
// ratio, 5 upper limit, otherwise lower limit. With a contract the store does not find, the limits
// are 0 and the quote fields are the defaults of DynaData.
CWarningStore::WarningRecord CWarningStore::ConvertBaseData(const TWarningInfo& info, int direction,
                                                            tzproto::GoldPriceWarningSetEnum action,
                                                            const std::string& time) {
    WarningRecord r;
    std::string code, exchange;
    if (!ConfigText::SplitInstrumentKey(info.ContractCode, code, exchange))
        code = info.ContractCode;
    std::shared_ptr<Contract> c = m_contracts.GetContract(info.ContractCode);
    DynaData dyna = c ? c->PeekDyna() : DynaData();
    double upper = c ? c->UpperLimitPrice : 0, lower = c ? c->LowerLimitPrice : 0;
    tzproto::WarnMethodEnum chosen = info.OnlyOnce ? tzproto::ONLY_ONE : tzproto::EVERYDAY_ONE_TIME;
    double scores = 0;
    bool show = false, flag = false;
    tzproto::WarnMethodEnum method = chosen;
    switch (direction) {
        case 1:
            // The flag says that the target still lies above the last price: 520 against 510 gives
            // true, 505 or 510 gives false. Case 2 mirrors this for a target below.
            scores = info.UpPrice, show = info.UpPriceOn, flag = info.UpPrice > dyna.LastPrice;
            // Price conditions are sent as ONLY_ONE whatever the user chose; the choice travels in
            // records 3 to 6, where TakeWarnings looks for it.
            method = tzproto::ONLY_ONE;
            break;
        case 2:
            scores = info.DownPrice, show = info.DownPriceOn,
            flag = info.DownPrice < dyna.LastPrice;
            method = tzproto::ONLY_ONE;
            break;
        case 3:
            scores = info.RiseRatio, show = info.RiseRatioOn;
            break;
        case 4:
            scores = info.FallRatio, show = info.FallRatioOn;
            break;
        case 5:
            // The limit comes from the contract, not from the user; TakeWarnings reads only the
            // switch back for directions 5 and 6.
            scores = upper, show = info.LimitUpOn;
            break;
        default:
            scores = lower, show = info.LimitDownOn;
            break;
    }
    r.set_contractcode(code);
    r.set_scores(scores);
    r.set_warnmethod(method);
    r.set_actiontime(time);
    r.set_actionenum(action);
    r.set_isshow(show);
    r.set_currentprice(dyna.LastPrice);
    r.set_direction(std::to_string(direction));
    r.set_warningflag(flag);
    r.set_openprice(dyna.OpenPrice);
    r.set_idnum(info.idNum);
    r.set_subisactive(info.IsActive);
    r.set_marketcode(exchange);
    return r;
}

std::vector<CWarningStore::WarningRecord> CWarningStore::ConvertBaseDataVector(
    const TWarningInfo& info, tzproto::GoldPriceWarningSetEnum action) {
    // Read once, so that the six records of a warning carry the same action time.
    std::string time = GetCurrTime();
    std::vector<WarningRecord> list;
    // Conditions that are switched off are sent too, with isshow false, so an update also carries
    // the switching off.
    for (int d = 1; d <= 6; ++d) list.push_back(ConvertBaseData(info, d, action, time));
    return list;
}

// True means that the request was handed over, not that the service accepted it.
bool CWarningStore::SendWarning(const TWarningInfo& info, tzproto::GoldPriceWarningSetEnum action) {
    m_links.Config()->TradeReqGoldPriceWarningSet(ConvertBaseDataVector(info, action),
                                                  m_links.Inbox().CfgCallback());
    return true;
}

bool CWarningStore::WarningAdd(TWarningInfo info) {
    if (!m_links.IsLogin(true)) return false;
    bool present;
    {
        std::lock_guard<std::mutex> g(m_lock);
        // The result is kept in a local so that the lock is free again before the message box
        // appears. The map is keyed by contract, which allows one warning for each.
        present = m_warnMap.count(info.ContractCode) != 0;
    }
    if (present) {
        CTZMessageBox(L"该合约已设置预警", L"提示", 0);
        return false;
    }
    info.idNum = GenerateId();
    return SendWarning(info, tzproto::INSERT);
}

bool CWarningStore::WarningModify(TWarningInfo info) {
    {
        std::lock_guard<std::mutex> g(m_lock);
        auto it = m_warnMap.find(info.ContractCode);
        if (it == m_warnMap.end()) return false;
        // The stored id replaces whatever the caller filled in, so the update names the warning
        // the service already knows.
        info.idNum = it->second->idNum;
    }
    return SendWarning(info, tzproto::UPDATE);
}

bool CWarningStore::WarningDisable(const std::string& code, bool off) {
    if (!m_links.ReadUser(nullptr)) {
        m_links.IsLogin(true);
        return false;
    }
    TWarningInfo info;
    {
        std::lock_guard<std::mutex> g(m_lock);
        auto it = m_warnMap.find(code);
        if (it == m_warnMap.end()) return false;
        // Copies the object itself, not the pointer: the shared entry must not change before the
        // service's list comes back. The copy also carries all the conditions, since SendWarning
        // sends the six records every time.
        info = *it->second;
    }
    info.IsActive = !off;
    return SendWarning(info, tzproto::UPDATE);
}

bool CWarningStore::WarningDelete(const std::string& code) {
    if (!m_links.IsLogin(true)) return false;
    std::string idNum;
    {
        std::lock_guard<std::mutex> g(m_lock);
        auto it = m_warnMap.find(code);
        if (it == m_warnMap.end()) return false;
        idNum = it->second->idNum;
    }
    std::string plain, exchange;
    // The service takes the contract code without its market; a key that cannot be split is sent
    // whole.
    if (!ConfigText::SplitInstrumentKey(code, plain, exchange)) plain = code;
    m_links.Config()->TradeReqGoldPriceWarningDelete(plain, idNum, m_links.Inbox().CfgCallback());
    return true;
}

bool CWarningStore::WarningDeleteAll() {
    if (!m_links.IsLogin(true)) return false;
    std::vector<IConfigSource::WarningDelete> list;
    {
        std::lock_guard<std::mutex> g(m_lock);
        for (const auto& w : m_warnVec) {
            IConfigSource::WarningDelete d;
            std::string plain, exchange;
            if (!ConfigText::SplitInstrumentKey(w->ContractCode, plain, exchange))
                plain = w->ContractCode;
            d.set_contractcode(plain);
            d.set_idnum(w->idNum);
            list.push_back(d);
        }
    }
    // With nothing to delete no request goes out and the caller gets false.
    if (list.empty()) return false;
    m_links.Config()->TradeReqGoldPriceWarningDeleteAll(list, m_links.Inbox().CfgCallback());
    return true;
}

bool CWarningStore::WaringClearHistory() {
    // m_results is not emptied here; it keeps the old entries until a new result list or Clear
    // replaces them.
    m_links.Config()->TradeReqWarningResultClearAll(m_links.Inbox().CfgCallback());
    return true;
}

void CWarningStore::ReqWarningDatas() {
    ReqWarningListDatas();
    ReqWarningResultDatas();
}

void CWarningStore::ReqWarningListDatas() {
    m_links.Config()->TradeReqGoldPriceWarningGet(m_links.Inbox().CfgCallback());
}

void CWarningStore::ReqWarningResultDatas() {
    m_links.Config()->TradeReqWarningResultGet(m_links.Inbox().CfgCallback());
}

void CWarningStore::ProceWarningData(const BaseMsg& msg) {
    int id = (int)msg.head().msgid();
    bool ok = false;
    std::unique_ptr<google::protobuf::Message> reply = m_links.Inbox().ReadReply(msg, ok);
    // A reply that could not be read or was not accepted changes nothing and raises nothing.
    if (!ok) return;
    switch (id) {
        case 206:
        case 210:
        case 214:
            ReqWarningDatas();
            break;
        case 208:
            // The cast relies on ReadReply making the message type that belongs to the id; a new
            // case needs the matching type there.
            TakeWarnings(static_cast<const tzproto::TradeRspGoldPriceWarningGet&>(*reply));
            Raise(notify_proc_warning_update);
            break;
        case 212:
            TakeResults(static_cast<const tzproto::TradeRsqWarningResultGet&>(*reply));
            Raise(notify_proc_warning_result_update);
            break;
        default:
            break;
    }
}

void CWarningStore::TakeWarnings(const tzproto::TradeRspGoldPriceWarningGet& reply) {
    std::unordered_map<std::string, std::shared_ptr<TWarningInfo>> map;
    std::vector<std::shared_ptr<TWarningInfo>> vec;
    std::unordered_map<std::string, bool> choiceRead;  // a record "3"-"6" gave the method
    for (const auto& r : reply.goldpricewarningget()) {
        std::string key = r.contractcode() + "." + r.marketcode();
        // A new key yields a null pointer, which marks the contract's first record. The map and
        // the vector then share one object, and the vector keeps the order of first appearance.
        auto& w = map[key];
        if (!w) {
            w = std::make_shared<TWarningInfo>();
            w->ContractCode = key;
            vec.push_back(w);
        }
        w->idNum = r.idnum();
        w->IsActive = r.subisactive();
        const std::string& dir = r.direction();
        if (dir == "1") {
            w->UpPriceOn = r.isshow();
            w->UpPrice = r.scores();
        } else if (dir == "2") {
            w->DownPriceOn = r.isshow();
            w->DownPrice = r.scores();
        } else if (dir == "3") {
            w->RiseRatioOn = r.isshow();
            w->RiseRatio = r.scores();
        } else if (dir == "4") {
            w->FallRatioOn = r.isshow();
            w->FallRatio = r.scores();
        } else if (dir == "5") {
            w->LimitUpOn = r.isshow();
        } else if (dir == "6") {
            w->LimitDownOn = r.isshow();
        }
        // The price conditions always go once only; the user's choice is in the others, and
        // only a warning without them takes it from a price record.
        bool choice = dir == "3" || dir == "4" || dir == "5" || dir == "6";
        // Example: record "1" with ONLY_ONE sets OnlyOnce to true for now; record "3" with
        // EVERYDAY_ONE_TIME sets it to false and marks the choice as read; a later "2" with
        // ONLY_ONE is then ignored. The result does not depend on whether price records come
        // first.
        bool& read = choiceRead[key];
        if (choice || !read) w->OnlyOnce = r.warnmethod() == tzproto::ONLY_ONE;
        read = read || choice;
    }
    // Locked only for the swap, so readers see the old pair or the new one during the parsing,
    // each complete. The guard is destroyed before the locals, so the old entries are released
    // outside the lock.
    std::lock_guard<std::mutex> g(m_lock);
    m_warnMap.swap(map);
    m_warnVec.swap(vec);
}

void CWarningStore::TakeResults(const tzproto::TradeRsqWarningResultGet& reply) {
    std::vector<std::shared_ptr<TWarningResultInfo>> results;
    for (const auto& r : reply.warningresultget()) {
        auto info = std::make_shared<TWarningResultInfo>();
        info->ContractCode = r.contractcode();
        info->WarningTime = r.warningtime();
        // The reason text goes from UTF-8 through UTF-16 to GBK, so WarningReason must be read as
        // GBK, while the contract code is kept as received.
        info->WarningReason = TzCfg::UNICODEtoGBK(
            TzCfg::UTF8toUNICODE(ConfigText::WarningReasonText(r.warningreason())));
        info->Updatetime = r.updatetime();
        results.push_back(info);
    }
    std::lock_guard<std::mutex> g(m_lock);
    // The new list replaces the old one whole, so an empty answer clears the results.
    m_results.swap(results);
}
