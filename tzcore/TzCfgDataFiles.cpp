// Trading and auxiliary data files: futurestradetimes.json, comkey.json, tradematchstoporder.json,
// warningcontract.json, blackstatic.json, and the per-call readers of urlCfg.json and of the
// "tradetitle" items of layout.json.
#include <climits>
#include <cstdlib>
#include <mutex>

#include "CBackCmdMenager.h"
#include "TzCfg.h"

namespace tzcfg_internal {
void LoadSkinFiles(TzCfg& cfg);
}

namespace {
struct ComKeyEntry {
    std::string first, second, third;
};

struct DataStore {
    std::map<std::string, std::string> tradeTimes;
    std::vector<ComKeyEntry> comKeys;
    std::vector<TTradeMatchStopOrder> stopOrders;
    std::vector<std::string> warningContracts;
    std::vector<std::string> blackStaticCodes;
};

// The lock of the data-file lists: every public accessor takes it, the helpers below expect it.
std::mutex& DataLock() {
    static std::mutex lock;
    return lock;
}

DataStore& Data() {
    static DataStore store;
    return store;
}

// A decimal text read as atoi reads it (leading digits; 0 when there are none).
int Atoi(const char* text) {
    long v = std::strtol(text, nullptr, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

bool ReadDecimal(const rapidjson::Value& obj, const char* key, int& out) {
    const rapidjson::Value* v = TzCfg::JsonMember(obj, key);
    if (!v || !v->IsString()) return false;
    out = Atoi(v->GetString());
    return true;
}

void LoadTradeTimes(TzCfg& cfg) {
    rapidjson::Document doc;
    if (!TzCfg::ParseJson(cfg.GetConfigFile("futurestradetimes.json"), doc) || !doc.IsObject())
        return;
    auto& table = Data().tradeTimes;
    table.clear();
    for (auto m = doc.MemberBegin(); m != doc.MemberEnd(); ++m)
        if (m->value.IsString())
            table.emplace(std::string(m->name.GetString(), m->name.GetStringLength()),
                          std::string(m->value.GetString()));
}

// Replaces list with what read makes of the elements of the array member key of the file; a file
// that does not parse, or has no such array, leaves the list as it was.
template <typename T, typename Read>
void LoadList(TzCfg& cfg, const char* file, const char* key, std::vector<T>& list, Read read) {
    rapidjson::Document doc;
    if (!TzCfg::ParseJson(cfg.GetConfigFile(file), doc)) return;
    const rapidjson::Value* items = TzCfg::JsonArray(doc, key);
    if (!items) return;
    list.clear();
    for (const rapidjson::Value& item : items->GetArray()) read(item, list);
}

void LoadComKeys(TzCfg& cfg) {
    LoadList(cfg, "comkey.json", "comkeys", Data().comKeys,
             [](const rapidjson::Value& item, std::vector<ComKeyEntry>& keys) {
                 ComKeyEntry entry;
                 TzCfg::ReadString(item, "first", entry.first);
                 TzCfg::ReadString(item, "second", entry.second);
                 TzCfg::ReadString(item, "third", entry.third);
                 keys.push_back(entry);
             });
}

void LoadStopOrders(TzCfg& cfg) {
    LoadList(cfg, "tradematchstoporder.json", "TTradeMatchStopOrders", Data().stopOrders,
             [](const rapidjson::Value& item, std::vector<TTradeMatchStopOrder>& orders) {
                 TTradeMatchStopOrder order;
                 TzCfg::ReadString(item, "UserName", order.UserName);
                 TzCfg::ReadString(item, "ContractID", order.ContractID);
                 TzCfg::ReadString(item, "TradeNo", order.TradeNo);
                 TzCfg::ReadString(item, "StopLossID", order.StopLossID);
                 TzCfg::ReadString(item, "StopPlusID", order.StopPlusID);
                 TzCfg::ReadString(item, "strBS", order.strBS);
                 orders.push_back(order);
             });
}

void LoadWarningContracts(TzCfg& cfg) {
    LoadList(cfg, "warningcontract.json", "Contracts", Data().warningContracts,
             [](const rapidjson::Value& item, std::vector<std::string>& contracts) {
                 const rapidjson::Value* name = TzCfg::JsonMember(item, "name");
                 if (name && name->IsString()) contracts.push_back(name->GetString());
             });
}

void LoadBlackStatic(TzCfg& cfg) {
    LoadList(cfg, "blackstatic.json", "BlackStaticCodes", Data().blackStaticCodes,
             [](const rapidjson::Value& item, std::vector<std::string>& codes) {
                 if (item.IsString()) codes.push_back(item.GetString());
             });
}

// Rewrites the stop-order list of tradematchstoporder.json, keeping the file's other members.
bool SaveStopOrders(TzCfg& cfg) {
    std::string path = cfg.GetConfigFile("tradematchstoporder.json");
    rapidjson::Document doc;
    if (!TzCfg::ParseJson(path, doc)) doc.SetObject();
    if (!doc.IsObject()) doc.SetObject();
    auto& alloc = doc.GetAllocator();
    rapidjson::Value list(rapidjson::kArrayType);
    for (const TTradeMatchStopOrder& o : Data().stopOrders) {
        rapidjson::Value item(rapidjson::kObjectType);
        item.AddMember("UserName", TzCfg::ToValue(o.UserName, alloc), alloc);
        item.AddMember("ContractID", TzCfg::ToValue(o.ContractID, alloc), alloc);
        item.AddMember("TradeNo", TzCfg::ToValue(o.TradeNo, alloc), alloc);
        item.AddMember("StopLossID", TzCfg::ToValue(o.StopLossID, alloc), alloc);
        item.AddMember("StopPlusID", TzCfg::ToValue(o.StopPlusID, alloc), alloc);
        item.AddMember("strBS", TzCfg::ToValue(o.strBS, alloc), alloc);
        list.PushBack(item, alloc);
    }
    auto it = doc.FindMember("TTradeMatchStopOrders");
    if (it == doc.MemberEnd())
        doc.AddMember("TTradeMatchStopOrders", list, alloc);
    else
        it->value = list;
    return TzCfg::PutJson(path, doc, true);
}
}  // namespace

namespace tzcfg_internal {
void ResetDataStore() {
    std::lock_guard<std::mutex> g(DataLock());
    Data() = DataStore();
}
}  // namespace tzcfg_internal

bool TzCfg::LoadOtherFile() {
    tzcfg_internal::LoadSkinFiles(*this);
    std::lock_guard<std::mutex> g(DataLock());
    LoadTradeTimes(*this);
    LoadComKeys(*this);
    LoadStopOrders(*this);
    LoadWarningContracts(*this);
    LoadBlackStatic(*this);
    return true;
}

std::string TzCfg::GetTradeTime(const std::string& code) {
    std::lock_guard<std::mutex> g(DataLock());
    const auto& table = Data().tradeTimes;
    auto it = table.find(code);
    return it == table.end() ? std::string() : it->second;
}

void TzCfg::GetComKeyInfo(const EmComKey& index, std::vector<std::string>& cmds) {
    std::lock_guard<std::mutex> g(DataLock());
    const auto& keys = Data().comKeys;
    if (static_cast<unsigned>(index) >= keys.size()) return;
    const ComKeyEntry& entry = keys[static_cast<unsigned>(index)];
    for (const std::string* cmd : {&entry.first, &entry.second, &entry.third}) {
        if (cmd->empty()) break;
        cmds.push_back(*cmd);
    }
}

void TzCfg::SendCmdToBackManager(EmComKey index) {
    std::vector<std::string> cmds;
    GetComKeyInfo(index, cmds);
    if (cmds.empty()) return;
    CCmdAction action(std::list<std::string>(cmds.begin(), cmds.end()));
    CBackCmdMenager::getInstance()->AddCmdAction(action);
}

bool TzCfg::SetTradeMatchStopOrder(TTradeMatchStopOrder& order) {
    std::lock_guard<std::mutex> g(DataLock());
    Data().stopOrders.push_back(order);
    return SaveStopOrders(*this);
}

TTradeMatchStopOrder TzCfg::GetTradeMatchStopOrder(std::string userName, std::string tradeNo,
                                                   std::string bs) {
    std::lock_guard<std::mutex> g(DataLock());
    for (const TTradeMatchStopOrder& o : Data().stopOrders)
        if (o.UserName == userName && o.TradeNo == tradeNo && o.strBS == bs) return o;
    return TTradeMatchStopOrder();
}

bool TzCfg::DelMatchStopOrder(std::string userName, std::string tradeNo) {
    std::lock_guard<std::mutex> g(DataLock());
    auto& orders = Data().stopOrders;
    for (auto it = orders.begin(); it != orders.end(); ++it)
        if (it->UserName == userName && it->TradeNo == tradeNo) {
            orders.erase(it);
            break;
        }
    return SaveStopOrders(*this);
}

bool TzCfg::DelGropMatchStopOrder(std::string contract, std::string bs) {
    std::lock_guard<std::mutex> g(DataLock());
    auto& orders = Data().stopOrders;
    for (auto it = orders.begin(); it != orders.end();) {
        if (it->ContractID == contract && it->strBS == bs)
            it = orders.erase(it);
        else
            ++it;
    }
    return SaveStopOrders(*this);
}

bool TzCfg::GetWarningContract(std::vector<std::string>& contracts) {
    std::lock_guard<std::mutex> g(DataLock());
    const auto& list = Data().warningContracts;
    if (list.empty()) return false;
    contracts = list;
    return true;
}

std::vector<std::string> TzCfg::GetBlackStaticCodes() {
    std::lock_guard<std::mutex> g(DataLock());
    return Data().blackStaticCodes;
}

bool TzCfg::GetUrlInfo(std::string page, std::map<std::string, std::string>& info) {
    info.clear();
    TzCfg cfg;
    rapidjson::Document doc;
    if (!ParseJson(cfg.GetConfigFile("urlCfg.json"), doc)) return false;
    const rapidjson::Value* obj = TzCfg::JsonMember(doc, page.c_str());
    if (obj && obj->IsObject()) {
        for (const char* key : {"url", "testUrl"}) {
            const rapidjson::Value* v = TzCfg::JsonMember(*obj, key);
            if (v && v->IsString()) info[key] = v->GetString();
        }
    }
    return true;
}

bool TzCfg::GetUrlDefaultWidhtAndHeight(int& width, int& height) {
    TzCfg cfg;
    rapidjson::Document doc;
    if (!ParseJson(cfg.GetConfigFile("urlCfg.json"), doc)) return false;
    const rapidjson::Value* size = TzCfg::JsonMember(doc, "defaultWidthAndHeight");
    if (size && size->IsObject()) {
        ReadDecimal(*size, "width", width);
        ReadDecimal(*size, "height", height);
    }
    return true;
}

bool TzCfg::GetTradeTitleLayOut(std::string item, TLayOutTradeTitle& info) {
    TzCfg cfg;
    rapidjson::Document doc;
    if (!ParseJson(cfg.GetConfigFile("layout.json"), doc)) return false;
    const rapidjson::Value* title = TzCfg::JsonMember(doc, "tradetitle");
    const rapidjson::Value* entry =
        title && title->IsObject() ? TzCfg::JsonMember(*title, item.c_str()) : nullptr;
    if (entry && entry->IsObject()) {
        ReadDecimal(*entry, "left", info.left);
        ReadDecimal(*entry, "top", info.top);
        TzCfg::ReadString(*entry, "text", info.text);
    }
    return true;
}
