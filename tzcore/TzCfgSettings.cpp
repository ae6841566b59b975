/*
 * Keeps the settings of config.json in memory and carries changes back to the file. Load fills one
 * guarded record from a parsed document, and the getters answer with copies from it without
 * touching the file; KeyUrl is the exception and parses the file itself. The setters hand two
 * steps to TzCfgFile: one changes the store, the other builds the JSON. Members missing from the
 * file keep what an earlier Load or setter left, so a return to the defaults needs Reset first.
 */
#include "TzCfgSettings.h"

#include "TzCfgFile.h"
#include "TzCfgJson.h"
#include "TzCfgPaths.h"
#include "TzGuarded.h"

namespace {
struct Settings {
    TzEndpoint endpoints[TzCfgSettings::ServerCount];
    TDealInfo dealInfo;
    std::vector<TMarketsInfo> markets;
    std::vector<TTradePriceInfo> tradePriceInfos;
    ShortKeyInfo shortKey;
    ThridLoginInfo thridLogin;
    TDbgInfo dbgInfo;
};

TzGuarded<Settings>& Store() {
    static TzGuarded<Settings> store;
    return store;
}

// The sections of the endpoints, in the order of TzCfgSettings::Server.
const char* const kServerSections[TzCfgSettings::ServerCount] = {"ZMQ", "BL", "TCP", "Trade",
                                                                 "TradeCfg"};

// Only the members found are written over e, so a section with just "port" keeps the ip, at first
// 127.0.0.1.
void ReadEndpoint(const rapidjson::Value& root, int server, TzEndpoint& e) {
    const rapidjson::Value* s = TzCfgJson::JsonObject(root, kServerSections[server]);
    if (!s) return;
    TzCfgJson::ReadString(*s, "ip", e.ip);
    TzCfgJson::ReadInt(*s, "port", e.port);
    // The other servers keep the default delay of 5000 even when their section has one.
    if (server == TzCfgSettings::Trade || server == TzCfgSettings::TradeCfg)
        TzCfgJson::ReadInt(*s, "delay", e.delay);
}

const char* const kDealKeys[] = {"ShowMonInfo", "IsOrder",        "QukUnWind",
                                 "CancelOrder", "AllCancelOrder", "StopLoss"};

// Field i belongs to key i of kDealKeys. Load and SetDealInfo walk both tables with one index, so
// a new switch goes into both at the same place.
bool TDealInfo::*const kDealFields[] = {&TDealInfo::ShowMonInfo,    &TDealInfo::IsOrder,
                                        &TDealInfo::QukUnWind,      &TDealInfo::CancelOrder,
                                        &TDealInfo::AllCancelOrder, &TDealInfo::StopLoss};

// The array member item of the section of the root, read element by element; a list found in
// the file replaces the stored one, so loading twice does not repeat its entries.
template <typename T, typename Read>
void ReadList(const rapidjson::Value& root, const char* section, const char* item,
              std::vector<T>& out, Read read) {
    const rapidjson::Value* s = TzCfgJson::JsonObject(root, section);
    const rapidjson::Value* items = s ? TzCfgJson::JsonArray(*s, item) : nullptr;
    if (!items) return;
    // The list is built aside and then moved in. An empty array in the file therefore empties out,
    // while a missing or mistyped one has returned above and leaves it alone.
    std::vector<T> list;
    for (const auto& e : items->GetArray()) {
        T entry;
        read(e, entry);
        list.push_back(entry);
    }
    out = std::move(list);
}
}  // namespace

void TzCfgSettings::Reset() {
    Store().Write([](Settings& s) { s = Settings(); });
}

void TzCfgSettings::Load(const rapidjson::Value& doc) {
    using J = TzCfgJson;
    // One Write spans all sections, so a getter answers either from before the whole load or from
    // after it.
    Store().Write([&](Settings& st) {
        if (const rapidjson::Value* s = J::JsonObject(doc, "ShortKey")) {
            J::ReadRelativePath(*s, "cfgpath", st.shortKey.cfgpath);
            J::ReadInt(*s, "type", st.shortKey.type);
        }
        if (const rapidjson::Value* s = J::JsonObject(doc, "ThridLogin"))
            J::ReadRelativePath(*s, "cfgpath", st.thridLogin.cfgpath);
        for (int server = 0; server < ServerCount; ++server)
            ReadEndpoint(doc, server, st.endpoints[server]);
        if (const rapidjson::Value* s = J::JsonObject(doc, "DealInfo"))
            for (size_t i = 0; i < sizeof kDealKeys / sizeof kDealKeys[0]; ++i)
                J::ReadBool(*s, kDealKeys[i], st.dealInfo.*kDealFields[i]);
        ReadList(doc, "markets", "market", st.markets,
                 [](const rapidjson::Value& e, TMarketsInfo& m) {
                     J::ReadString(e, "id", m.id);
                     J::ReadString(e, "name", m.name);
                     J::ReadBool(e, "bShow", m.bShow);
                     J::ReadBool(e, "bNeedReq", m.bNeedReq);
                     J::ReadBool(e, "bNeedTick", m.bNeedTick);
                 });
        ReadList(doc, "TradePriceInfos", "TradePriceInfo", st.tradePriceInfos,
                 [](const rapidjson::Value& e, TTradePriceInfo& p) {
                     J::ReadString(e, "ContractCode", p.ContractCode);
                     J::ReadDouble(e, "MaxPrice", p.MaxPrice);
                     J::ReadDouble(e, "MinPrice", p.MinPrice);
                 });
        if (const rapidjson::Value* s = J::JsonObject(doc, "debug"))
            J::ReadBool(*s, "outputtick", st.dbgInfo.outputtick);
    });
}

TzEndpoint TzCfgSettings::Endpoint(Server server) {
    // An int cast to Server may lie outside the table; it gets a default endpoint instead of
    // reading past the array.
    if (server < 0 || server >= ServerCount) return TzEndpoint();
    return Store().Read([server](const Settings& s) { return s.endpoints[server]; });
}

std::string TzCfgSettings::KeyUrl() {
    rapidjson::Document doc;
    if (!TzCfgJson::ParseJson(TzCfgPaths::ConfigFile(TzCfgFile::kName), doc)) return std::string();
    std::string url;
    TzCfgJson::ReadString(doc, "KeyUrl", url);
    return url;
}

std::vector<TMarketsInfo> TzCfgSettings::Markets() {
    return Store().Read([](const Settings& s) { return s.markets; });
}

TDealInfo TzCfgSettings::DealInfo() {
    return Store().Read([](const Settings& s) { return s.dealInfo; });
}

std::vector<TTradePriceInfo> TzCfgSettings::TradePriceInfos() {
    return Store().Read([](const Settings& s) { return s.tradePriceInfos; });
}

ShortKeyInfo TzCfgSettings::ShortKey() {
    return Store().Read([](const Settings& s) { return s.shortKey; });
}

ThridLoginInfo TzCfgSettings::ThridLogin() {
    return Store().Read([](const Settings& s) { return s.thridLogin; });
}

TDbgInfo TzCfgSettings::DebugInfo() {
    return Store().Read([](const Settings& s) { return s.dbgInfo; });
}

bool TzCfgSettings::SetDealInfo(const TDealInfo& info) {
    return TzCfgFile::RewriteSection(
        "DealInfo", [&] { Store().Write([&](Settings& s) { s.dealInfo = info; }); },
        [&](rapidjson::Value& o, TzCfgFile::Alloc& a) {
            // Writes every switch, also the false ones, from the tables Load reads with, so the
            // two cannot drift apart.
            for (size_t i = 0; i < sizeof kDealKeys / sizeof kDealKeys[0]; ++i)
                TzCfgJson::AddBool(o, kDealKeys[i], info.*kDealFields[i], a);
        });
}

bool TzCfgSettings::AddTradePriceInfo(const TTradePriceInfo& info) {
    // Filled by apply and read by the second step, so the store has to be changed before the JSON
    // is built.
    std::vector<TTradePriceInfo> list;
    auto apply = [&] {
        list = Store().Write([&](Settings& s) {
            s.tradePriceInfos.push_back(info);
            // The copy is taken under the same lock as the append, so the list written holds this
            // entry and what was stored at that moment.
            return s.tradePriceInfos;
        });
    };
    return TzCfgFile::Edit(apply, [&](rapidjson::Document& doc) {
        auto& alloc = doc.GetAllocator();
        rapidjson::Value& outer = TzCfgFile::SectionObject(doc, "TradePriceInfos", alloc);
        auto it = outer.FindMember("TradePriceInfo");
        if (it == outer.MemberEnd()) {
            outer.AddMember("TradePriceInfo", rapidjson::Value(rapidjson::kArrayType), alloc);
            // The old iterator stood at the end, and AddMember may move the members to new memory,
            // so the member is looked up again.
            it = outer.FindMember("TradePriceInfo");
        }
        rapidjson::Value arr(rapidjson::kArrayType);
        for (const auto& p : list) {
            rapidjson::Value o(rapidjson::kObjectType);
            TzCfgJson::AddString(o, "ContractCode", p.ContractCode, alloc);
            o.AddMember("MaxPrice", rapidjson::Value(p.MaxPrice), alloc);
            o.AddMember("MinPrice", rapidjson::Value(p.MinPrice), alloc);
            arr.PushBack(o, alloc);
        }
        // RapidJSON moves on assignment: the whole old array is replaced and arr is left null.
        // With two stored limits and one added, three elements are written.
        it->value = arr;
    });
}
