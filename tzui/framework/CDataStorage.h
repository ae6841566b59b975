// CDataStorage: the UI data store. It holds the contracts with their latest quotes and books,
// the active contracts of the configuration service, the user's watch list, price warnings and
// their results, the last pushed warning tip and the trade settings, and raises notifications
// through CMsgDipatch when they change.
//
// Threads:
// - Init, UnInit, Exit, IsLogin and every request that may show a message box (watch list,
//   warnings, trade settings) run on the UI thread. The getters, ReqDyna and ReqMmp may be called
//   from any thread; they copy under the store's lock.
// - Answers arrive on the sources' threads. The store's callbacks only queue them (under the
//   inbox lock) and raise an internal notification (16 errors, 17 quotes on the delayed path,
//   18 pushes, 19 configuration answers, 22 trade settings); the store takes them on the UI thread
//   and raises the public notifications from there.
// - Answers to requests of an earlier login (before UnInit) or after Exit are dropped.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include <tzbase/CString.h>

#include "CTzCmdTarget.h"
#include "ITzStoreSources.h"
#include "TzUiData.h"

class CDataStorage : public CTzCmdTarget {
    TZ_DECLARE_MSGMAP()
public:
    using WarningRecord = ITzConfigSource::WarningRecord;

    static CDataStorage* GetInstance();

    // The sources the store talks to (nullptr: the tzdatahub singletons). Set before Init.
    void SetSources(std::shared_ptr<ITzMarketSource> market,
                    std::shared_ptr<ITzConfigSource> config);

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
    bool IsLogin(bool prompt);

    // ---- Contracts and quotes ------------------------------------------------------------
    void ReqStatic();
    std::map<std::string, std::shared_ptr<tzui_data::Contract>> GetContractsMap();
    std::vector<std::shared_ptr<tzui_data::Contract>> GetContractsVec();
    std::shared_ptr<tzui_data::Contract> GetContract(const std::string& key);
    std::vector<std::string> GetActiveContractCodes();
    void ReqActiveContracts();
    // The serial of the pending active-contract request; the trading window writes the serial
    // of the request it sends with the store's callback, so that the store takes the answer.
    std::atomic<uint64_t> m_ullActiveContractSerial{~0ULL};
    void ReqDyna(const std::string& key);
    void ReqMmp(const std::string& key);

    // ---- Watch list ------------------------------------------------------------------------
    void ReqOptionalContracts();
    bool AddOptionalContract(const tzui_data::OptionalContract& contract);
    // code: the full key (code "." exchange) or the code alone.
    bool DeleteOptionalContract(const std::string& code);
    std::vector<tzui_data::OptionalContract> GetOptionalContracts();
    bool GetOptionalContract(const std::string& code, tzui_data::OptionalContract& out);
    int GetOptionalContractCount();

    // ---- Price warnings ------------------------------------------------------------------
    std::unordered_map<std::string, std::shared_ptr<tzui_data::TWarningInfo>> GetWarnInfosMap();
    std::vector<std::shared_ptr<tzui_data::TWarningInfo>> GetWarnInfosVec();
    std::vector<std::shared_ptr<tzui_data::TWarningResultInfo>> GetWarnResultInfosVec();
    std::string GetCurrWarningTipJson();
    bool WarningAdd(tzui_data::TWarningInfo info);
    bool WarningModify(tzui_data::TWarningInfo info);
    bool WarningDisable(const std::string& code, bool off);
    bool WarningDelete(const std::string& code);
    bool WarningDeleteAll();
    bool WaringClearHistory();
    void ReqWarningDatas();
    void ReqWarningListDatas();
    void ReqWarningResultDatas();
    // One record of a warning's direction ("1" to "6"), and the six in order.
    WarningRecord ConvertBaseData(const tzui_data::TWarningInfo& info, int direction,
                                  tzproto::GoldPriceWarningSetEnum action, const std::string& time);
    std::vector<WarningRecord> ConvertBaseDataVector(const tzui_data::TWarningInfo& info,
                                                     tzproto::GoldPriceWarningSetEnum action);
    static std::string GetCurrTime();
    static std::string GenerateId();

    // ---- Trade settings --------------------------------------------------------------------
    void SetTradeSeting(const tzui_data::TradeSettingData& data);
    void ReqTradeSetting();
    tzui_data::TradeSettingData GetTradeSetting();

    // ---- Answers ---------------------------------------------------------------------------
    TzMsgCallback CreateCfgTradeCallBack();
    void OutputCfgSvrErr();
    void ProceTradeSettingData(const tzproto::BaseMsg& msg);
    void ProceWarningData(const tzproto::BaseMsg& msg);

protected:
    bool OnCfgSrvError(int id);
    bool OnQuoteAnswer(int id);
    bool OnPushAnswer(int id);
    bool OnCfgAnswer(int id);

private:
    // What the callbacks fill; shared with them, so that a late answer finds it closed.
    struct Inbox {
        std::mutex lock;
        bool open = true;
        std::atomic<uint64_t> generation{0};  // the login the answers belong to
        std::atomic<bool> guest{true};
        std::atomic<int> pushReqId{-1};
        std::deque<std::shared_ptr<tzproto::BaseMsg>> quotes;
        std::deque<std::shared_ptr<tzproto::BaseMsg>> pushes;
        std::deque<std::shared_ptr<tzproto::BaseMsg>> cfg;
        std::deque<std::shared_ptr<tzproto::BaseMsg>> settings;
        std::deque<ReqItem> errors;
    };

    CDataStorage();
    ~CDataStorage() override = default;

    std::shared_ptr<ITzMarketSource> Market();
    std::shared_ptr<ITzConfigSource> Config();
    TzDataCallback CreateQuoteCallBack();
    // Reads the saved user record (UI thread) and keeps whether it is a guest for the callbacks.
    bool ReadUser(std::string* id, std::string* token = nullptr);
    void Subscribe(const std::string& key, tzproto::ServiceType service);
    void AddError(int64_t code, int64_t reqId, int64_t msgId, const std::string& text);
    bool SendWarning(const tzui_data::TWarningInfo& info, tzproto::GoldPriceWarningSetEnum action);

    void TakeStatic(const tzproto::Response& rsp, bool& changed);
    void TakeDyna(const tzproto::Response& rsp, bool& changed);
    void TakeMmp(const tzproto::Response& rsp, bool& changed);
    void TakeActiveContracts(const tzproto::BaseMsg& msg);
    void TakeOptional(const tzproto::BaseMsg& msg);
    void TakeWarnings(const tzproto::TradeRspGoldPriceWarningGet& reply);
    void TakeResults(const tzproto::TradeRsqWarningResultGet& reply);
    std::shared_ptr<tzui_data::Contract> ContractLocked(const std::string& key);

    std::shared_ptr<Inbox> m_inbox;

    // Guarded by m_lock: the sources, the records and the subscriptions.
    std::mutex m_lock;
    std::shared_ptr<ITzMarketSource> m_market;
    std::shared_ptr<ITzConfigSource> m_config;
    std::map<std::string, std::shared_ptr<tzui_data::Contract>> m_contracts;
    std::vector<std::shared_ptr<tzui_data::Contract>> m_contractsVec;
    std::vector<std::string> m_activeCodes;
    std::map<std::string, int> m_dynaSubs, m_mmpSubs;  // key -> request id
    std::vector<int> m_staticReqs;
    std::vector<tzui_data::OptionalContract> m_optional;
    std::unordered_map<std::string, std::shared_ptr<tzui_data::TWarningInfo>> m_warnMap;
    std::vector<std::shared_ptr<tzui_data::TWarningInfo>> m_warnVec;
    std::vector<std::shared_ptr<tzui_data::TWarningResultInfo>> m_results;
    std::string m_tipJson;
    tzui_data::TradeSettingData m_tradeSetting;

    // UI thread only.
    bool m_inited = false;
};
