// The account records of config.json: the quote-side login ("userinfo"), the trade login with
// the names used before ("TradeUserInfo") and the proxy of the login windows ("proxy").
//
// Threads: any thread. The records live in one store under its own lock; the getters hand out
// deciphered copies, no reference into the store. A setter changes the store and its section of
// the file in one step under config.json's writers' lock (TzCfgFile).
// Ownership: static functions over the module-wide store, which lives as long as the library.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <rapidjson/document.h>

// Section "userinfo". The string fields are kept enciphered in the file and
// in the store; callers only see them in plain.
struct TUserInfo {
    TUserInfo() = default;
    TUserInfo(const TUserInfo&) = default;
    TUserInfo(TUserInfo&&) = default;
    TUserInfo& operator=(const TUserInfo&) = default;
    TUserInfo& operator=(TUserInfo&&) = default;
    // The password, token, ticket and cookie are wiped from memory with the record.
    ~TUserInfo();

    std::string vrsusername;
    std::string vrspasswad;
    std::string token;
    bool remember = true;
    std::string nickName;
    std::string userIcon;
    std::string userIconUrl;
    std::string lastAcess;
    bool isTourist = true;
    std::string id;
    std::string email;
    std::string tgt;
    std::string mobile;
    std::string cascookie;
    bool isBindingQq = false;
    bool isBindingWb = false;
    bool isBindingWx = false;
};

// Section "TradeUserInfo"; strings and history names are kept enciphered.
struct TradeUserInfo {
    std::string UserName;
    std::string UserId;
    std::string AcctType;
    std::string MemberId;
    std::string MemberName;
    std::string BranchId;
    std::string BranchName;
    std::string MSysStat;
    std::string BSysStat;
    std::string ExchDate;
    std::string SysDate;
    std::string ExchTime;
    std::string LastExchDate;
    std::string Account;
    bool IsRemember = true;
    std::vector<std::string> HistoryNameList;
};

// Section "proxy". protocol: 0 HTTP, 1 SOCKS4, 2 SOCKS4A, 3 SOCKS5.
struct TProxyInfo {
    bool bproxy = false;
    int32_t protocol = 0;
    std::string ip = "127.0.0.1";
    int32_t port = 0;
    std::string testuser;
    std::string testpwd;
};

class TzCfgAccounts {
public:
    // Reads the three sections of the root of config.json into the store. With rewriteLegacy
    // (the program's own config.json), secrets saved under the built-in key are written again
    // under the user's own key.
    static void Load(const rapidjson::Value& root, bool rewriteLegacy);

    // The getters always succeed. A setter returns false when config.json could not be written
    // (the store holds the new values), and when a secret could not be enciphered (then nothing
    // changes, neither the store nor the file). The user record's password, token, ticket and
    // cookie go into the file only while "remember" is set; the store keeps them for the run.
    static void GetUserInfo(TUserInfo& info);
    static bool SetUserInfo(const TUserInfo& info);
    static TradeUserInfo GetTradeUserInfo();
    static bool SetTradeUserInfo(const TradeUserInfo& info);
    static TProxyInfo GetProxyInfo();
    static bool SetProxyInfo(const TProxyInfo& info);

private:
    friend class TzCfg;
    // Puts every record back to its state before the first load.
    static void Reset();
};
