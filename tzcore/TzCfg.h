#pragma once

// Configuration of the core library, as its callers reach it.
//
// A TzCfg object has no state of its own: it is the face of the parts that hold the
// configuration, each with one job, and every operation forwards to one of them, so callers
// build a TzCfg wherever they need one. The parts: the folders (TzCfgPaths), the JSON file
// functions (TzCfgJson), the text conversions (CodePageText), instrument ids (TzInstrumentId),
// config.json's settings (TzCfgSettings) and account records (TzCfgAccounts), the skin
// (TzCfgSkin), the data files (TzCfgDataFiles) and the stop orders (TzCfgStopOrders); the
// commands of a common key are recorded by the back navigation (CBackCmdMenager).
//
// Threads: any thread may call any operation. Each part keeps its records under its own lock
// and copies out what a getter answers; no reference into a store is handed out. The files are
// loaded (LoadConfigFile, LoadLayOutFile, LoadOtherFile) on the thread that starts the program;
// the setters run on the UI thread, while the data library's threads read the endpoints and the
// account records. Ownership: the stores belong to the library and live as long as it does.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include <tzbase/Windows.h>

#include "TzCfgAccounts.h"
#include "TzCfgDataFiles.h"
#include "TzCfgSettings.h"
#include "TzCfgSkin.h"
#include "TzCfgStopOrders.h"

struct TzCoreTestAccess;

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
    // same folder, renames it over path and syncs the folder (tzbase::WriteFileAtomic). ownerOnly
    // creates the file readable and writable by its owner only (files that hold secrets); otherwise
    // an existing file keeps its permissions. False when the file could not be written; the old
    // file is then left untouched.
    static bool PutJson(const std::string& path, const rapidjson::Document& doc, bool pretty,
                        bool ownerOnly = false);
    static rapidjson::Value ToValue(const std::string& text,
                                    rapidjson::Document::AllocatorType& alloc);
    static rapidjson::Value ToValue(int32_t number, rapidjson::Document::AllocatorType& alloc);

    // The member key of obj; null when obj is no object, has no such member,
    // or (JsonObject, JsonArray) the member is not of that kind.
    static const rapidjson::Value* JsonMember(const rapidjson::Value& obj, const char* key);
    static const rapidjson::Value* JsonObject(const rapidjson::Value& obj, const char* key);
    static const rapidjson::Value* JsonArray(const rapidjson::Value& obj, const char* key);

    // Readers of one member of an object, by the rules of every config file:
    // an absent member, or one of another JSON type, leaves out as it is
    // (except bools: a present member is true only for the literal true);
    // a string is taken up to its first NUL, an integer as a 32-bit int
    // (the low 32 bits of a larger one), a double accepts any number.
    static void ReadString(const rapidjson::Value& obj, const char* key, std::string& out);
    static void ReadInt(const rapidjson::Value& obj, const char* key, int32_t& out);
    static void ReadBool(const rapidjson::Value& obj, const char* key, bool& out);
    static void ReadDouble(const rapidjson::Value& obj, const char* key, double& out);
    // A path relative to a folder, read as ReadString reads it; a value that
    // would lead out of the folder (IsSafeRelativePath) is refused and leaves
    // out as it is. An empty value is taken.
    static void ReadRelativePath(const rapidjson::Value& obj, const char* key, std::string& out);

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
    // when config.json could not be written (the store holds the new values),
    // and when a secret could not be enciphered (then nothing changes, neither
    // the store nor the file). The user record's password, token, ticket and
    // cookie go into the file only while "remember" is set; the store keeps
    // them for the run.
    bool GetUserInfo(TUserInfo& info);
    bool SetUserInfo(const TUserInfo& info);
    bool GetTradeUserInfo(TradeUserInfo& info);
    bool SetTradeUserInfo(const TradeUserInfo& info);
    bool GetProxyInfo(TProxyInfo& info);
    bool SetProxyInfo(const TProxyInfo& info);

    // Layout, skin and data files
    // (LoadLayOutFile, LoadOtherFile, GetTzImg, GetBlackStaticCodes and the
    // getters of layout.json, the image, style and trading data files.)
    // A file that parses replaces the lists it fills; one that does not
    // leaves every record as it was.
    bool LoadLayOutFile(const std::string& name);
    bool LoadOtherFile();

    bool GetMainFrame(TMainFrame& info);
    bool GetPopUpBox(TPopUpBox& info);
    bool GetButton(TButtonInfo& info);
    TBaseInfo GetButtonWH(EmButtonWH index);
    bool GetInputBox(TInputBox& info);
    TBaseInfo GetInputBoxWH(EmInputBoxWH index);
    bool GetControls(TControls& info);
    LOGFONTW GetFontStyle(EmFontStyle index);
    bool GetTzImg(TTzImgInfo& info);
    bool GetTzNewImg(TTzImgInfoNew& info);
    TImgIcon GetTzNewImgIcon(EmImgIcon index);
    TMaxMinIcon GetMaxMinIcon();
    TTabStyle GetTabStyle(EmTabStyleClr index);
    TEditStyle GetEditStyle(EmEditSyleClr index);
    COLORREF GetColor(const std::string& name);

    std::string GetTradeTime(const std::string& code);
    void GetComKeyInfo(const EmComKey& index, std::vector<std::string>& cmds);
    void SendCmdToBackManager(EmComKey index);
    // The stop-order operations return false when tradematchstoporder.json
    // could not be written (the list in memory keeps the change).
    bool SetTradeMatchStopOrder(TTradeMatchStopOrder& order);
    TTradeMatchStopOrder GetTradeMatchStopOrder(std::string userName, std::string tradeNo,
                                                std::string bs);
    bool DelMatchStopOrder(std::string userName, std::string tradeNo);
    bool DelGropMatchStopOrder(std::string contract, std::string bs);
    bool GetWarningContract(std::vector<std::string>& contracts);
    // The codes (code or code.exchange) the quote lists leave out.
    std::vector<std::string> GetBlackStaticCodes();
    static bool GetUrlInfo(std::string page, std::map<std::string, std::string>& info);
    static bool GetUrlDefaultWidhtAndHeight(int& width, int& height);
    static bool GetTradeTitleLayOut(std::string item, TLayOutTradeTitle& info);
    // ---- end of layout, skin and data files ----

private:
    friend struct TzCoreTestAccess;
    // Puts every module-wide record (config.json, layout, skin and data files)
    // back to its state before the first load.
    static void ResetStores();
};
