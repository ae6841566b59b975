/*
 * Keeps one record per contract key and fills it from the market source (static data, quotes,
 * books) and from the configuration service (active contracts). Requests go out with the inbox's
 * callbacks; the queued answers come back through TakeQuotes and TakeActiveContracts, which create
 * missing records under m_lock and raise their notifications after releasing it. An
 * active-contract answer in turn subscribes the quotes and books of its contracts. The map and the
 * vector share the same records, so they have to grow and be cleared together.
 */
#include "CContractStore.h"

#include "CMsgDipatch.h"
#include "TzCfg.h"
#include "TzNotifyIds.h"
#include "lua_calculator.h"
#include "msgid.pb.h"
#include "proto/CQuoteBlock.h"
#include "proto/CStaticData.h"
#include "proto/ConfigReply.h"
#include "quote.pb.h"
#include "static.pb.h"

using namespace tzui_data;
using tzproto::BaseMsg;
using tzproto::ConfigReply;
using tzproto::ReplyStatus;

namespace {

void Raise(int id) {
    CMsgDipatch::GetInstance()->Dispatch(id);
}

}  // namespace

CContractStore::CContractStore(CStoreLinks& links) : m_links(links) {}

void CContractStore::ReqStatic() {
    std::vector<TMarketsInfo> markets;
    TzCfg().GetShowMarkets(markets);
    auto market = m_links.Market();
    for (const TMarketsInfo& m : markets) {
        // Lists without data of their own (the watch list) ask for nothing.
        if (m.id.empty() || !m.bNeedReq) continue;
        tzproto::Request req;
        req.set_service(tzproto::ServiceStaticCode);
        req.set_sub(tzproto::SubOn);
        req.add_objs(m.id);
        // Only storing the id needs m_lock. A repeated ReqStatic sends the requests again and
        // keeps the further ids as well, so that Clear can cancel all of them.
        int id = market->ReqQuote(req, m_links.Inbox().QuoteCallback());
        std::lock_guard<std::mutex> g(m_lock);
        m_staticReqs.push_back(id);
    }
}

// Works in three steps: reserve the key under the lock, send the request without it, then store
// the id under the lock again. ServiceDyna selects m_dynaSubs and every other service falls to
// m_mmpSubs, so a third kind of subscription would need a map of its own here and in Clear.
void CContractStore::Subscribe(const std::string& key, tzproto::ServiceType service) {
    if (key.empty()) return;
    std::shared_ptr<IMarketDataSource> market = m_links.Market();
    {
        std::lock_guard<std::mutex> g(m_lock);
        auto& subs = service == tzproto::ServiceDyna ? m_dynaSubs : m_mmpSubs;
        if (subs.count(key)) return;
        subs[key] = -1;  // taken: a second caller does not subscribe again
    }
    tzproto::Request req;
    req.set_service(service);
    req.set_sub(tzproto::SubOn);
    req.add_objs(key);
    int id = market->ReqQuote(req, m_links.Inbox().QuoteCallback());
    std::lock_guard<std::mutex> g(m_lock);
    auto& subs = service == tzproto::ServiceDyna ? m_dynaSubs : m_mmpSubs;
    // Clear may have emptied the map while the request was being sent. Looking the key up again,
    // instead of writing subs[key], keeps this step from putting back an entry that was just
    // removed.
    auto it = subs.find(key);
    if (it != subs.end()) it->second = id;
}

void CContractStore::ReqDyna(const std::string& key) {
    Subscribe(key, tzproto::ServiceDyna);
}

void CContractStore::ReqMmp(const std::string& key) {
    Subscribe(key, tzproto::ServiceMmp);
}

// The map is the caller's own copy, but the records in it are the live shared ones, so later
// merges show through them.
std::map<std::string, std::shared_ptr<Contract>> CContractStore::GetContractsMap() {
    std::lock_guard<std::mutex> g(m_lock);
    return m_contracts;
}

std::vector<std::shared_ptr<Contract>> CContractStore::GetContractsVec() {
    std::lock_guard<std::mutex> g(m_lock);
    return m_contractsVec;
}

std::shared_ptr<Contract> CContractStore::GetContract(const std::string& key) {
    std::lock_guard<std::mutex> g(m_lock);
    auto it = m_contracts.find(key);
    return it == m_contracts.end() ? nullptr : it->second;
}

std::vector<std::string> CContractStore::GetActiveContractCodes() {
    std::lock_guard<std::mutex> g(m_lock);
    return m_activeCodes;
}

std::string CContractStore::InstrumentName(const std::string& key) {
    std::lock_guard<std::mutex> g(m_lock);
    auto it = m_contracts.find(key);
    return it == m_contracts.end() ? std::string() : it->second->InstrumentName;
}

// Finds a record or creates it. The caller must hold m_lock, which is not recursive, so the public
// getters cannot be called from here. A new record enters both the map and the vector; the vector
// therefore keeps the order of creation, while the map is sorted by key. Of the two halves of the
// key only the exchange is kept.
std::shared_ptr<Contract> CContractStore::ContractLocked(const std::string& key) {
    auto it = m_contracts.find(key);
    if (it != m_contracts.end()) return it->second;
    auto c = std::make_shared<Contract>();
    c->key = key;
    std::string code;
    TzCfg::SplitObj(key, code, c->ExchangeID);
    m_contracts[key] = c;
    m_contractsVec.push_back(c);
    return c;
}

// Moves the ids out under the lock and cancels them after releasing it. The swaps leave the
// members empty at once, so a Subscribe that comes in between starts afresh. Without a market
// source the cancelling is skipped, but the records are dropped all the same.
void CContractStore::Clear() {
    std::map<std::string, int> dyna, mmp;
    std::vector<int> statics;
    {
        std::lock_guard<std::mutex> g(m_lock);
        dyna.swap(m_dynaSubs);
        mmp.swap(m_mmpSubs);
        statics.swap(m_staticReqs);
        m_contracts.clear();
        m_contractsVec.clear();
        m_activeCodes.clear();
    }
    if (auto market = m_links.MarketIfAny()) {
        for (auto& s : dyna) market->ReqCancel(s.second, tzproto::ServiceDyna);
        for (auto& s : mmp) market->ReqCancel(s.second, tzproto::ServiceMmp);
        for (int id : statics) market->ReqCancel(id, tzproto::ServiceStaticCode);
    }
    // From here on an active-contract answer still under way no longer matches the serial, and
    // TakeActiveContracts ignores it.
    m_activeSerial = IConfigSource::kNoRequest;
}

// ---- Market-data answers ------------------------------------------------------------------

void CContractStore::TakeQuotes(const CStoreInbox::MarketAnswers& quotes) {
    // The flags gather over the whole batch: ten quote answers raise one update, not ten, and a
    // service whose answers all failed or brought no data raises none.
    bool statics = false, dyna = false, mmp = false;
    for (const auto& answer : quotes) {
        if (answer->IsFailure()) continue;
        const tzproto::Response* body = answer->Body<tzproto::Response>();
        // An answer with another kind of body or an error result is passed over alone; the rest of
        // the batch still counts.
        if (!body || body->result() != tzproto::ErrServiceOK) continue;
        const tzproto::Response& rsp = *body;
        switch (rsp.service()) {
            case tzproto::ServiceStaticCode:
                TakeStatic(rsp, statics);
                break;
            case tzproto::ServiceDyna:
                TakeDyna(rsp, dyna);
                break;
            case tzproto::ServiceMmp:
                TakeMmp(rsp, mmp);
                break;
            default:
                break;
        }
    }
    // Raised once the whole batch is merged and m_lock is free, so a handler may call the getters.
    if (statics) Raise(notify_proc_contracts_update);
    if (dyna) Raise(notify_proc_dyna_update);
    if (mmp) Raise(notify_proc_mmp_update);
}

void CContractStore::TakeStatic(const tzproto::Response& rsp, bool& changed) {
    std::lock_guard<std::mutex> g(m_lock);
    for (const tzproto::QuoteData& d : rsp.data()) {
        if (!d.has_staticcodes()) continue;
        const tzproto::StaticCode& sc = d.staticcodes();
        for (const tzproto::InstrumentInfo& inst : sc.instruments()) {
            auto c = ContractLocked(CStaticData::InstrumentKey(sc, inst));
            c->InstrumentName = inst.instrumentname();
            // Replaces the exchange that ContractLocked split from the key with the one the
            // service names.
            c->ExchangeID = sc.exchangeid();
            // The service's mark for "no price" becomes 0, so readers of these four prices meet 0
            // and not the mark.
            auto price = [](double p) { return CStaticData::IsNoPrice(p) ? 0.0 : p; };
            c->PreSettlementPrice = price(inst.presettlementprice());
            c->PreClosePrice = price(inst.precloseprice());
            c->UpperLimitPrice = price(inst.upperlimitprice());
            c->LowerLimitPrice = price(inst.lowerlimitprice());
            changed = true;
        }
    }
}

// Feeds the script its inputs by name and reads two results back by name, so these names have to
// match those used in quote.lua. A new calculator is made for each call, which keeps values of one
// contract from reaching the next. The contract is only read; the results go into the quote passed
// in.
void CContractStore::WorkOutChange(const Contract& c, DynaData& v) {
    auto calc = create_lua_calculator();
    calc->set("PreSettlementPrice", c.PreSettlementPrice);
    calc->set("PreClosePrice", c.PreClosePrice);
    calc->set("LastPrice", v.LastPrice);
    calc->set("OpenPrice", v.OpenPrice);
    calc->set("HighestPrice", v.HighestPrice);
    calc->set("LowestPrice", v.LowestPrice);
    calc->set("Volume", v.Volume);
    calc->set("Amount", v.Amount);
    calc->run_file(TzCfg().GetCfgDirectory() + "skin/modules/lua/quote.lua",
                   {"Change", "ChangeRatio"});
    double change = 0, ratio = 0;
    v.Change = calc->get("Change", change) ? change : 0;
    // A script result of 1.25 is stored as 0.0125.
    v.ChangeRatio = calc->get("ChangeRatio", ratio) ? ratio / 100 : 0;  // the script's is in %
}

void CContractStore::TakeDyna(const tzproto::Response& rsp, bool& changed) {
    // Pairs each record with a working copy of its quote. Readers keep seeing the old quote until
    // SetDyna replaces it whole, with the change already worked out.
    std::vector<std::pair<std::shared_ptr<Contract>, DynaData>> taken;
    {
        std::lock_guard<std::mutex> g(m_lock);
        for (const tzproto::QuoteData& d : rsp.data()) {
            if (!d.has_dynas()) continue;
            const tzproto::QuoteDyna& q = d.dynas();
            auto c = ContractLocked(d.obj());
            // Starting from the stored quote keeps the fields that are not set below. If one
            // answer holds the same contract twice, both entries start from the same stored quote
            // and the later one wins.
            DynaData v = c->PeekDyna();
            // The newest entry of each column; an empty column gives 0.
            auto last = [](const auto& column, auto& out) {
                out = {};
                CQuoteBlock::LastValue(column, &out);
            };
            last(q.lastprice(), v.LastPrice);
            last(q.openprice(), v.OpenPrice);
            last(q.highestprice(), v.HighestPrice);
            last(q.lowestprice(), v.LowestPrice);
            last(q.averageprice(), v.AveragePrice);
            last(q.amount(), v.Amount);
            last(q.volume(), v.Volume);
            last(q.time(), v.Time);
            taken.emplace_back(c, v);
        }
    }
    // The script runs without the store's lock; the previous prices are written on this thread.
    for (auto& [c, v] : taken) {
        WorkOutChange(*c, v);
        c->SetDyna(v);
        changed = true;
    }
}

// A book is built from a blank MmpData and replaces the old one whole, so a level whose column is
// empty becomes 0 and does not keep its earlier value. SetMmp takes the record's own lock while
// m_lock is held; code that holds a record's lock must therefore not ask for m_lock, or the two
// could deadlock.
void CContractStore::TakeMmp(const tzproto::Response& rsp, bool& changed) {
    std::lock_guard<std::mutex> g(m_lock);
    for (const tzproto::QuoteData& d : rsp.data()) {
        if (!d.has_mmps()) continue;
        const tzproto::QuoteMmp& q = d.mmps();
        MmpData m;
        auto price = [](const google::protobuf::RepeatedField<double>& col) {
            double v = 0;
            return CQuoteBlock::LastValue(col, &v) ? v : 0.0;
        };
        auto volume = [](const google::protobuf::RepeatedField<int64_t>& col) {
            int64_t v = 0;
            return CQuoteBlock::LastValue(col, &v) ? (int32_t)v : 0;
        };
        m.BuyPrice1 = price(q.buyprice1());
        m.BuyPrice2 = price(q.buyprice2());
        m.BuyPrice3 = price(q.buyprice3());
        m.BuyPrice4 = price(q.buyprice4());
        m.BuyPrice5 = price(q.buyprice5());
        m.SellPrice1 = price(q.sellprice1());
        m.SellPrice2 = price(q.sellprice2());
        m.SellPrice3 = price(q.sellprice3());
        m.SellPrice4 = price(q.sellprice4());
        m.SellPrice5 = price(q.sellprice5());
        m.BuyVolume1 = volume(q.buyvolume1());
        m.BuyVolume2 = volume(q.buyvolume2());
        m.BuyVolume3 = volume(q.buyvolume3());
        m.BuyVolume4 = volume(q.buyvolume4());
        m.BuyVolume5 = volume(q.buyvolume5());
        m.SellVolume1 = volume(q.sellvolume1());
        m.SellVolume2 = volume(q.sellvolume2());
        m.SellVolume3 = volume(q.sellvolume3());
        m.SellVolume4 = volume(q.sellvolume4());
        m.SellVolume5 = volume(q.sellvolume5());
        ContractLocked(d.obj())->SetMmp(m);
        changed = true;
    }
}

// ---- Active contracts ---------------------------------------------------------------------

void CContractStore::ReqActiveContracts() {
    // A newer request overwrites the serial, so the answer to an older one is ignored.
    m_activeSerial = m_links.Config()->TradeReqActiveContractCodeGet(m_links.Inbox().CfgCallback());
}

void CContractStore::TakeActiveContracts(const BaseMsg& msg) {
    if (msg.head().reqid() != m_activeSerial.load()) return;  // not the store's
    tzproto::TradeRspActiveContractCodeGet reply;
    ReplyStatus status = ConfigReply::Read(msg, 224, reply);
    // A reply that failed is handed to the inbox as a refusal, and the previous active list stays
    // as it was.
    if (status != ReplyStatus::Ok) {
        m_links.Inbox().AddRefusal(msg, 224, status, reply);
        return;
    }
    // A second list of the keys is needed because ReqDyna and ReqMmp take m_lock themselves, so
    // they can run only after the block below has ended.
    std::vector<std::string> keys;
    bool any;
    {
        std::lock_guard<std::mutex> g(m_lock);
        // Only the list of codes is rebuilt. Records that the new reply does not name stay in the
        // map with the fields they had.
        m_activeCodes.clear();
        for (const auto* r : ConfigReply::ActiveContracts(reply)) {
            std::string key = ConfigReply::ContractKey(*r);
            auto c = ContractLocked(key);
            c->ContractMechanismName = r->contractmechanismname();
            c->ContractMechanismCode = r->contractmechanismcode();
            c->isActive = r->isactive();
            c->orderBy = r->orderby();
            c->Remark = r->remark();
            c->countLimit = r->countlimit();
            c->goodsInStockOrDelay = r->goodsinstockordelay();
            c->minPrice = r->minprice();
            c->securityDepositProportion = r->securitydepositproportion();
            c->transactionFare = r->transactionfare();
            c->PriceDecimals = ConfigReply::PriceDecimals(r->minprice());
            m_activeCodes.push_back(key);
            keys.push_back(key);
        }
        // Looks at the whole store and not at the reply: an empty reply still raises the update
        // when records exist, so windows learn that the list is now empty.
        any = !m_contracts.empty();
    }
    // Subscribe passes over keys it already holds, so a repeated answer sends requests only for
    // contracts that are new.
    for (const std::string& key : keys) {
        ReqDyna(key);
        ReqMmp(key);
    }
    if (any) Raise(notify_proc_active_contracts_update);
}
