/*
 * Passes each configuration call on to the store or helper that does the work and keeps no data
 * itself. LoadConfigFile hands one parsed document to the settings and the account records,
 * LoadLayOutFile loads the layout, and LoadOtherFile loads the skin, data files and stop orders;
 * the getters then copy answers out. Getters that copy a settings, account or skin record into the
 * caller's variable answer true even before a load, while the market, trade price and warning
 * contract getters answer false and leave the caller's list alone when the store has none.
 */
#include "TzCfg.h"

#include "CBackCmdMenager.h"
#include "CodePageText.h"
#include "TzCfgFile.h"
#include "TzCfgJson.h"
#include "TzCfgPaths.h"
#include "TzInstrumentId.h"

// A store added to the library needs its Reset here too, or its records would carry over from one
// test to the next.
void TzCfg::ResetStores() {
    TzCfgSettings::Reset();
    TzCfgAccounts::Reset();
    TzCfgSkin::Reset();
    TzCfgDataFiles::Reset();
    TzCfgStopOrders::Reset();
}

// ---- Folders ---------------------------------------------------------------

void TzCfg::SetBaseDirectory(const std::string& dir) {
    // Nothing here loads the files again, so a caller that wants the records of the new folder has
    // to run the loads after this call.
    TzCfgPaths::SetBaseDirectory(dir);
}
std::string TzCfg::BaseDirectory() {
    return TzCfgPaths::BaseDirectory();
}
std::string TzCfg::GetCurDirectory() {
    return TzCfgPaths::CurDirectory();
}
std::string TzCfg::GetCfgDirectory() {
    return TzCfgPaths::CfgDirectory();
}
std::string TzCfg::GetLayoutDirectory() {
    return TzCfgPaths::LayoutDirectory();
}
std::string TzCfg::GetConfigFile(const std::string& name) {
    return TzCfgPaths::ConfigFile(name);
}
std::string TzCfg::GetJsonFile(const std::string& name) {
    return TzCfgPaths::JsonFile(name);
}
bool TzCfg::IsSafeRelativePath(const std::string& path) {
    return TzCfgPaths::IsSafeRelativePath(path);
}
std::string TzCfg::NormalizePath(const std::string& path) {
    return TzCfgPaths::NormalizePath(path);
}

// ---- Text conversions ---------------------------------------------------------

std::string TzCfg::UNICODEtoUTF8(const std::wstring& text) {
    // The size is only an upper limit: the conversion stops at the first NUL, so text holding
    // "ab", a NUL and "cd" gives "ab". The same goes for the three conversions below.
    return CodePageText::ToNarrow(CP_UTF8, text.c_str(), text.size());
}
std::wstring TzCfg::UTF8toUNICODE(const std::string& text) {
    return CodePageText::ToWide(CP_UTF8, text.c_str(), text.size());
}
std::wstring TzCfg::GBKtoUNICODE(const std::string& text) {
    // 936 is the Windows code page of GBK; naming it, rather than using CP_ACP, keeps the result
    // independent of the system's language setting.
    return CodePageText::ToWide(936, text.c_str(), text.size());
}
std::string TzCfg::UNICODEtoGBK(const std::wstring& text) {
    return CodePageText::ToNarrow(936, text.c_str(), text.size());
}

// ---- Instrument ids ----------------------------------------------------------

void TzCfg::SplitObj(const std::string& id, std::string& code, std::string& exchange) {
    TzInstrumentId::Split(id, code, exchange);
}
bool TzCfg::CmpObj(const std::string& id, const std::string& pattern) {
    return TzInstrumentId::Matches(id, pattern);
}

// ---- config.json ---------------------------------------------------------------

bool TzCfg::LoadConfigFile(const std::string& name) {
    rapidjson::Document doc;
    // A file that does not load returns before either store is touched, so the settings and
    // accounts of an earlier load stay in force.
    if (!TzCfgFile::Load(name, doc)) return false;
    if (!doc.IsObject()) return true;  // parsed, but holds no sections
    TzCfgSettings::Load(doc);
    // The flag tells the account store whether this is the standard configuration file. The name
    // is compared as passed, so another spelling of the same path counts as a different file.
    TzCfgAccounts::Load(doc, name == TzCfgFile::kName);
    return true;
}

std::string TzCfg::GetZmqIP() {
    // Address and port are fetched by separate lookups here and in the pairs below, so a load that
    // falls between two calls could pair an old address with a new port. Load the file before
    // other threads start reading.
    return TzCfgSettings::Endpoint(TzCfgSettings::Zmq).ip;
}
int32_t TzCfg::GetZmqPort() {
    return TzCfgSettings::Endpoint(TzCfgSettings::Zmq).port;
}
std::string TzCfg::GetBLIP() {
    return TzCfgSettings::Endpoint(TzCfgSettings::Balance).ip;
}
int32_t TzCfg::GetBLPort() {
    return TzCfgSettings::Endpoint(TzCfgSettings::Balance).port;
}
std::string TzCfg::GetTcpIP() {
    return TzCfgSettings::Endpoint(TzCfgSettings::Tcp).ip;
}
int32_t TzCfg::GetTcpPort() {
    return TzCfgSettings::Endpoint(TzCfgSettings::Tcp).port;
}
std::string TzCfg::GetTradeIP() {
    return TzCfgSettings::Endpoint(TzCfgSettings::Trade).ip;
}
int32_t TzCfg::GetTradePort() {
    return TzCfgSettings::Endpoint(TzCfgSettings::Trade).port;
}
int32_t TzCfg::GetTradeDelay() {
    return TzCfgSettings::Endpoint(TzCfgSettings::Trade).delay;
}
std::string TzCfg::GetTradeCfgIP() {
    return TzCfgSettings::Endpoint(TzCfgSettings::TradeCfg).ip;
}
int32_t TzCfg::GetTradeCfgPort() {
    return TzCfgSettings::Endpoint(TzCfgSettings::TradeCfg).port;
}
int32_t TzCfg::GetTradeCfgDelay() {
    return TzCfgSettings::Endpoint(TzCfgSettings::TradeCfg).delay;
}
std::string TzCfg::GetKeyUrl() {
    return TzCfgSettings::KeyUrl();
}

bool TzCfg::GetAllMarkets(std::vector<TMarketsInfo>& markets) {
    std::vector<TMarketsInfo> all = TzCfgSettings::Markets();
    // The copy is tested before markets is assigned, so on false the caller's list keeps what it
    // held.
    if (all.empty()) return false;
    markets = std::move(all);
    return true;
}

bool TzCfg::GetShowMarkets(std::vector<TMarketsInfo>& markets) {
    std::vector<TMarketsInfo> all = TzCfgSettings::Markets();
    // The test is on the full list, not on the shown part: false means there are no markets at
    // all, while three markets with bShow unset give true and an empty list.
    if (all.empty()) return false;
    markets.clear();
    for (const auto& m : all)
        if (m.bShow) markets.push_back(m);
    return true;
}

bool TzCfg::GetDealInfo(TDealInfo& info) {
    // The whole record is replaced, so values the caller set in info beforehand do not survive.
    info = TzCfgSettings::DealInfo();
    return true;
}
bool TzCfg::SetDealInfo(const TDealInfo& info) {
    return TzCfgSettings::SetDealInfo(info);
}

bool TzCfg::GetTradPriceInfo(std::vector<TTradePriceInfo>& infos) {
    std::vector<TTradePriceInfo> all = TzCfgSettings::TradePriceInfos();
    // As with the markets, false leaves infos untouched.
    if (all.empty()) return false;
    infos = std::move(all);
    return true;
}
bool TzCfg::SetTradPriceInfo(const TTradePriceInfo& info) {
    // Takes a single record, although the getter above hands out the whole list.
    return TzCfgSettings::AddTradePriceInfo(info);
}

bool TzCfg::GetShortKeyInfo(ShortKeyInfo& info) {
    info = TzCfgSettings::ShortKey();
    return true;
}
bool TzCfg::GetThridLoginCfgPath(ThridLoginInfo& info) {
    info = TzCfgSettings::ThridLogin();
    return true;
}
bool TzCfg::GetDbgInfo(TDbgInfo& info) {
    info = TzCfgSettings::DebugInfo();
    return true;
}

// ---- Account records -------------------------------------------------------------

bool TzCfg::GetUserInfo(TUserInfo& info) {
    // The store fills the caller's record in place here, whereas the two other account getters
    // assign a complete new one.
    TzCfgAccounts::GetUserInfo(info);
    return true;
}
bool TzCfg::SetUserInfo(const TUserInfo& info) {
    // The answer is the store's own and tells whether the record was saved, so callers should not
    // ignore it as they can that of the getter.
    return TzCfgAccounts::SetUserInfo(info);
}
bool TzCfg::GetTradeUserInfo(TradeUserInfo& info) {
    info = TzCfgAccounts::GetTradeUserInfo();
    return true;
}
bool TzCfg::SetTradeUserInfo(const TradeUserInfo& info) {
    return TzCfgAccounts::SetTradeUserInfo(info);
}
bool TzCfg::GetProxyInfo(TProxyInfo& info) {
    info = TzCfgAccounts::GetProxyInfo();
    return true;
}
bool TzCfg::SetProxyInfo(const TProxyInfo& info) {
    return TzCfgAccounts::SetProxyInfo(info);
}

// ---- Layout and skin files ----------------------------------------------------------

bool TzCfg::LoadLayOutFile(const std::string& name) {
    return TzCfgSkin::LoadLayout(name);
}

// Answers true whatever the three loads met, so the result cannot tell a caller that a file was
// missing or damaged. The layout is not part of this and needs its own LoadLayOutFile call.
bool TzCfg::LoadOtherFile() {
    TzCfgSkin::LoadSkinFiles();
    TzCfgDataFiles::Load();
    TzCfgStopOrders::Load();
    return true;
}

bool TzCfg::GetMainFrame(TMainFrame& info) {
    info = TzCfgSkin::MainFrame();
    return true;
}
bool TzCfg::GetPopUpBox(TPopUpBox& info) {
    info = TzCfgSkin::PopUpBox();
    return true;
}
bool TzCfg::GetButton(TButtonInfo& info) {
    info = TzCfgSkin::Button();
    return true;
}
TBaseInfo TzCfg::GetButtonWH(EmButtonWH index) {
    return TzCfgSkin::ButtonSize(index);
}
bool TzCfg::GetInputBox(TInputBox& info) {
    info = TzCfgSkin::InputBox();
    return true;
}
TBaseInfo TzCfg::GetInputBoxWH(EmInputBoxWH index) {
    return TzCfgSkin::InputBoxSize(index);
}
bool TzCfg::GetControls(TControls& info) {
    info = TzCfgSkin::Controls();
    return true;
}
LOGFONTW TzCfg::GetFontStyle(EmFontStyle index) {
    return TzCfgSkin::FontStyle(index);
}
bool TzCfg::GetTzImg(TTzImgInfo& info) {
    info = TzCfgSkin::Images();
    return true;
}
bool TzCfg::GetTzNewImg(TTzImgInfoNew& info) {
    info = TzCfgSkin::NewImages();
    return true;
}
TImgIcon TzCfg::GetTzNewImgIcon(EmImgIcon index) {
    return TzCfgSkin::NewImageIcon(index);
}
TMaxMinIcon TzCfg::GetMaxMinIcon() {
    return TzCfgSkin::MaxMinIcon();
}
TTabStyle TzCfg::GetTabStyle(EmTabStyleClr index) {
    return TzCfgSkin::TabStyle(index);
}
TEditStyle TzCfg::GetEditStyle(EmEditSyleClr index) {
    return TzCfgSkin::EditStyle(index);
}
COLORREF TzCfg::GetColor(const std::string& name) {
    return TzCfgSkin::Color(name);
}

// ---- Data files and stop orders -----------------------------------------------------

std::string TzCfg::GetTradeTime(const std::string& code) {
    return TzCfgDataFiles::TradeTime(code);
}

void TzCfg::GetComKeyInfo(const EmComKey& index, std::vector<std::string>& cmds) {
    // Adds to cmds instead of replacing it: one entry already there and two commands give three.
    // The loop runs over the copy the store returned, so moving the strings out does not empty the
    // store.
    for (std::string& cmd : TzCfgDataFiles::ComKeyCommands(index)) cmds.push_back(std::move(cmd));
}

void TzCfg::SendCmdToBackManager(EmComKey index) {
    // The commands go over as one list, which makes them a single step back; an empty list is
    // passed on as it is.
    CBackCmdMenager::getInstance()->AddCmdList(TzCfgDataFiles::ComKeyCommands(index));
}

bool TzCfg::SetTradeMatchStopOrder(TTradeMatchStopOrder& order) {
    return TzCfgStopOrders::Add(order);
}
TTradeMatchStopOrder TzCfg::GetTradeMatchStopOrder(std::string userName, std::string tradeNo,
                                                   std::string bs) {
    // All three values are needed to name an order, since a user and trade number alone do not say
    // which bs is meant.
    return TzCfgStopOrders::Find(userName, tradeNo, bs);
}
bool TzCfg::DelMatchStopOrder(std::string userName, std::string tradeNo) {
    // No bs is passed, so unlike the lookup above the removal cannot be narrowed to one bs value.
    return TzCfgStopOrders::RemoveTrade(userName, tradeNo);
}
bool TzCfg::DelGropMatchStopOrder(std::string contract, std::string bs) {
    // Neither user nor trade number is passed, so the caller cannot limit this to one user's
    // orders.
    return TzCfgStopOrders::RemoveContractSide(contract, bs);
}

bool TzCfg::GetWarningContract(std::vector<std::string>& contracts) {
    std::vector<std::string> list = TzCfgDataFiles::WarningContracts();
    // On false contracts keeps its earlier content, so a caller reusing a list must not take it
    // for the current one.
    if (list.empty()) return false;
    contracts = std::move(list);
    return true;
}
std::vector<std::string> TzCfg::GetBlackStaticCodes() {
    // Returned by value with no success flag, so an empty list does not tell whether anything was
    // loaded.
    return TzCfgDataFiles::BlackStaticCodes();
}
bool TzCfg::GetUrlInfo(std::string page, std::map<std::string, std::string>& info) {
    // Here and in the two getters below the store's own answer is passed on, so false is possible
    // and callers have to check it before using the output.
    return TzCfgDataFiles::UrlInfo(page, info);
}
bool TzCfg::GetUrlDefaultWidhtAndHeight(int& width, int& height) {
    return TzCfgDataFiles::UrlDefaultSize(width, height);
}
bool TzCfg::GetTradeTitleLayOut(std::string item, TLayOutTradeTitle& info) {
    return TzCfgDataFiles::TradeTitleLayout(item, info);
}
