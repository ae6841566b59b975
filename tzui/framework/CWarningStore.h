// CWarningStore: the user's price warnings and the warnings that fired, as the configuration
// service keeps them, and the last warning tip the push channel brought. Changes go to the
// service; its answers replace the records and raise 3 (warnings) and 4 (results); a pushed tip
// raises 9 and reloads both.
//
// Threads: the getters may be called from any thread; they copy under m_lock. Requests,
// changes (which may show a message box) and the Take* of answers run on the UI thread. No lock
// is held while a source is called or a message box is shown.
// Ownership: the store owns the part; the warning records are shared with the windows.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "CContractStore.h"
#include "CStoreLinks.h"
#include "TzUiData.h"

class CWarningStore {
public:
    using WarningRecord = IConfigSource::WarningRecord;

    CWarningStore(CStoreLinks& links, CContractStore& contracts);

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

    // An answer of the service to a warning request (206 to 214).
    void ProceWarningData(const tzproto::BaseMsg& msg);
    // The pushed data that arrived, in order: each keeps its tip, reloads and raises 9.
    void TakePushes(const CStoreInbox::MarketAnswers& pushes);
    // Forgets the user's warnings, results and tip (logout).
    void Clear();

private:
    bool SendWarning(const tzui_data::TWarningInfo& info, tzproto::GoldPriceWarningSetEnum action);
    void TakeWarnings(const tzproto::TradeRspGoldPriceWarningGet& reply);
    void TakeResults(const tzproto::TradeRsqWarningResultGet& reply);

    CStoreLinks& m_links;
    CContractStore& m_contracts;
    // Guarded by m_lock.
    std::mutex m_lock;
    std::unordered_map<std::string, std::shared_ptr<tzui_data::TWarningInfo>> m_warnMap;
    std::vector<std::shared_ptr<tzui_data::TWarningInfo>> m_warnVec;
    std::vector<std::shared_ptr<tzui_data::TWarningResultInfo>> m_results;
    std::string m_tipJson;
};
