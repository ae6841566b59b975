/*
 * Keeps one list of orders in memory and mirrors it to a JSON file. Load builds a list from the
 * file and swaps it in. Add, RemoveTrade and RemoveContractSide pass a small edit to
 * ChangeAndSave, which applies it and has Save write the whole list out. The table kFields drives
 * both reading and writing, so the two directions use the same member names.
 */
#include "TzCfgStopOrders.h"

#include <algorithm>
#include <vector>

#include "TzCfgJson.h"
#include "TzCfgPaths.h"
#include "TzGuarded.h"

namespace {
using StopOrders = std::vector<TTradeMatchStopOrder>;

// Built on the first call, so it is ready even for code that runs during static initialisation.
TzGuarded<StopOrders>& Store() {
    static TzGuarded<StopOrders> store;
    return store;
}

const char kFile[] = "tradematchstoporder.json";
const char kList[] = "TTradeMatchStopOrders";

// The members of one order, in file order.
const std::pair<const char*, std::string TTradeMatchStopOrder::*> kFields[] = {
    {"UserName", &TTradeMatchStopOrder::UserName},
    {"ContractID", &TTradeMatchStopOrder::ContractID},
    {"TradeNo", &TTradeMatchStopOrder::TradeNo},
    {"StopLossID", &TTradeMatchStopOrder::StopLossID},
    {"StopPlusID", &TTradeMatchStopOrder::StopPlusID},
    {"strBS", &TTradeMatchStopOrder::strBS},
};

// Rewrites the list of the file, keeping the file's other members.
bool Save(const StopOrders& orders) {
    std::string path = TzCfgPaths::ConfigFile(kFile);
    rapidjson::Document doc;
    // FindMember and AddMember need an object, so a failed parse or another kind of root starts
    // from an empty one.
    if (!TzCfgJson::ParseJson(path, doc) || !doc.IsObject()) doc.SetObject();
    auto& alloc = doc.GetAllocator();
    rapidjson::Value list(rapidjson::kArrayType);
    for (const TTradeMatchStopOrder& o : orders) {
        // PushBack moves the item out and leaves it null, so each order needs a fresh object.
        rapidjson::Value item(rapidjson::kObjectType);
        for (const auto& f : kFields)
            item.AddMember(rapidjson::StringRef(f.first), TzCfgJson::ToValue(o.*f.second, alloc),
                           alloc);
        list.PushBack(item, alloc);
    }
    // AddMember does not look for an existing name, so adding without this search would leave two
    // lists in the file.
    auto it = doc.FindMember(kList);
    if (it == doc.MemberEnd())
        doc.AddMember(rapidjson::StringRef(kList), list, alloc);
    else
        it->value = list;
    return TzCfgJson::PutJson(path, doc, true);
}

// Changes the list and writes the file, both under the list's lock.
template <typename Change>
bool ChangeAndSave(Change change) {
    return Store().Write([&](StopOrders& orders) {
        change(orders);
        return Save(orders);
    });
}
}  // namespace

void TzCfgStopOrders::Reset() {
    Store().Write([](StopOrders& orders) { orders.clear(); });
}

void TzCfgStopOrders::Load() {
    rapidjson::Document doc;
    if (!TzCfgJson::ParseJson(TzCfgPaths::ConfigFile(kFile), doc)) return;
    const rapidjson::Value* items = TzCfgJson::JsonArray(doc, kList);
    if (!items) return;
    // Filled before the lock is taken and then moved in whole, so Find sees the old list or the
    // new one, never a part. An empty array in the file empties the list.
    StopOrders loaded;
    for (const rapidjson::Value& item : items->GetArray()) {
        TTradeMatchStopOrder order;
        for (const auto& f : kFields) TzCfgJson::ReadString(item, f.first, order.*f.second);
        loaded.push_back(order);
    }
    Store().Write([&](StopOrders& orders) { orders = std::move(loaded); });
}

bool TzCfgStopOrders::Add(const TTradeMatchStopOrder& order) {
    return ChangeAndSave([&](StopOrders& orders) { orders.push_back(order); });
}

bool TzCfgStopOrders::RemoveTrade(const std::string& userName, const std::string& tradeNo) {
    return ChangeAndSave([&](StopOrders& orders) {
        auto it = std::find_if(orders.begin(), orders.end(), [&](const TTradeMatchStopOrder& o) {
            return o.UserName == userName && o.TradeNo == tradeNo;
        });
        // With two orders for the same user and trade, one call removes the earlier and leaves the
        // later. Without a match the erase must be skipped, as end() cannot be erased.
        if (it != orders.end()) orders.erase(it);
    });
}

bool TzCfgStopOrders::RemoveContractSide(const std::string& contract, const std::string& bs) {
    return ChangeAndSave([&](StopOrders& orders) {
        // remove_if moves the kept orders forward in their order and erase cuts off the rest: from
        // X, Y, X with X matching, Y remains.
        orders.erase(std::remove_if(orders.begin(), orders.end(),
                                    [&](const TTradeMatchStopOrder& o) {
                                        return o.ContractID == contract && o.strBS == bs;
                                    }),
                     orders.end());
    });
}

TTradeMatchStopOrder TzCfgStopOrders::Find(const std::string& userName, const std::string& tradeNo,
                                           const std::string& bs) {
    return Store().Read([&](const StopOrders& orders) {
        for (const TTradeMatchStopOrder& o : orders)
            if (o.UserName == userName && o.TradeNo == tradeNo && o.strBS == bs) return o;
        return TTradeMatchStopOrder();
    });
}
