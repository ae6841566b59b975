#include "TzCfg.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <tzbase/Files.h>
#include <tzbase/Windows.h>

#include "AesBase.h"
#include "CLog.h"
#include "SecureWipe.h"
#include "CodePageText.h"

namespace tzcfg_internal {
void ResetSkinStore();
void ResetDataStore();
}  // namespace tzcfg_internal

namespace {

// The module-wide store behind every TzCfg object.
struct TzCfgStore {
    std::string zmqIp = "127.0.0.1";
    int32_t zmqPort = 0;
    std::string blIp = "127.0.0.1";
    int32_t blPort = 0;
    std::string tcpIp = "127.0.0.1";
    int32_t tcpPort = 0;
    std::string tradeIp = "127.0.0.1";
    int32_t tradePort = 0;
    int32_t tradeDelay = 5000;
    std::string tradeCfgIp = "127.0.0.1";
    int32_t tradeCfgPort = 0;
    int32_t tradeCfgDelay = 5000;
    TDealInfo dealInfo;
    std::vector<TMarketsInfo> markets;
    std::vector<TTradePriceInfo> tradePriceInfos;
    ShortKeyInfo shortKey;
    ThridLoginInfo thridLogin;
    TDbgInfo dbgInfo;
    TUserInfo userInfo;       // strings enciphered
    TradeUserInfo tradeUser;  // strings and names enciphered
    TProxyInfo proxy;         // plain
};

TzCfgStore& Store() {
    static TzCfgStore store;
    return store;
}

std::mutex& BaseDirMutex() {
    static std::mutex m;
    return m;
}

std::string& BaseDirOverride() {
    static std::string dir;
    return dir;
}

const char kConfigName[] = "config.json";

std::string UpToNul(const char* s, size_t len) {
    return std::string(s, strnlen(s, len));
}

char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return true;
}

bool StartsNoCase(const std::string& s, const std::string& prefix) {
    return s.size() >= prefix.size() && EqualNoCase(s.substr(0, prefix.size()), prefix);
}

bool EndsNoCase(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && EqualNoCase(s.substr(s.size() - suffix.size()), suffix);
}

enum class LoadResult { Ok, Missing, Unreadable, BadJson };

LoadResult LoadJson(const std::string& path, rapidjson::Document& doc) {
    FILE* f = std::fopen(TzCfg::NormalizePath(path).c_str(), "rb");
    if (!f) return errno == ENOENT ? LoadResult::Missing : LoadResult::Unreadable;
    std::string data;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.append(buf, n);
    bool readError = std::ferror(f) != 0;
    std::fclose(f);
    if (readError) return LoadResult::Unreadable;
    size_t start = 0;
    if (data.size() >= 3 && data.compare(0, 3, "\xEF\xBB\xBF") == 0) start = 3;
    doc.Parse(data.data() + start, data.size() - start);
    if (doc.HasParseError()) {
        doc.SetNull();
        return LoadResult::BadJson;
    }
    return LoadResult::Ok;
}

// Reads the whole of config.json, lets edit change the document and writes
// it back. A file that exists but cannot be read is left alone (false):
// writing a fresh document over it would lose its other sections.
bool EditConfig(const std::function<void(rapidjson::Document&)>& edit) {
    std::string path = TzCfg().GetConfigFile(kConfigName);
    rapidjson::Document doc;
    LoadResult r = LoadJson(path, doc);
    if (r == LoadResult::Unreadable) return false;
    if (r != LoadResult::Ok || !doc.IsObject()) doc.SetObject();
    edit(doc);
    return TzCfg::PutJson(path, doc, true, true);
}

// The section of the root as an object, created at the end of the root
// when absent, made an object when of another type.
rapidjson::Value& SectionObject(rapidjson::Value& parent, const char* name,
                                rapidjson::Document::AllocatorType& alloc) {
    auto it = parent.FindMember(name);
    if (it == parent.MemberEnd()) {
        parent.AddMember(rapidjson::Value(name, alloc), rapidjson::Value(rapidjson::kObjectType),
                         alloc);
        it = parent.FindMember(name);
    }
    if (!it->value.IsObject()) it->value.SetObject();
    return it->value;
}

// Replaces one section with a fresh object that fill builds.
bool RewriteSection(
    const char* section,
    const std::function<void(rapidjson::Value&, rapidjson::Document::AllocatorType&)>& fill) {
    return EditConfig([&](rapidjson::Document& doc) {
        auto& alloc = doc.GetAllocator();
        rapidjson::Value& obj = SectionObject(doc, section, alloc);
        obj.SetObject();
        fill(obj, alloc);
    });
}

void AddStr(rapidjson::Value& obj, const char* key, const std::string& v,
            rapidjson::Document::AllocatorType& alloc) {
    obj.AddMember(rapidjson::Value(key, alloc), TzCfg::ToValue(v, alloc), alloc);
}

void AddBool(rapidjson::Value& obj, const char* key, bool v,
             rapidjson::Document::AllocatorType& alloc) {
    obj.AddMember(rapidjson::Value(key, alloc), rapidjson::Value(v), alloc);
}

void AddInt(rapidjson::Value& obj, const char* key, int32_t v,
            rapidjson::Document::AllocatorType& alloc) {
    obj.AddMember(rapidjson::Value(key, alloc), rapidjson::Value(v), alloc);
}

void ReadEndpoint(const rapidjson::Value& root, const char* name, std::string& ip, int32_t& port,
                  int32_t* delay) {
    const rapidjson::Value* s = TzCfg::JsonObject(root, name);
    if (!s) return;
    TzCfg::ReadString(*s, "ip", ip);
    TzCfg::ReadInt(*s, "port", port);
    if (delay) TzCfg::ReadInt(*s, "delay", *delay);
}

// The members of "userinfo" in file order: a text (kept enciphered) or a flag.
struct UserField {
    const char* key;
    std::string TUserInfo::*text;
    bool TUserInfo::*flag;
};

const UserField kUserFields[] = {
    {"vrsusername", &TUserInfo::vrsusername, nullptr},
    {"vrspasswad", &TUserInfo::vrspasswad, nullptr},
    {"token", &TUserInfo::token, nullptr},
    {"remember", nullptr, &TUserInfo::remember},
    {"nickName", &TUserInfo::nickName, nullptr},
    {"userIcon", &TUserInfo::userIcon, nullptr},
    {"userIconUrl", &TUserInfo::userIconUrl, nullptr},
    {"lastAcess", &TUserInfo::lastAcess, nullptr},
    {"isTourist", nullptr, &TUserInfo::isTourist},
    {"id", &TUserInfo::id, nullptr},
    {"email", &TUserInfo::email, nullptr},
    {"tgt", &TUserInfo::tgt, nullptr},
    {"mobile", &TUserInfo::mobile, nullptr},
    {"cascookie", &TUserInfo::cascookie, nullptr},
    {"isBindingQq", nullptr, &TUserInfo::isBindingQq},
    {"isBindingWb", nullptr, &TUserInfo::isBindingWb},
    {"isBindingWx", nullptr, &TUserInfo::isBindingWx},
};

// Enciphers every text of the record with the user's key; false when one could not be.
bool EncipherUserTexts(TUserInfo& u) {
    AesBase aes;
    bool all = true;
    for (const UserField& f : kUserFields) {
        if (!f.text) continue;
        bool ok = true;
        u.*f.text = aes.EncipherForUser(u.*f.text, &ok);
        all = all && ok;
    }
    return all;
}

void SaveRefused(const char* section) {
    tz_log::CLog::GetInstance().OutputA(
        3, "tzui", "config.json: %s not saved, its secrets cannot be enciphered", section);
}

// Deciphers every text of the record; true when one was of the form under the built-in key.
bool DecipherUserTexts(TUserInfo& u) {
    AesBase aes;
    bool anyLegacy = false;
    for (const UserField& f : kUserFields) {
        if (!f.text) continue;
        bool legacy = false;
        u.*f.text = aes.DecipherForUser(u.*f.text, &legacy);
        anyLegacy = anyLegacy || legacy;
    }
    return anyLegacy;
}

std::vector<std::pair<const char*, std::string TradeUserInfo::*>> TradeStrings() {
    return {{"UserName", &TradeUserInfo::UserName},         {"UserId", &TradeUserInfo::UserId},
            {"AcctType", &TradeUserInfo::AcctType},         {"MemberId", &TradeUserInfo::MemberId},
            {"MemberName", &TradeUserInfo::MemberName},     {"BranchId", &TradeUserInfo::BranchId},
            {"BranchName", &TradeUserInfo::BranchName},     {"MSysStat", &TradeUserInfo::MSysStat},
            {"BSysStat", &TradeUserInfo::BSysStat},         {"ExchDate", &TradeUserInfo::ExchDate},
            {"SysDate", &TradeUserInfo::SysDate},           {"ExchTime", &TradeUserInfo::ExchTime},
            {"LastExchDate", &TradeUserInfo::LastExchDate}, {"Account", &TradeUserInfo::Account}};
}

void ReadUserInfo(const rapidjson::Value& s, TUserInfo& u) {
    for (const UserField& f : kUserFields) {
        if (f.text)
            TzCfg::ReadString(s, f.key, u.*f.text);
        else
            TzCfg::ReadBool(s, f.key, u.*f.flag);
    }
}

void ReadTradeUserInfo(const rapidjson::Value& s, TradeUserInfo& t) {
    for (const auto& f : TradeStrings()) TzCfg::ReadString(s, f.first, t.*(f.second));
    TzCfg::ReadBool(s, "IsRemember", t.IsRemember);
    auto it = s.FindMember("HistoryNameList");
    if (it == s.MemberEnd() || !it->value.IsArray()) return;
    // The file's list replaces the stored one, so a second load does not
    // repeat the names.
    std::vector<std::string> names;
    for (const auto& e : it->value.GetArray()) {
        if (!e.IsObject()) continue;
        std::string name;
        TzCfg::ReadString(e, "name", name);
        names.push_back(name);
    }
    t.HistoryNameList = std::move(names);
}

// legacy: set when the password was not yet under the user's key.
void ReadProxy(const rapidjson::Value& s, TProxyInfo& p, bool* legacy) {
    TzCfg::ReadBool(s, "bproxy", p.bproxy);
    TzCfg::ReadInt(s, "protocol", p.protocol);
    TzCfg::ReadString(s, "ip", p.ip);
    TzCfg::ReadInt(s, "port", p.port);
    TzCfg::ReadString(s, "testuser", p.testuser);
    std::string pwd;
    if (s.HasMember("testpwd")) {
        TzCfg::ReadString(s, "testpwd", pwd);
        // Written enciphered; a value that does not decipher was written in
        // plain by an older build and is taken as it stands.
        std::string plain = AesBase().DecipherForUser(pwd, legacy);
        if (plain.empty() && !pwd.empty()) {
            p.testpwd = pwd;
            if (legacy) *legacy = true;
        } else {
            p.testpwd = plain;
        }
    }
}

}  // namespace

void TzCfg::ResetStores() {
    Store() = TzCfgStore();
    tzcfg_internal::ResetSkinStore();
    tzcfg_internal::ResetDataStore();
}

// ---- Folders ---------------------------------------------------------------

void TzCfg::SetBaseDirectory(const std::string& dir) {
    std::lock_guard<std::mutex> lock(BaseDirMutex());
    std::string d = NormalizePath(dir);
    if (!d.empty() && d.back() != '/') d += '/';
    BaseDirOverride() = d;
}

std::string TzCfg::BaseDirectory() {
    std::lock_guard<std::mutex> lock(BaseDirMutex());
    return BaseDirOverride();
}

std::string TzCfg::GetCurDirectory() {
    std::string base = BaseDirectory();
    if (!base.empty()) return base;
    // The buffer grows with the path, so a long path is never cut.
    std::vector<char> buf(260);
    for (;;) {
        DWORD n = GetModuleFileNameA(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
        if (n == 0) return std::string();
        if (n < buf.size() - 1) {
            std::string path(buf.data(), n);
            size_t pos = path.find_last_of("/\\");
            if (pos == std::string::npos) return std::string();
            return path.substr(0, pos + 1);
        }
        if (buf.size() > 65536) return std::string();
        buf.resize(buf.size() * 2);
    }
}

std::string TzCfg::GetCfgDirectory() {
    return GetCurDirectory() + "cfg/";
}

std::string TzCfg::GetLayoutDirectory() {
    return GetCurDirectory() + "cfg/skin/modules/layout/";
}

std::string TzCfg::GetConfigFile(const std::string& name) {
    return GetCurDirectory() + "cfg/" + NormalizePath(name);
}

std::string TzCfg::GetJsonFile(const std::string& name) {
    return GetCurDirectory() + "cfg/skin/style/" + NormalizePath(name);
}

bool TzCfg::IsSafeRelativePath(const std::string& path) {
    if (path.empty() || path[0] == '/' || path[0] == '\\') return false;
    if (path.find('\0') != std::string::npos) return false;
    if (path.size() >= 2 && path[1] == ':') return false;  // drive letter
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find_first_of("/\\", start);
        if (end == std::string::npos) end = path.size();
        if (path.compare(start, end - start, "..") == 0 && end - start == 2) return false;
        start = end + 1;
    }
    return true;
}

std::string TzCfg::NormalizePath(const std::string& path) {
    std::string p = path;
    for (char& c : p)
        if (c == '\\') c = '/';
    return p;
}

// ---- JSON files -------------------------------------------------------------

bool TzCfg::ParseJson(const std::string& path, rapidjson::Document& doc) {
    return LoadJson(path, doc) == LoadResult::Ok;
}

bool TzCfg::PutJson(const std::string& path, const rapidjson::Document& doc, bool pretty,
                    bool ownerOnly) {
    rapidjson::StringBuffer sb;
    if (pretty) {
        rapidjson::PrettyWriter<rapidjson::StringBuffer> w(sb);
        w.SetIndent(' ', 4);
        if (!doc.Accept(w)) return false;
    } else {
        rapidjson::Writer<rapidjson::StringBuffer> w(sb);
        if (!doc.Accept(w)) return false;
    }
    return tzbase::WriteFileAtomic(NormalizePath(path), std::string(sb.GetString(), sb.GetSize()),
                                   ownerOnly ? tzbase::kWriteOwnerOnly : 0u);
}

rapidjson::Value TzCfg::ToValue(const std::string& text,
                                rapidjson::Document::AllocatorType& alloc) {
    std::string s = UpToNul(text.c_str(), text.size());
    return rapidjson::Value(s.c_str(), static_cast<rapidjson::SizeType>(s.size()), alloc);
}

rapidjson::Value TzCfg::ToValue(int32_t number, rapidjson::Document::AllocatorType& alloc) {
    return ToValue(std::to_string(number), alloc);
}

const rapidjson::Value* TzCfg::JsonMember(const rapidjson::Value& obj, const char* key) {
    if (!obj.IsObject()) return nullptr;
    auto it = obj.FindMember(key);
    return it == obj.MemberEnd() ? nullptr : &it->value;
}

const rapidjson::Value* TzCfg::JsonObject(const rapidjson::Value& obj, const char* key) {
    const rapidjson::Value* v = JsonMember(obj, key);
    return v && v->IsObject() ? v : nullptr;
}

const rapidjson::Value* TzCfg::JsonArray(const rapidjson::Value& obj, const char* key) {
    const rapidjson::Value* v = JsonMember(obj, key);
    return v && v->IsArray() ? v : nullptr;
}

void TzCfg::ReadString(const rapidjson::Value& obj, const char* key, std::string& out) {
    if (!obj.IsObject()) return;
    auto it = obj.FindMember(key);
    if (it == obj.MemberEnd() || !it->value.IsString()) return;
    out = UpToNul(it->value.GetString(), it->value.GetStringLength());
}

void TzCfg::ReadRelativePath(const rapidjson::Value& obj, const char* key, std::string& out) {
    std::string v = out;
    ReadString(obj, key, v);
    if (v.empty() || IsSafeRelativePath(v)) out = v;
}

void TzCfg::ReadInt(const rapidjson::Value& obj, const char* key, int32_t& out) {
    if (!obj.IsObject()) return;
    auto it = obj.FindMember(key);
    if (it == obj.MemberEnd()) return;
    const rapidjson::Value& v = it->value;
    if (v.IsInt())
        out = v.GetInt();
    else if (v.IsInt64())
        out = static_cast<int32_t>(static_cast<uint32_t>(v.GetInt64()));
    else if (v.IsUint64())
        out = static_cast<int32_t>(static_cast<uint32_t>(v.GetUint64()));
}

void TzCfg::ReadBool(const rapidjson::Value& obj, const char* key, bool& out) {
    if (!obj.IsObject()) return;
    auto it = obj.FindMember(key);
    if (it == obj.MemberEnd()) return;
    out = it->value.IsTrue();
}

void TzCfg::ReadDouble(const rapidjson::Value& obj, const char* key, double& out) {
    if (!obj.IsObject()) return;
    auto it = obj.FindMember(key);
    if (it == obj.MemberEnd() || !it->value.IsNumber()) return;
    out = it->value.GetDouble();
}

// ---- Text conversions --------------------------------------------------------

std::string TzCfg::UNICODEtoUTF8(const std::wstring& text) {
    return CodePageText::ToNarrow(CP_UTF8, text.c_str(), text.size());
}

std::wstring TzCfg::UTF8toUNICODE(const std::string& text) {
    return CodePageText::ToWide(CP_UTF8, text.c_str(), text.size());
}

std::wstring TzCfg::GBKtoUNICODE(const std::string& text) {
    return CodePageText::ToWide(936, text.c_str(), text.size());
}

std::string TzCfg::UNICODEtoGBK(const std::wstring& text) {
    return CodePageText::ToNarrow(936, text.c_str(), text.size());
}

// ---- Instrument ids ----------------------------------------------------------

void TzCfg::SplitObj(const std::string& id, std::string& code, std::string& exchange) {
    size_t pos = id.rfind('.');
    if (pos == std::string::npos) return;
    code = id.substr(0, pos);
    exchange = id.substr(pos + 1);
}

bool TzCfg::CmpObj(const std::string& id, const std::string& pattern) {
    std::string idCode, idExch, patCode, patExch;
    SplitObj(id, idCode, idExch);
    SplitObj(pattern, patCode, patExch);
    if (patExch != "*" && !EqualNoCase(idExch, patExch)) return false;
    // A '*' stands for at least one character.
    if (idCode.size() < patCode.size()) return false;
    size_t s = patCode.find('*');
    if (s == std::string::npos) return EqualNoCase(idCode, patCode);
    std::string before = patCode.substr(0, s);
    std::string after = patCode.substr(s + 1);
    if (s == 0) return EndsNoCase(idCode, after);
    if (s == patCode.size() - 1) return StartsNoCase(idCode, before);
    return EndsNoCase(idCode, after) && StartsNoCase(idCode, before);
}

// ---- config.json ---------------------------------------------------------------

bool TzCfg::LoadConfigFile(const std::string& name) {
    // The start: copies that saves killed on the way left in the folder go first.
    tzbase::RemoveStaleTemporariesIn(GetCfgDirectory());
    tzbase::RemoveStaleTemporaries(GetConfigFile(name));
    rapidjson::Document doc;
    if (!ParseJson(GetConfigFile(name), doc)) return false;
    if (!doc.IsObject()) return true;  // parsed, but holds no sections
    TzCfgStore& st = Store();

    if (const rapidjson::Value* s = TzCfg::JsonObject(doc, "ShortKey")) {
        ReadRelativePath(*s, "cfgpath", st.shortKey.cfgpath);
        ReadInt(*s, "type", st.shortKey.type);
    }
    if (const rapidjson::Value* s = TzCfg::JsonObject(doc, "ThridLogin"))
        ReadRelativePath(*s, "cfgpath", st.thridLogin.cfgpath);
    ReadEndpoint(doc, "ZMQ", st.zmqIp, st.zmqPort, nullptr);
    ReadEndpoint(doc, "BL", st.blIp, st.blPort, nullptr);
    ReadEndpoint(doc, "TCP", st.tcpIp, st.tcpPort, nullptr);
    ReadEndpoint(doc, "Trade", st.tradeIp, st.tradePort, &st.tradeDelay);
    if (const rapidjson::Value* s = TzCfg::JsonObject(doc, "DealInfo")) {
        ReadBool(*s, "ShowMonInfo", st.dealInfo.ShowMonInfo);
        ReadBool(*s, "IsOrder", st.dealInfo.IsOrder);
        ReadBool(*s, "QukUnWind", st.dealInfo.QukUnWind);
        ReadBool(*s, "CancelOrder", st.dealInfo.CancelOrder);
        ReadBool(*s, "AllCancelOrder", st.dealInfo.AllCancelOrder);
        ReadBool(*s, "StopLoss", st.dealInfo.StopLoss);
    }
    // A list found in the file replaces the stored one, so loading twice
    // does not repeat its entries.
    if (const rapidjson::Value* s = TzCfg::JsonObject(doc, "markets")) {
        auto it = s->FindMember("market");
        if (it != s->MemberEnd() && it->value.IsArray()) {
            std::vector<TMarketsInfo> list;
            for (const auto& e : it->value.GetArray()) {
                TMarketsInfo m;
                ReadString(e, "id", m.id);
                ReadString(e, "name", m.name);
                ReadBool(e, "bShow", m.bShow);
                ReadBool(e, "bNeedReq", m.bNeedReq);
                ReadBool(e, "bNeedTick", m.bNeedTick);
                list.push_back(m);
            }
            st.markets = std::move(list);
        }
    }
    if (const rapidjson::Value* s = TzCfg::JsonObject(doc, "TradePriceInfos")) {
        auto it = s->FindMember("TradePriceInfo");
        if (it != s->MemberEnd() && it->value.IsArray()) {
            std::vector<TTradePriceInfo> list;
            for (const auto& e : it->value.GetArray()) {
                TTradePriceInfo p;
                ReadString(e, "ContractCode", p.ContractCode);
                ReadDouble(e, "MaxPrice", p.MaxPrice);
                ReadDouble(e, "MinPrice", p.MinPrice);
                list.push_back(p);
            }
            st.tradePriceInfos = std::move(list);
        }
    }
    if (const rapidjson::Value* s = TzCfg::JsonObject(doc, "userinfo"))
        ReadUserInfo(*s, st.userInfo);
    ReadEndpoint(doc, "TradeCfg", st.tradeCfgIp, st.tradeCfgPort, &st.tradeCfgDelay);
    if (const rapidjson::Value* s = TzCfg::JsonObject(doc, "TradeUserInfo"))
        ReadTradeUserInfo(*s, st.tradeUser);
    if (const rapidjson::Value* s = TzCfg::JsonObject(doc, "debug"))
        ReadBool(*s, "outputtick", st.dbgInfo.outputtick);
    // The proxy settings are read back, so they outlive the run that set them.
    bool proxyLegacy = false;
    if (const rapidjson::Value* s = TzCfg::JsonObject(doc, "proxy"))
        ReadProxy(*s, st.proxy, &proxyLegacy);

    // Secrets saved under the built-in key are written again under the user's own key.
    if (name == kConfigName) {
        TUserInfo user = st.userInfo;
        if (DecipherUserTexts(user)) SetUserInfo(user);
        bool tradeLegacy = false;
        AesBase aes;
        TradeUserInfo trade = st.tradeUser;
        for (const auto& f : TradeStrings()) {
            bool legacy = false;
            trade.*(f.second) = aes.DecipherForUser(trade.*(f.second), &legacy);
            tradeLegacy = tradeLegacy || legacy;
        }
        for (auto& n : trade.HistoryNameList) {
            bool legacy = false;
            n = aes.DecipherForUser(n, &legacy);
            tradeLegacy = tradeLegacy || legacy;
        }
        if (tradeLegacy) SetTradeUserInfo(trade);
        if (proxyLegacy) SetProxyInfo(st.proxy);
    }
    return true;
}

std::string TzCfg::GetZmqIP() {
    return Store().zmqIp;
}
int32_t TzCfg::GetZmqPort() {
    return Store().zmqPort;
}
std::string TzCfg::GetBLIP() {
    return Store().blIp;
}
int32_t TzCfg::GetBLPort() {
    return Store().blPort;
}
std::string TzCfg::GetTcpIP() {
    return Store().tcpIp;
}
int32_t TzCfg::GetTcpPort() {
    return Store().tcpPort;
}
std::string TzCfg::GetTradeIP() {
    return Store().tradeIp;
}
int32_t TzCfg::GetTradePort() {
    return Store().tradePort;
}
int32_t TzCfg::GetTradeDelay() {
    return Store().tradeDelay;
}
std::string TzCfg::GetTradeCfgIP() {
    return Store().tradeCfgIp;
}
int32_t TzCfg::GetTradeCfgPort() {
    return Store().tradeCfgPort;
}
int32_t TzCfg::GetTradeCfgDelay() {
    return Store().tradeCfgDelay;
}

std::string TzCfg::GetKeyUrl() {
    rapidjson::Document doc;
    if (!ParseJson(GetConfigFile(kConfigName), doc)) return std::string();
    std::string url;
    ReadString(doc, "KeyUrl", url);
    return url;
}

bool TzCfg::GetAllMarkets(std::vector<TMarketsInfo>& markets) {
    if (Store().markets.empty()) return false;
    markets = Store().markets;
    return true;
}

bool TzCfg::GetShowMarkets(std::vector<TMarketsInfo>& markets) {
    if (Store().markets.empty()) return false;
    markets.clear();
    for (const auto& m : Store().markets)
        if (m.bShow) markets.push_back(m);
    return true;
}

bool TzCfg::GetDealInfo(TDealInfo& info) {
    info = Store().dealInfo;
    return true;
}

bool TzCfg::SetDealInfo(const TDealInfo& info) {
    Store().dealInfo = info;
    return RewriteSection("DealInfo", [&](rapidjson::Value& o, auto& a) {
        AddBool(o, "ShowMonInfo", info.ShowMonInfo, a);
        AddBool(o, "IsOrder", info.IsOrder, a);
        AddBool(o, "QukUnWind", info.QukUnWind, a);
        AddBool(o, "CancelOrder", info.CancelOrder, a);
        AddBool(o, "AllCancelOrder", info.AllCancelOrder, a);
        AddBool(o, "StopLoss", info.StopLoss, a);
    });
}

bool TzCfg::GetTradPriceInfo(std::vector<TTradePriceInfo>& infos) {
    if (Store().tradePriceInfos.empty()) return false;
    infos = Store().tradePriceInfos;
    return true;
}

bool TzCfg::SetTradPriceInfo(const TTradePriceInfo& info) {
    Store().tradePriceInfos.push_back(info);
    const std::vector<TTradePriceInfo>& list = Store().tradePriceInfos;
    return EditConfig([&](rapidjson::Document& doc) {
        auto& alloc = doc.GetAllocator();
        rapidjson::Value& outer = SectionObject(doc, "TradePriceInfos", alloc);
        auto it = outer.FindMember("TradePriceInfo");
        if (it == outer.MemberEnd()) {
            outer.AddMember("TradePriceInfo", rapidjson::Value(rapidjson::kArrayType), alloc);
            it = outer.FindMember("TradePriceInfo");
        }
        rapidjson::Value arr(rapidjson::kArrayType);
        for (const auto& p : list) {
            rapidjson::Value o(rapidjson::kObjectType);
            AddStr(o, "ContractCode", p.ContractCode, alloc);
            o.AddMember("MaxPrice", rapidjson::Value(p.MaxPrice), alloc);
            o.AddMember("MinPrice", rapidjson::Value(p.MinPrice), alloc);
            arr.PushBack(o, alloc);
        }
        it->value = arr;
    });
}

bool TzCfg::GetShortKeyInfo(ShortKeyInfo& info) {
    info = Store().shortKey;
    return true;
}

bool TzCfg::GetThridLoginCfgPath(ThridLoginInfo& info) {
    info = Store().thridLogin;
    return true;
}

bool TzCfg::GetDbgInfo(TDbgInfo& info) {
    info = Store().dbgInfo;
    return true;
}

// ---- Account records -------------------------------------------------------------

TUserInfo::~TUserInfo() {
    for (std::string* secret : {&vrspasswad, &token, &tgt, &cascookie}) SecureWipe(*secret);
}

bool TzCfg::GetUserInfo(TUserInfo& info) {
    // What the caller's record held before is wiped, not left in a buffer the copy may free.
    for (std::string* secret : {&info.vrspasswad, &info.token, &info.tgt, &info.cascookie})
        SecureWipe(*secret);
    info = Store().userInfo;
    DecipherUserTexts(info);
    if (info.userIcon.empty()) info.userIcon = "img\\custom_user.jpg";
    return true;
}

bool TzCfg::SetUserInfo(const TUserInfo& info) {
    TUserInfo u = info;
    if (!EncipherUserTexts(u)) {
        SaveRefused("userinfo");
        return false;
    }
    Store().userInfo = u;
    // The session's secrets are kept for this run; the file keeps them only when the user asked
    // to be remembered.
    TUserInfo copy = u;
    if (!copy.remember) {
        for (std::string* secret : {&copy.vrspasswad, &copy.token, &copy.tgt, &copy.cascookie})
            secret->clear();
    }
    return RewriteSection("userinfo", [&](rapidjson::Value& o, auto& a) {
        for (const UserField& f : kUserFields) {
            if (f.text)
                AddStr(o, f.key, copy.*f.text, a);
            else
                AddBool(o, f.key, copy.*f.flag, a);
        }
    });
}

bool TzCfg::GetTradeUserInfo(TradeUserInfo& info) {
    AesBase aes;
    TradeUserInfo work = Store().tradeUser;
    for (const auto& f : TradeStrings()) work.*(f.second) = aes.DecipherForUser(work.*(f.second));
    for (auto& n : work.HistoryNameList) n = aes.DecipherForUser(n);
    info = work;
    return true;
}

bool TzCfg::SetTradeUserInfo(const TradeUserInfo& info) {
    AesBase aes;
    TradeUserInfo work = info;
    bool all = true, ok = true;
    for (const auto& f : TradeStrings()) {
        work.*(f.second) = aes.EncipherForUser(work.*(f.second), &ok);
        all = all && ok;
    }
    for (auto& n : work.HistoryNameList) {
        n = aes.EncipherForUser(n, &ok);
        all = all && ok;
    }
    if (!all) {
        SaveRefused("TradeUserInfo");
        return false;
    }
    Store().tradeUser = work;
    return RewriteSection("TradeUserInfo", [&](rapidjson::Value& o, auto& a) {
        for (const auto& f : TradeStrings()) AddStr(o, f.first, work.*(f.second), a);
        AddBool(o, "IsRemember", work.IsRemember, a);
        rapidjson::Value arr(rapidjson::kArrayType);
        for (const auto& n : work.HistoryNameList) {
            rapidjson::Value e(rapidjson::kObjectType);
            AddStr(e, "name", n, a);
            arr.PushBack(e, a);
        }
        o.AddMember("HistoryNameList", arr, a);
    });
}

bool TzCfg::GetProxyInfo(TProxyInfo& info) {
    info = Store().proxy;
    return true;
}

bool TzCfg::SetProxyInfo(const TProxyInfo& info) {
    // The proxy password is a secret: it is written enciphered.
    bool ok = true;
    std::string pwd = AesBase().EncipherForUser(info.testpwd, &ok);
    if (!ok) {
        SaveRefused("proxy");
        return false;
    }
    Store().proxy = info;
    return RewriteSection("proxy", [&](rapidjson::Value& o, auto& a) {
        AddBool(o, "bproxy", info.bproxy, a);
        AddInt(o, "protocol", info.protocol, a);
        AddStr(o, "ip", info.ip, a);
        AddInt(o, "port", info.port, a);
        AddStr(o, "testuser", info.testuser, a);
        AddStr(o, "testpwd", pwd, a);
    });
}

// ---- Colours ------------------------------------------------------------------------

TRgbColor ParseHexColor(const std::string& text) {
    TRgbColor c;
    if (text.empty()) return c;
    if (text.find("0x") == std::string::npos && text.find("0X") == std::string::npos) return c;
    unsigned long long n = std::strtoull(text.c_str(), nullptr, 16);
    uint32_t v = static_cast<uint32_t>(n);
    c.red = static_cast<uint8_t>((v >> 16) & 0xFF);
    c.green = static_cast<uint8_t>((v >> 8) & 0xFF);
    c.blue = static_cast<uint8_t>(v & 0xFF);
    return c;
}
