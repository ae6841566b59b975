// CDataStorage: the UI data store, as the windows reach it. It starts and stops the logged-in
// user's data and hands each request to the part that does that job:
// - CContractStore: the contracts with their latest quotes and books, the active contracts;
// - CWatchListStore: the user's watch list;
// - CWarningStore: the price warnings, their results and the last pushed warning tip;
// - CTradeSettingStore: the trade settings;
// - CStoreLinks: the services, the saved user and the inbox the answers come back through.
// The parts raise the public notifications through CMsgDipatch when their records change.
//
// Threads:
// - Init, UnInit, Exit, IsLogin and every request that may show a message box (watch list,
//   warnings, trade settings) run on the UI thread. The getters, ReqDyna and ReqMmp may be called
//   from any thread; each part copies under its own lock.
// - Answers arrive on the sources' threads. The inbox's callbacks only queue them and raise an
//   internal notification (16 errors, 17 quotes on the delayed path, 18 pushes, 22 configuration
//   answers and trade settings); the store takes them on the UI thread, hands them to the parts
//   and these raise the public notifications from there.
// - Answers to requests of an earlier login (before UnInit) or after Exit are dropped.
// Ownership: a process-wide object, never freed; it owns its parts.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "CContractStore.h"
#include "CStoreLinks.h"
#include "CTradeSettingStore.h"
#include "CTzCmdTarget.h"
#include "CWarningStore.h"
#include "CWatchListStore.h"
#include "trade/IConfigSource.h"
#include "TzUiData.h"

class CDataStorage : public CTzCmdTarget {
    TZ_DECLARE_MSGMAP()

private:
    // The parts, made before anything below refers to them.
    CStoreLinks m_links;
    CContractStore m_contracts;
    CWatchListStore m_watchList;
    CWarningStore m_warnings;
    CTradeSettingStore m_tradeSettings;

public:
    using WarningRecord = IConfigSource::WarningRecord;

    static CDataStorage* GetInstance();

    // The parts, for code that works with one job only.
    CContractStore& Contracts() { return m_contracts; }
    CWatchListStore& WatchList() { return m_watchList; }
    CWarningStore& Warnings() { return m_warnings; }
    CTradeSettingStore& TradeSettings() { return m_tradeSettings; }

    // The sources the store talks to (nullptr: the tzdatahub singletons). Set before Init.
    void SetSources(std::shared_ptr<IMarketDataSource> market,
                    std::shared_ptr<IConfigSource> config);

    // ---- Life cycle ----------------------------------------------------------------------
    // Starts the logged-in user's data: configuration user id, active contracts (223), watch
    // list (227), pushed data (subscription on), price warnings (207, 211); raises 7. False
    // and nothing sent for a guest.
    bool Init();
    // Stops the user's data (push subscription off), forgets the user's watch list, warnings and
    // results, raises 8.
    bool UnInit();
    // Final clean-up at program exit: the user's data stops, every subscription is cancelled and
    // every record dropped; late answers are ignored.
    void Exit();

    // True when the saved user is not a guest; with prompt, a guest is asked to log in first.
    bool IsLogin(bool prompt) { return m_links.IsLogin(prompt); }

    // ---- Contracts and quotes ------------------------------------------------------------
    void ReqStatic() { m_contracts.ReqStatic(); }
    std::map<std::string, std::shared_ptr<tzui_data::Contract>> GetContractsMap() {
        return m_contracts.GetContractsMap();
    }
    std::vector<std::shared_ptr<tzui_data::Contract>> GetContractsVec() {
        return m_contracts.GetContractsVec();
    }
    std::shared_ptr<tzui_data::Contract> GetContract(const std::string& key) {
        return m_contracts.GetContract(key);
    }
    std::vector<std::string> GetActiveContractCodes() {
        return m_contracts.GetActiveContractCodes();
    }
    void ReqActiveContracts() { m_contracts.ReqActiveContracts(); }
    // The serial of the pending active-contract request (see CContractStore).
    std::atomic<uint64_t>& m_ullActiveContractSerial;
    void ReqDyna(const std::string& key) { m_contracts.ReqDyna(key); }
    void ReqMmp(const std::string& key) { m_contracts.ReqMmp(key); }

    // ---- Watch list ------------------------------------------------------------------------
    void ReqOptionalContracts() { m_watchList.ReqOptionalContracts(); }
    bool AddOptionalContract(const tzui_data::OptionalContract& contract) {
        return m_watchList.AddOptionalContract(contract);
    }
    // code: the full key (code "." exchange) or the code alone.
    bool DeleteOptionalContract(const std::string& code) {
        return m_watchList.DeleteOptionalContract(code);
    }
    std::vector<tzui_data::OptionalContract> GetOptionalContracts() {
        return m_watchList.GetOptionalContracts();
    }
    bool GetOptionalContract(const std::string& code, tzui_data::OptionalContract& out) {
        return m_watchList.GetOptionalContract(code, out);
    }
    int GetOptionalContractCount() { return m_watchList.GetOptionalContractCount(); }

    // ---- Price warnings ------------------------------------------------------------------
    std::unordered_map<std::string, std::shared_ptr<tzui_data::TWarningInfo>> GetWarnInfosMap() {
        return m_warnings.GetWarnInfosMap();
    }
    std::vector<std::shared_ptr<tzui_data::TWarningInfo>> GetWarnInfosVec() {
        return m_warnings.GetWarnInfosVec();
    }
    std::vector<std::shared_ptr<tzui_data::TWarningResultInfo>> GetWarnResultInfosVec() {
        return m_warnings.GetWarnResultInfosVec();
    }
    std::string GetCurrWarningTipJson() { return m_warnings.GetCurrWarningTipJson(); }
    bool WarningAdd(tzui_data::TWarningInfo info) { return m_warnings.WarningAdd(info); }
    bool WarningModify(tzui_data::TWarningInfo info) { return m_warnings.WarningModify(info); }
    bool WarningDisable(const std::string& code, bool off) {
        return m_warnings.WarningDisable(code, off);
    }
    bool WarningDelete(const std::string& code) { return m_warnings.WarningDelete(code); }
    bool WarningDeleteAll() { return m_warnings.WarningDeleteAll(); }
    bool WaringClearHistory() { return m_warnings.WaringClearHistory(); }
    void ReqWarningDatas() { m_warnings.ReqWarningDatas(); }
    void ReqWarningListDatas() { m_warnings.ReqWarningListDatas(); }
    void ReqWarningResultDatas() { m_warnings.ReqWarningResultDatas(); }
    // One record of a warning's direction ("1" to "6"), and the six in order.
    WarningRecord ConvertBaseData(const tzui_data::TWarningInfo& info, int direction,
                                  tzproto::GoldPriceWarningSetEnum action,
                                  const std::string& time) {
        return m_warnings.ConvertBaseData(info, direction, action, time);
    }
    std::vector<WarningRecord> ConvertBaseDataVector(const tzui_data::TWarningInfo& info,
                                                     tzproto::GoldPriceWarningSetEnum action) {
        return m_warnings.ConvertBaseDataVector(info, action);
    }
    static std::string GetCurrTime() { return CWarningStore::GetCurrTime(); }
    static std::string GenerateId() { return CWarningStore::GenerateId(); }

    // ---- Trade settings --------------------------------------------------------------------
    void SetTradeSeting(const tzui_data::TradeSettingData& data) {
        m_tradeSettings.SetTradeSeting(data);
    }
    void ReqTradeSetting() { m_tradeSettings.ReqTradeSetting(); }
    tzui_data::TradeSettingData GetTradeSetting() { return m_tradeSettings.GetTradeSetting(); }

    // ---- Answers ---------------------------------------------------------------------------
    MsgCallback CreateCfgTradeCallBack() { return m_links.Inbox().CfgCallback(); }
    void OutputCfgSvrErr();
    void ProceTradeSettingData(const tzproto::BaseMsg& msg) {
        m_tradeSettings.ProceTradeSettingData(msg);
    }
    void ProceWarningData(const tzproto::BaseMsg& msg) { m_warnings.ProceWarningData(msg); }

protected:
    bool OnCfgSrvError(int id);
    bool OnQuoteAnswer(int id);
    bool OnPushAnswer(int id);
    bool OnCfgAnswer(int id);

private:
    CDataStorage();
    ~CDataStorage() override = default;

    // UI thread only.
    bool m_inited = false;
};
