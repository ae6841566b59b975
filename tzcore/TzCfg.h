#pragma once

// Configuration store of the core library.
//
// A TzCfg object has no state of its own: every operation works on one
// module-wide store, so callers build a TzCfg wherever they need one.
// config.json, the folders of the program and the JSON file functions that
// every reader of the library uses live here.

#include <cstdint>
#include <string>
#include <vector>

#include <rapidjson/document.h>

struct TMarketsInfo {
    std::string id;
    std::string name;
    bool bShow = false;
    bool bNeedReq = false;
    bool bNeedTick = false;
};

struct TDealInfo {
    bool ShowMonInfo = false;
    bool IsOrder = false;
    bool QukUnWind = false;
    bool CancelOrder = false;
    bool AllCancelOrder = false;
    bool StopLoss = false;
};

struct TTradePriceInfo {
    std::string ContractCode;
    double MaxPrice = 0.0;
    double MinPrice = 0.0;
};

struct ShortKeyInfo {
    std::string cfgpath;
    int32_t type = 1;
};

struct ThridLoginInfo {
    std::string cfgpath;
};

struct TDbgInfo {
    bool outputtick = false;
};

struct TRgbColor {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
};

// Section "userinfo". The string fields are kept enciphered in the file and
// in the store; callers only see them in plain.
struct TUserInfo {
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

// Layout, skin and data files: records (declared by their owners below).

class TzCfg {
public:
    TzCfg() = default;
    TzCfg(const TzCfg&) = default;
    TzCfg& operator=(const TzCfg&) = default;
    ~TzCfg() = default;

    // ---- Folders -------------------------------------------------------
    // Every folder ends with a separator ('/').
    std::string GetCurDirectory();
    std::string GetCfgDirectory();
    std::string GetLayoutDirectory();
    std::string GetConfigFile(const std::string& name);
    std::string GetJsonFile(const std::string& name);

    // The folder that stands for "the folder of the executable". Empty (the
    // default) means the folder of the running program; tests point it at
    // a temporary folder. A folder without trailing separator gets one.
    static void SetBaseDirectory(const std::string& dir);
    static std::string BaseDirectory();

    // True when a relative path read from a file stays inside the folder it
    // is relative to: not absolute, no ".." component ('\' and '/' both
    // separate). An empty path is refused.
    static bool IsSafeRelativePath(const std::string& path);
    // Backslashes become '/', so paths written for the original platform open.
    static std::string NormalizePath(const std::string& path);

    // ---- JSON files ------------------------------------------------------
    // Parses a UTF-8 file into doc; a leading byte-order mark is skipped.
    // False when the file cannot be opened or does not parse (doc then
    // holds null after a parse error, or is left as it was).
    static bool ParseJson(const std::string& path, rapidjson::Document& doc);
    // Writes doc (pretty: indented by four spaces) to a temporary file in the
    // same folder and renames it over path. ownerOnly creates the file
    // readable and writable by its owner only (files that hold secrets);
    // otherwise an existing file keeps its permissions. False when the file
    // could not be written; the old file is then left untouched.
    static bool PutJson(const std::string& path, const rapidjson::Document& doc, bool pretty,
                        bool ownerOnly = false);
    static rapidjson::Value ToValue(const std::string& text,
                                    rapidjson::Document::AllocatorType& alloc);
    static rapidjson::Value ToValue(int32_t number, rapidjson::Document::AllocatorType& alloc);

    // Readers of one member of an object, by the rules of every config file:
    // an absent member, or one of another JSON type, leaves out as it is
    // (except bools: a present member is true only for the literal true);
    // a string is taken up to its first NUL, an integer as a 32-bit int
    // (the low 32 bits of a larger one), a double accepts any number.
    static void ReadString(const rapidjson::Value& obj, const char* key, std::string& out);
    static void ReadInt(const rapidjson::Value& obj, const char* key, int32_t& out);
    static void ReadBool(const rapidjson::Value& obj, const char* key, bool& out);
    static void ReadDouble(const rapidjson::Value& obj, const char* key, double& out);

    // ---- Text conversions (no terminator inside the result) -------------
    static std::string UNICODEtoUTF8(const std::wstring& text);
    static std::wstring UTF8toUNICODE(const std::string& text);
    static std::wstring GBKtoUNICODE(const std::string& text);
    static std::string UNICODEtoGBK(const std::wstring& text);

    // ---- Instrument ids ("Au(T+D).SGE") ----------------------------------
    static void SplitObj(const std::string& id, std::string& code, std::string& exchange);
    static bool CmpObj(const std::string& id, const std::string& pattern);

    // ---- config.json -----------------------------------------------------
    bool LoadConfigFile(const std::string& name);

    std::string GetZmqIP();
    int32_t GetZmqPort();
    std::string GetBLIP();
    int32_t GetBLPort();
    std::string GetTcpIP();
    int32_t GetTcpPort();
    std::string GetTradeIP();
    int32_t GetTradePort();
    int32_t GetTradeDelay();
    std::string GetTradeCfgIP();
    int32_t GetTradeCfgPort();
    int32_t GetTradeCfgDelay();
    std::string GetKeyUrl();

    bool GetAllMarkets(std::vector<TMarketsInfo>& markets);
    bool GetShowMarkets(std::vector<TMarketsInfo>& markets);
    bool GetDealInfo(TDealInfo& info);
    bool SetDealInfo(const TDealInfo& info);
    bool GetTradPriceInfo(std::vector<TTradePriceInfo>& infos);
    bool SetTradPriceInfo(const TTradePriceInfo& info);
    bool GetShortKeyInfo(ShortKeyInfo& info);
    bool GetThridLoginCfgPath(ThridLoginInfo& info);
    bool GetDbgInfo(TDbgInfo& info);

    // Account records. The getters always succeed; a setter returns false
    // when config.json could not be written (the store holds the new values).
    bool GetUserInfo(TUserInfo& info);
    bool SetUserInfo(const TUserInfo& info);
    bool GetTradeUserInfo(TradeUserInfo& info);
    bool SetTradeUserInfo(const TradeUserInfo& info);
    bool GetProxyInfo(TProxyInfo& info);
    bool SetProxyInfo(const TProxyInfo& info);

    // Layout, skin and data files
    // (LoadLayOutFile, LoadOtherFile, GetTzImg, GetBlackStaticCodes and the
    // getters of layout.json, the image, style and trading data files.)
    // ---- end of layout, skin and data files ----
};

// Colour text with a "0x" prefix, read as one hexadecimal number: bits 16-23
// red, 8-15 green, 0-7 blue. Used by the style readers of the library.
TRgbColor ParseHexColor(const std::string& text);
