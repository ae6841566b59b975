/*
 * Keeps a table of named values per instrument and feeds it from market subscriptions. Adding an
 * object creates its row and sends its requests; the answers come back through a callback that
 * does nothing but push them into the store. UpdateData later drains the store, merges each answer
 * into the rows and reports which names changed. The id map used by the merge and the display list
 * used by the window share the same row objects, so a sort reorders the list without disturbing
 * the merge. The subscription switches are read when an object is added, so they have to be set
 * before that.
 */
#include "CExchange.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "TzCfg.h"
#include "proto/CQuoteBlock.h"
#include "quote.pb.h"
#include "service.pb.h"
#include "static.pb.h"
#include "CDataCenterSource.h"

namespace {

// A price at or above this marks a missing value; such prices, NaN and missing doubles all sort
// as its negative.
constexpr double kMissingPrice = 4294967295.0;

// NaN compares false with everything, itself included, which would break the ordering a sort
// relies on, so it becomes an ordinary number here. NaN and 4294967295.0 both give -4294967295.0,
// while 12.5 stays 12.5.
double SortPrice(double v) {
    return (std::isnan(v) || v >= kMissingPrice) ? -kMissingPrice : v;
}

// Stores a value and notes its name, unless the row holds exactly that value already (answers
// repeat what has not changed).
template <typename T>
void Take(lua_calculator& row, const std::string& name, T value, std::set<std::string>& names) {
    // The result of get is tested along with the value: old starts as zero, so by value alone the
    // first zero for a name would look like a repeat and never be stored.
    T old{};
    if (row.get(name, old) && old == value) return;
    row.set(name, std::move(value));
    names.insert(name);
}

// The same for the last element of a list the answer holds.
template <typename List>
void TakeLast(lua_calculator& row, const char* name, const List& list,
              std::set<std::string>& names) {
    typename List::value_type v;
    // When LastValue reports failure, v is not read: the row keeps its earlier value and no name
    // is noted.
    if (CQuoteBlock::LastValue(list, &v)) Take(row, name, v, names);
}

// A template, because three different message types are passed in that need to share no more than
// these accessors. Both values are widened to int64_t, the kind that Sort looks for first.
template <typename Info>
void TakeExchangeInfo(const Info& info, lua_calculator& row, std::set<std::string>& names) {
    if (info.has_weighttype())
        Take(row, "WeightType", static_cast<int64_t>(info.weighttype()), names);
    if (info.has_pricemoneytype())
        Take(row, "PriceMoneyType", static_cast<int64_t>(info.pricemoneytype()), names);
}

// MergeResponse passes these names to the script and sizes its before-and-after arrays from the
// list, so a name added here is covered by the change check too.
const std::string kScriptOutputs[] = {"Change", "ChangeRatio", "Amplitude"};

}  // namespace

// m_market ends up non-null whichever way it is set, which is why the request and cancel calls
// below use it without a check. The store starts without a window; SetNotify supplies one.
CExchange::CExchange(const std::string& marketId, std::shared_ptr<IMarketDataSource> market,
                     const std::string& scriptPath)
    : m_market(market ? std::move(market) : std::make_shared<CDataCenterSource>()),
      m_scriptPath(scriptPath.empty() ? TzCfg().GetCfgDirectory() + "skin/modules/lua/quote.lua"
                                      : scriptPath),
      m_marketId(marketId),
      m_store(std::make_shared<RspStore>()) {}

CExchange::~CExchange() {
    // A request is cancelled with the id the source returned and the service it was made for. An
    // id still at -1 belongs to a service that was switched off when the object was added.
    for (const auto& [obj, reqs] : m_quoteReqs) {
        if (reqs.dyna >= 0) m_market->ReqCancel(reqs.dyna, tzproto::ServiceDyna);
        if (reqs.mmp >= 0) m_market->ReqCancel(reqs.mmp, tzproto::ServiceMmp);
        if (reqs.tick >= 0) m_market->ReqCancel(reqs.tick, tzproto::ServiceTick);
    }
    for (const auto& [xchg, id] : m_staticReqs)
        if (id >= 0) m_market->ReqCancel(id, tzproto::ServiceStaticCode);
    // Callbacks hold the store weakly, so once this reference goes their lock() yields null and
    // the answer is dropped. A callback in the middle of a push keeps the store alive until it
    // returns.
    m_store.reset();
}

void CExchange::AddObj(const std::string& objId) {
    // A repeated id returns before anything is touched, so an object has one row, one index and
    // one set of requests however often it is added.
    if (m_objMap.count(objId)) return;
    auto row = create_lua_calculator();
    row->set("Obj", objId);
    // Numbers the rows 0, 1, 2 in the order of adding. Sorting by this value brings that order
    // back after other sorts.
    row->set("Index", m_nextIndex++);
    m_objMap[objId] = row;
    m_objs.push_back(row);

    std::string code, exchange;
    TzCfg::SplitObj(objId, code, exchange);
    // An id without a dot counts as having no exchange, whatever SplitObj put there.
    if (objId.find('.') == std::string::npos) exchange.clear();
    auto it = m_xchgCounts.find(exchange);
    // Static data is requested per exchange, not per object. Adding A.X, B.X and C.Y gives three
    // rows but two static requests, with counts of 2 for X and 1 for Y.
    if (it == m_xchgCounts.end()) {
        ReqStaticCode(exchange);
        m_xchgCounts[exchange] = 1;
    } else {
        ++it->second;
    }
    ReqObjQuote(objId);
}

// An index past the end gives an empty string, which the window's loops use as the end of the
// list.
std::string CExchange::GetObj(unsigned index) const {
    std::string obj;
    if (index < m_objs.size()) m_objs[index]->get("Obj", obj);
    return obj;
}

void CExchange::ReqStaticCode(const std::string& exchange) {
    if (m_staticReqs.count(exchange)) return;
    // The entry is stored even when the returned id is negative, so the exchange is not requested
    // a second time; the destructor skips such ids.
    m_staticReqs[exchange] = ReqService(exchange, tzproto::ServiceStaticCode);
}

// Reads the switches once per object. Turning one on or off later does not change the
// subscriptions of objects already added.
void CExchange::ReqObjQuote(const std::string& objId) {
    if (m_quoteReqs.count(objId)) return;
    ObjQuoteReqs reqs;
    if (m_bReqTick) reqs.tick = ReqService(objId, tzproto::ServiceTick);
    if (m_bReqMmp) reqs.mmp = ReqService(objId, tzproto::ServiceMmp);
    if (m_bReqDyna) reqs.dyna = ReqService(objId, tzproto::ServiceDyna);
    m_quoteReqs[objId] = reqs;
}

int CExchange::ReqService(const std::string& id, tzproto::ServiceType service) {
    tzproto::Request req;
    req.set_service(service);
    req.set_sub(tzproto::SubOn);
    req.add_objs(id);
    // MergeResponse uses just the last volume of a tick answer, so a count of one is enough.
    if (service == tzproto::ServiceTick) {
        req.set_start(-1);
        req.set_count(1);
    }
    // The callback captures the store and not this, because it runs on another thread and may be
    // called when the model no longer exists.
    std::weak_ptr<RspStore> weak = m_store;
    return m_market->ReqQuote(std::move(req), [weak](int reqId, const MarketAnswerPtr& answer) {
        auto store = weak.lock();
        if (store && answer) store->Push(reqId, answer);
    });
}

void CExchange::SetNotify(HWND hWnd, UINT message) {
    m_store->Open(hWnd, message);
}

// Null for an id that was not added. Callers must test for it, since an exchange's static data can
// name instruments that have no row.
std::shared_ptr<lua_calculator> CExchange::Row(const std::string& objId) const {
    auto it = m_objMap.find(objId);
    return it == m_objMap.end() ? nullptr : it->second;
}

// Answers of one batch add to the same set for a row, so the caller gets the union of the changed
// names. The keys are plain pointers into the rows and are valid as long as the model keeps them.
CExchange::Merged CExchange::UpdateData() {
    Merged merged;
    for (const auto& [id, answer] : m_store->TakeAll()) {
        // The data centre has already checked the answer; fields a peer left out read as unset.
        const tzproto::Response* rsp = answer->Body<tzproto::Response>();
        if (rsp) MergeResponse(*rsp, merged);
    }
    return merged;
}

// The service belongs to the whole response, while each data entry names its own object. A break
// inside a case therefore skips one entry and the loop goes on with the next.
void CExchange::MergeResponse(const tzproto::Response& rsp, Merged& merged) {
    for (const auto& data : rsp.data()) {
        switch (rsp.service()) {
            case tzproto::ServiceDyna: {
                auto row = Row(data.obj());
                if (!row || !data.has_dynas()) break;
                // The lookup creates the entry, so a row whose answer repeats everything is
                // reported with an empty set.
                std::set<std::string>& names = merged[row.get()];
                const auto& d = data.dynas();
                TakeLast(*row, "OpenPrice", d.openprice(), names);
                TakeLast(*row, "HighestPrice", d.highestprice(), names);
                TakeLast(*row, "LowestPrice", d.lowestprice(), names);
                TakeLast(*row, "LastPrice", d.lastprice(), names);
                TakeLast(*row, "Volume", d.volume(), names);
                TakeLast(*row, "Amount", d.amount(), names);
                // The script writes its outputs without going through Take, so their earlier state
                // is kept here to find out afterwards what changed.
                double before[std::size(kScriptOutputs)] = {};
                bool had[std::size(kScriptOutputs)] = {};
                for (size_t i = 0; i < std::size(kScriptOutputs); ++i)
                    had[i] = row->get(kScriptOutputs[i], before[i]);
                // Runs after the six values are stored, so that the script works on the new ones.
                row->run_file(m_scriptPath, {std::begin(kScriptOutputs), std::end(kScriptOutputs)});
                for (size_t i = 0; i < std::size(kScriptOutputs); ++i) {
                    double now = 0;
                    const bool has = row->get(kScriptOutputs[i], now);
                    // An output counts when it appeared, vanished or differs: 1.5 followed by 1.5
                    // is not noted, 1.5 followed by 2.0 is. Written as a negated equality, the
                    // test also counts NaN as a change.
                    if (has != had[i] || (has && !(now == before[i])))
                        names.insert(kScriptOutputs[i]);
                }
                break;
            }
            case tzproto::ServiceMmp: {
                auto row = Row(data.obj());
                if (!row || !data.has_mmps()) break;
                std::set<std::string>& names = merged[row.get()];
                const auto& m = data.mmps();
                TakeLast(*row, "BuyPrice1", m.buyprice1(), names);
                TakeLast(*row, "BuyVolume1", m.buyvolume1(), names);
                TakeLast(*row, "SellPrice1", m.sellprice1(), names);
                TakeLast(*row, "SellVolume1", m.sellvolume1(), names);
                break;
            }
            case tzproto::ServiceTick: {
                auto row = Row(data.obj());
                int64_t n = 0;
                // Needs no presence check: protobuf returns an empty default message for unset
                // ticks, so there is no last value and the entry is skipped.
                if (!row || !CQuoteBlock::LastValue(data.ticks().volume(), &n)) break;
                Take(*row, "NowVolume", n, merged[row.get()]);
                break;
            }
            case tzproto::ServiceStaticCode: {
                if (!data.has_staticcodes()) break;
                for (const auto& info : data.staticcodes().instruments()) {
                    // Rows are keyed by the full id, so the instrument's code is joined with the
                    // exchange the entry names: X1 and EX give X1.EX.
                    auto row = Row(info.instrumentid() + "." + data.obj());
                    if (!row) continue;
                    std::set<std::string>& names = merged[row.get()];
                    // Each presence check keeps a field the answer left out from overwriting a
                    // stored value with its default.
                    if (info.has_instrumentid())
                        Take(*row, "InstrumentID", info.instrumentid(), names);
                    if (info.has_instrumentname())
                        Take(*row, "InstrumentName", info.instrumentname(), names);
                    if (info.has_exchangeinstid())
                        Take(*row, "ExchangeInstID", info.exchangeinstid(), names);
                    if (info.has_presettlementprice())
                        Take(*row, "PreSettlementPrice", info.presettlementprice(), names);
                    if (info.has_precloseprice())
                        Take(*row, "PreClosePrice", info.precloseprice(), names);
                    if (info.has_upperlimitprice())
                        Take(*row, "UpperLimitPrice", info.upperlimitprice(), names);
                    if (info.has_lowerlimitprice())
                        Take(*row, "LowerLimitPrice", info.lowerlimitprice(), names);
                    // One exchange block is used per instrument, the first present in this order,
                    // since all three write the same two names.
                    if (info.has_sgeinfo())
                        TakeExchangeInfo(info.sgeinfo(), *row, names);
                    else if (info.has_intgoldinfo())
                        TakeExchangeInfo(info.intgoldinfo(), *row, names);
                    else if (info.has_ctpinfo())
                        TakeExchangeInfo(info.ctpinfo(), *row, names);
                }
                break;
            }
            default:
                break;
        }
    }
}

// The order is strict: every row is first mapped to one key of the column's kind (the kind of the
// first int64, else unsigned, else double, else text value found), so std::stable_sort always sees
// a strict weak ordering. Rows without the value, or holding it as another kind, take the kind's
// stand-in: 0 for integers, -4294967295 for doubles; for texts they go last.
void CExchange::Sort(const std::string& name, int direction) {
    enum Kind { None, Int, UInt, Real, Text };
    struct Key {
        bool has = false;
        int64_t i = 0;
        uint64_t u = 0;
        double d = 0;
        std::string s;
    };
    std::vector<Key> keys(m_objs.size());
    bool anyInt = false, anyUInt = false, anyReal = false, anyText = false;
    for (size_t k = 0; k < m_objs.size(); ++k) {
        Key& key = keys[k];
        auto& row = *m_objs[k];
        if (row.get(name, key.i)) {
            anyInt = key.has = true;
        } else if (row.get(name, key.u)) {
            anyUInt = key.has = true;
        } else if (row.get(name, key.d)) {
            anyReal = key.has = true;
        } else if (row.get(name, key.s)) {
            anyText = key.has = true;
        }
    }
    const Kind kind = anyInt ? Int : anyUInt ? UInt : anyReal ? Real : anyText ? Text : None;
    // No row holds the name in a known kind, so the display order stays as it is.
    if (kind == None) return;

    // Positions are sorted instead of rows, so that the keys stay lined up with m_objs until the
    // new order is complete.
    std::vector<size_t> order(m_objs.size());
    for (size_t k = 0; k < order.size(); ++k) {
        Key& key = keys[k];
        order[k] = k;
        int64_t i = 0;
        uint64_t u = 0;
        double d = 0;
        auto& row = *m_objs[k];
        // Second pass: each key is read again as the one chosen kind, because the first pass may
        // have found different kinds in different rows.
        switch (kind) {
            case Int:
                key.i = row.get(name, i) ? i : 0;
                break;
            case UInt:
                key.u = row.get(name, u) ? u : 0;
                break;
            case Real:
                // With direction -1, the values 3, NaN and 5 get the keys 3, -4294967295 and 5 and
                // come out as 5, 3, NaN.
                key.d = row.get(name, d) ? SortPrice(d) : -kMissingPrice;
                break;
            case Text:
                key.has = row.get(name, key.s);
                break;
            case None:
                break;
        }
    }
    const bool greaterFirst = direction == -1;
    auto before = [&](size_t a, size_t b) {
        const Key& ka = keys[a];
        const Key& kb = keys[b];
        switch (kind) {
            case Int:
                return greaterFirst ? ka.i > kb.i : ka.i < kb.i;
            case UInt:
                return greaterFirst ? ka.u > kb.u : ka.u < kb.u;
            case Real:
                return greaterFirst ? ka.d > kb.d : ka.d < kb.d;
            case Text: {
                // Rows with a text come before rows without one in both directions; two rows
                // without are equal and keep their relative order.
                if (ka.has != kb.has) return ka.has;
                if (!ka.has) return false;
                // std::string compares as unsigned bytes.
                return greaterFirst ? ka.s < kb.s : ka.s > kb.s;
            }
            case None:
                break;
        }
        return false;
    };
    // Being stable, the sort leaves rows with equal keys in the order they were already shown in.
    std::stable_sort(order.begin(), order.end(), before);
    std::vector<std::shared_ptr<lua_calculator>> sorted;
    sorted.reserve(order.size());
    for (size_t k : order) sorted.push_back(m_objs[k]);
    m_objs.swap(sorted);
}
