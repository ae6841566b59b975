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
#include "TzCfgJson.h"
#include "TzCfgSettings.h"
#include "TzCfgSkin.h"
#include "TzCfgStopOrders.h"

struct TzCoreTestAccess;

// The JSON file functions (ParseJson, PutJson, ToValue, JsonMember, JsonObject, JsonArray and the
// Read functions) are TzCfgJson's own, reached as TzCfg::ParseJson and so on.
class TzCfg : public TzCfgJson {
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

    // The base folder and the rules of relative paths, as TzCfgPaths gives them.
    static void SetBaseDirectory(const std::string& dir);
    static std::string BaseDirectory();
    static bool IsSafeRelativePath(const std::string& path);
    static std::string NormalizePath(const std::string& path);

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

    // Account records (TzCfgAccounts): the getters always succeed; a setter answers false when
    // the record was not saved.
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
    // Records the common key's commands as one step of the back navigation (CBackCmdMenager).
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
