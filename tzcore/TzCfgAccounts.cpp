#include "TzCfgAccounts.h"

#include <functional>

#include "AesBase.h"
#include "CLog.h"
#include "SecureWipe.h"
#include "TzCfgFile.h"
#include "TzCfgJson.h"
#include "TzGuarded.h"

namespace {
struct Accounts {
    TUserInfo userInfo;       // strings enciphered
    TradeUserInfo tradeUser;  // strings and names enciphered
    TProxyInfo proxy;         // plain
};

TzGuarded<Accounts>& Store() {
    static TzGuarded<Accounts> store;
    return store;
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

// The secrets of the user record: wiped with it, and kept out of the file unless remembered.
void ForEachSecret(TUserInfo& u, void (*act)(std::string&)) {
    for (std::string* secret : {&u.vrspasswad, &u.token, &u.tgt, &u.cascookie}) act(*secret);
}

void SaveRefused(const char* section) {
    tz_log::CLog::GetInstance().OutputA(
        3, "tzui", "config.json: %s not saved, its secrets cannot be enciphered", section);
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

// The texts of each record, those kept enciphered: act is called on every one.
void ForEachText(TUserInfo& u, const std::function<void(std::string&)>& act) {
    for (const UserField& f : kUserFields)
        if (f.text) act(u.*f.text);
}

void ForEachText(TradeUserInfo& t, const std::function<void(std::string&)>& act) {
    for (const auto& f : TradeStrings()) act(t.*(f.second));
    for (auto& n : t.HistoryNameList) act(n);
}

// Enciphers every text of the record with the user's key; false when one could not be.
template <typename Record>
bool EncipherTexts(Record& r) {
    AesBase aes;
    bool all = true;
    ForEachText(r, [&](std::string& text) {
        bool ok = true;
        text = aes.EncipherForUser(text, &ok);
        all = all && ok;
    });
    return all;
}

// Deciphers every text of the record; true when one was of the form under the built-in key.
template <typename Record>
bool DecipherTexts(Record& r) {
    AesBase aes;
    bool anyLegacy = false;
    ForEachText(r, [&](std::string& text) {
        bool legacy = false;
        text = aes.DecipherForUser(text, &legacy);
        anyLegacy = anyLegacy || legacy;
    });
    return anyLegacy;
}

void ReadUserInfo(const rapidjson::Value& s, TUserInfo& u) {
    for (const UserField& f : kUserFields) {
        if (f.text)
            TzCfgJson::ReadString(s, f.key, u.*f.text);
        else
            TzCfgJson::ReadBool(s, f.key, u.*f.flag);
    }
}

void ReadTradeUserInfo(const rapidjson::Value& s, TradeUserInfo& t) {
    for (const auto& f : TradeStrings()) TzCfgJson::ReadString(s, f.first, t.*(f.second));
    TzCfgJson::ReadBool(s, "IsRemember", t.IsRemember);
    const rapidjson::Value* list = TzCfgJson::JsonArray(s, "HistoryNameList");
    if (!list) return;
    // The file's list replaces the stored one, so a second load does not
    // repeat the names.
    std::vector<std::string> names;
    for (const auto& e : list->GetArray()) {
        if (!e.IsObject()) continue;
        std::string name;
        TzCfgJson::ReadString(e, "name", name);
        names.push_back(name);
    }
    t.HistoryNameList = std::move(names);
}

// legacy: set when the password was not yet under the user's key.
void ReadProxy(const rapidjson::Value& s, TProxyInfo& p, bool* legacy) {
    TzCfgJson::ReadBool(s, "bproxy", p.bproxy);
    TzCfgJson::ReadInt(s, "protocol", p.protocol);
    TzCfgJson::ReadString(s, "ip", p.ip);
    TzCfgJson::ReadInt(s, "port", p.port);
    TzCfgJson::ReadString(s, "testuser", p.testuser);
    std::string pwd;
    if (s.HasMember("testpwd")) {
        TzCfgJson::ReadString(s, "testpwd", pwd);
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

TUserInfo::~TUserInfo() {
    ForEachSecret(*this, SecureWipe);
}

void TzCfgAccounts::Reset() {
    Store().Write([](Accounts& a) { a = Accounts(); });
}

void TzCfgAccounts::Load(const rapidjson::Value& doc, bool rewriteLegacy) {
    // The proxy settings are read back, so they outlive the run that set them.
    bool proxyLegacy = false;
    Accounts loaded = Store().Write([&](Accounts& st) {
        if (const rapidjson::Value* s = TzCfgJson::JsonObject(doc, "userinfo"))
            ReadUserInfo(*s, st.userInfo);
        if (const rapidjson::Value* s = TzCfgJson::JsonObject(doc, "TradeUserInfo"))
            ReadTradeUserInfo(*s, st.tradeUser);
        if (const rapidjson::Value* s = TzCfgJson::JsonObject(doc, "proxy"))
            ReadProxy(*s, st.proxy, &proxyLegacy);
        return st;
    });
    if (!rewriteLegacy) return;
    // Secrets saved under the built-in key are written again under the user's own key.
    if (DecipherTexts(loaded.userInfo)) SetUserInfo(loaded.userInfo);
    if (DecipherTexts(loaded.tradeUser)) SetTradeUserInfo(loaded.tradeUser);
    if (proxyLegacy) SetProxyInfo(loaded.proxy);
}

void TzCfgAccounts::GetUserInfo(TUserInfo& info) {
    // What the caller's record held before is wiped, not left in a buffer the copy may free.
    ForEachSecret(info, SecureWipe);
    Store().Read([&](const Accounts& a) { info = a.userInfo; });
    DecipherTexts(info);
    if (info.userIcon.empty()) info.userIcon = "img\\custom_user.jpg";
}

bool TzCfgAccounts::SetUserInfo(const TUserInfo& info) {
    TUserInfo u = info;
    if (!EncipherTexts(u)) {
        SaveRefused("userinfo");
        return false;
    }
    // The session's secrets are kept for this run; the file keeps them only when the user asked
    // to be remembered.
    TUserInfo copy = u;
    if (!copy.remember) ForEachSecret(copy, [](std::string& s) { s.clear(); });
    return TzCfgFile::RewriteSection(
        "userinfo", [&] { Store().Write([&](Accounts& a) { a.userInfo = u; }); },
        [&](rapidjson::Value& o, TzCfgFile::Alloc& a) {
            for (const UserField& f : kUserFields) {
                if (f.text)
                    TzCfgJson::AddString(o, f.key, copy.*f.text, a);
                else
                    TzCfgJson::AddBool(o, f.key, copy.*f.flag, a);
            }
        });
}

TradeUserInfo TzCfgAccounts::GetTradeUserInfo() {
    TradeUserInfo work = Store().Read([](const Accounts& a) { return a.tradeUser; });
    DecipherTexts(work);
    return work;
}

bool TzCfgAccounts::SetTradeUserInfo(const TradeUserInfo& info) {
    TradeUserInfo work = info;
    if (!EncipherTexts(work)) {
        SaveRefused("TradeUserInfo");
        return false;
    }
    return TzCfgFile::RewriteSection(
        "TradeUserInfo", [&] { Store().Write([&](Accounts& a) { a.tradeUser = work; }); },
        [&](rapidjson::Value& o, TzCfgFile::Alloc& a) {
            for (const auto& f : TradeStrings())
                TzCfgJson::AddString(o, f.first, work.*(f.second), a);
            TzCfgJson::AddBool(o, "IsRemember", work.IsRemember, a);
            rapidjson::Value arr(rapidjson::kArrayType);
            for (const auto& n : work.HistoryNameList) {
                rapidjson::Value e(rapidjson::kObjectType);
                TzCfgJson::AddString(e, "name", n, a);
                arr.PushBack(e, a);
            }
            o.AddMember("HistoryNameList", arr, a);
        });
}

TProxyInfo TzCfgAccounts::GetProxyInfo() {
    return Store().Read([](const Accounts& a) { return a.proxy; });
}

bool TzCfgAccounts::SetProxyInfo(const TProxyInfo& info) {
    // The proxy password is a secret: it is written enciphered.
    bool ok = true;
    std::string pwd = AesBase().EncipherForUser(info.testpwd, &ok);
    if (!ok) {
        SaveRefused("proxy");
        return false;
    }
    return TzCfgFile::RewriteSection(
        "proxy", [&] { Store().Write([&](Accounts& a) { a.proxy = info; }); },
        [&](rapidjson::Value& o, TzCfgFile::Alloc& a) {
            TzCfgJson::AddBool(o, "bproxy", info.bproxy, a);
            TzCfgJson::AddInt(o, "protocol", info.protocol, a);
            TzCfgJson::AddString(o, "ip", info.ip, a);
            TzCfgJson::AddInt(o, "port", info.port, a);
            TzCfgJson::AddString(o, "testuser", info.testuser, a);
            TzCfgJson::AddString(o, "testpwd", pwd, a);
        });
}
