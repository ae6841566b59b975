#pragma once

// Configuration store of the core library.
//
// A TzCfg object has no state of its own: every operation works on one
// module-wide store, so callers build a TzCfg wherever they need one.
// config.json, the folders of the program and the JSON file functions that
// every reader of the library uses live here.
//
// Threads: the files are loaded (LoadConfigFile, LoadLayOutFile, LoadOtherFile) at start-up,
// before the data library's threads start, and the loads and setters run on the UI thread. Any
// thread may call a getter: each copies its record out, and none hands out a reference into the
// store. The records of config.json and of the layout and skin files change only through the
// setters and loads, so another thread reads only those that do not change after start-up
// (addresses, ports, time-outs). The lists of the data files (trading times, command keys, stop
// orders, warning contracts, the black list of static codes) are guarded by one lock, since a
// reload or a stop order changes them while other threads read them.

#include <cstdint>
#include <string>
#include <vector>

#include <rapidjson/document.h>

struct TzCoreTestAccess;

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

// Layout, skin and data files: records (declared by their owners below).
#include <map>

#include <tzbase/Windows.h>

// One size entry of the "style" lists of buttons and input boxes.
struct TBaseInfo {
    int width = 0;
    int height = 0;
};

// Sizes of the main frame's parts (layout.json "mainframe").
struct TMainFrame {
    int topmenu_w = 0, topmenu_h = 0;
    int leftnavigation_w = 0, leftnavigation_h = 0, leftnavigation_select_w = 0,
        leftnavigation_select_h = 0;
    int tabnavigation_w = 0, tabnavigation_h = 0, tabnavigation_tabtitle_h = 0,
        tabnavigation_content_h = 0;
    int rightsidebar_w = 0, rightsidebar_h = 0, rightsidebar_space = 0;
    int leftsidebar_w = 0, leftsidebar_h = 0, leftsidebar_space = 0;
    int wordnavigation_w = 0, wordnavigation_h = 0;
};

// Sizes of pop-up boxes (layout.json "popup-box").
struct TPopUpBox {
    int title_word = 0;
    int captions_w = 0, captions_h = 0;
    int msgtab_title_h = 0, msgtab_tabmsg_h = 0;
    int content_box_x = 0, content_box_y = 0;
    int btnspace = 0;
};

struct TButtonInfo {
    int word_contrl_w = 0;
    int word_contrl_h = 0;
    std::vector<TBaseInfo> style;
};

struct TInputBox {
    int word_contrl_w = 0;
    std::vector<TBaseInfo> style;
};

struct TControls {
    int checkcontrol_w = 0, checkcontrol_h = 0, checkcontrol_word_contrl_w = 0;
    int radiocontrol_w = 0, radiocontrol_h = 0, radiocontrol_word_contrl_w = 0;
};

// Image paths of img.json, each named by its member path below "imgs".
struct TTzImgInfo {
    std::string back_img;
    std::string btn_style_01_d;
    std::string btn_style_01_h;
    std::string btn_style_01_n;
    std::string btn_style_01_p;
    std::string button_hover;
    std::string button_normal;
    std::string button_pressed;
    std::string button_disabled;
    std::string checkbox_disable;
    std::string checkbox_hover;
    std::string checkbox_normal;
    std::string checkbox_part_normal;
    std::string checkbox_pressed;
    std::string checkbox_s_disabled;
    std::string checkbox_s_hover;
    std::string checkbox_s_normal;
    std::string checkbox_s_pressed;
    std::string editbox_disabled;
    std::string editbox_focus;
    std::string editbox_normal;
    std::string heart_img;
    std::string icon_on_img;
    std::string info_img;
    std::string input_disabled;
    std::string input_hover;
    std::string input_normal;
    std::string input_pressed;
    std::string live_img;
    std::string quot_img;
    std::string radiobox_normalex;
    std::string radiobox_selectedex;
    std::string refresh_img;
    std::string scroll_bar_downbacknornal;
    std::string scroll_bar_downhover;
    std::string scroll_bar_downnormal;
    std::string scroll_bar_downpress;
    std::string scroll_bar_midbacknormal;
    std::string scroll_bar_midhover;
    std::string scroll_bar_midnormal;
    std::string scroll_bar_midpress;
    std::string scroll_bar_upbacknormal;
    std::string scroll_bar_uphover;
    std::string scroll_bar_upnormal;
    std::string scroll_bar_uppress;
    std::string searchbtn_img;
    std::string style_img;
    std::string user_img;
    std::string systembtn_minbtn;
    std::string systembtn_normalbtn;
    std::string systembtn_closebtn;
    std::string systembtn_maxbtn;
    std::string systembtn_normalbtn1;
    std::string systembtn_minbtn1;
};

// Images of one icon by state (img0.json "icons"."icon").
struct TImgIcon {
    std::string normal;
    std::string light;
    std::string press;
    std::string disabled;
};

struct TMaxMinIcon {
    std::string leftdown;
    std::string rightdown;
    std::string rightup;
    std::string leftup;
};

// Image paths of img0.json, each named by its member path below "imgs".
struct TTzImgInfoNew {
    std::string btnicon_btn_list;
    std::string btnicon_btn_add;
    std::string btnicon_btn_sub;
    std::string btnicon_btn_press;
    std::string navigation_user;
    std::string navigation_live_nor;
    std::string navigation_live_down;
    std::string navigation_heart_nor;
    std::string navigation_heart_down;
    std::string navigation_info_nor;
    std::string navigation_info_down;
    std::string navigation_quot_nor;
    std::string navigation_quot_down;
    std::string scroll_mid;
    std::string scroll_up;
    std::string scroll_down;
    std::string upanddown_bigup;
    std::string upanddown_midup;
    std::string upanddown_smlup;
    std::string upanddown_bigdown;
    std::string upanddown_middown;
    std::string upanddown_smldown;
    std::string lock_lock;
    std::string lock_unlock;
    std::string net_network;
    std::string net_nonetwork;
    std::string searchbtn;
    std::string logo_menubarlogo;
    std::string logo_popupboslogo;
    std::string downarrow;
    std::string pic;
    std::string user;
    std::string window_bigwindows_nor;
    std::string window_bigwindows_highlight;
    std::string window_bigwindows_down;
    std::string window_miniwindow_nor;
    std::string window_miniwindow_Highlight;
    std::string window_miniwindow_down;
    std::string window_closewindow_nor;
    std::string window_closewindow_highlight;
    std::string window_closewindow_down;
    std::string window_normal;
    std::string window_normalhight;
    std::vector<TImgIcon> icons;
    TMaxMinIcon maxminicon;
    std::string indentbtn_left;
    std::string indentbtn_right;
    std::string indentbtn_up;
    std::string indentbtn_down;
};

// Colours of one tab bar style (tabstyle.json).
struct TTabStyle {
    TRgbColor backgroundclr, normalclr, hoverclr, textnormalclr, clickclr, textclickclr;
};

// Colours of one edit box style (editstyle.json).
struct TEditStyle {
    TRgbColor bkgndnormal, bkgndfocus, bkgnddisable, fatherback;
};

// A stop-loss and take-profit pair attached to one matched trade.
struct TTradeMatchStopOrder {
    std::string UserName;
    std::string ContractID;
    std::string TradeNo;
    std::string StopLossID;
    std::string StopPlusID;
    std::string strBS;
};

// Position and text of one item of the trading panel's title.
struct TLayOutTradeTitle {
    int left = 0;
    int top = 0;
    std::string text;
};

// Indices, in file order, into the lists of the skin files.
enum EmButtonWH : int { ButtonWH0 = 0 };
enum EmInputBoxWH : int { InputBoxWH0 = 0 };
enum EmFontStyle : int { FontStyle0 = 0 };
enum EmImgIcon : int { ImgIcon0 = 0 };
enum EmTabStyleClr : int { TabStyleClr0 = 0 };
enum EmEditSyleClr : int { EditSyleClr0 = 0 };
enum EmComKey : int { ComKey0 = 0 };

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

// Colour text with a "0x" prefix, read as one hexadecimal number: bits 16-23
// red, 8-15 green, 0-7 blue. Used by the style readers of the library.
TRgbColor ParseHexColor(const std::string& text);
