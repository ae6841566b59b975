// CTrader: the process-wide trade session. It runs the trade login, tells whether a trade session
// is up, keeps the account's fund records (fund query, then risk query) and shows the server
// errors that are raised as notifications 28, 29 and 30.
//
// Threads and ownership:
// - GetInstance / AfxGetTrader: any thread; the object lives until the process ends.
// - Login, Init, UnInit, IsLogin(true), the handlers of the command table and the fund records:
//   UI thread. Init and UnInit are also safe from another thread (the timer takes its own care).
// - AddTradeSrvErrInfo, AddCfgSrvErrInfo, AddQuoteSrvErrInfo and the reply callback of the fund
//   and risk queries: any thread; they only push what they got into a mailbox and raise an id.
// - Message boxes are shown only on the UI thread, from the handlers of 28, 29 and 30.
#pragma once

#include <cstdint>
#include <functional>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "CTimerEx.h"
#include "CTzCmdTarget.h"
#include "TzUiData.h"
#include "base.pb.h"

#include <tzwin/CMailbox.h>

class CTradeTaskMgr;

namespace tz_trade {

struct AccountMoneyInfo {
    std::string CurrencyId;
    double CurrBal = 0;
    double CurrCanUse = 0;
    double CurrCanGet = 0;
    double ExchFrozBal = 0;
    double PosiMargin = 0;
    double StorMargin = 0;
    double ExchFare = 0;
    double FloatSurplus = 0;
    std::string RiskDegree;
    std::string RiskGrade;
    double DebtCall = 0;
    double DynamicRights = 0;
};

struct RiskInfo {
    std::string RiskDegree;
    std::string RiskGrade;
    double DebtCall = 0;
};

}  // namespace tz_trade

// Answers waiting for the UI thread, filed under the notification id that processes them: a
// mailbox for each (no window to wake: the id raised with each answer runs the handler).
struct CInitDataMap {
    tzwin::CMailbox<std::shared_ptr<tzproto::BaseMsg>> fund;  // notify_proc_trader_fund_answer
    tzwin::CMailbox<std::shared_ptr<tzproto::BaseMsg>> risk;  // notify_proc_trader_risk_answer

    void Clear() {
        fund.TakeAll();
        risk.TakeAll();
    }
};

// Failed requests of one service waiting to be shown (the id raised with each runs the handler).
using CReqMgr = tzwin::CMailbox<ReqItem>;

class CTrader;
CTrader* AfxGetTrader();

class CTrader : public CTzCmdTarget {
    TZ_DECLARE_MSGMAP()
public:
    static CTrader* GetInstance();

    // The trade login: refuses while no market-data user is logged in, runs the login dialog and,
    // when it ends with IDOK, raises notify_proc_trade_login. True when the dialog ended with IDOK.
    bool Login();
    bool UnLogin() { return true; }
    // Starts the session (its one-second timer); a second Init restarts the one timer.
    void Init();
    // Ends it: withdraws the fund and risk callbacks, destroys the trade client, stops the timer
    // and empties the task manager.
    void UnInit();
    bool IsLogin(bool prompt);
    // The session's queue of trade business tasks; emptied by UnInit.
    std::shared_ptr<CTradeTaskMgr> GetTradeTaskMgrPtr() const { return m_taskMgr; }

    const std::vector<std::shared_ptr<tz_trade::AccountMoneyInfo>>& GetFundDataVec() const {
        return m_fundVec;
    }
    const std::unordered_map<std::string, std::shared_ptr<tz_trade::AccountMoneyInfo>>&
    GetFundDataMap() const {
        return m_fundMap;
    }
    void SetFundData(
        std::vector<std::shared_ptr<tz_trade::AccountMoneyInfo>>& vec,
        std::unordered_map<std::string, std::shared_ptr<tz_trade::AccountMoneyInfo>>& map);
    void SetRiskData(const tz_trade::RiskInfo& risk);

    void AddTradeSrvErrInfo(ReqItem item);
    void AddCfgSrvErrInfo(ReqItem item);
    void AddQuoteSrvErrInfo(ReqItem item);

    // Sends the fund query; its answer leads to the risk query and
    // notify_proc_trade_fund_update.
    uint64_t ReqFundInfo();
    uint64_t ReqRiskQuery();

    // Replaces the modal trade login dialog (CTradeLoginDlg) by another runner answering its
    // result (IDOK after a login); null puts the dialog back.
    using DialogRunner = std::function<int()>;
    static void SetLoginDialogRunner(DialogRunner runner);

    // The account of the current trade login (UTF-8).
    void SetSessionAccount(const std::string& utf8Account);
    std::string SessionAccount() const;
    // The password of the current trade login as the login sent it (UTF-8; the transfer form
    // sends the same bytes as its trade password), kept in memory only while the session lasts;
    // UnInit overwrites it.
    void SetSessionPassword(const std::string& password);
    std::string SessionPassword() const;

    bool TimerRunning() const { return m_timer && m_timer->GetTimerId() != 0; }

    class MySelfTime : public CTimerEx {
    public:
        explicit MySelfTime(CTrader* owner) : m_owner(owner) {}
        ~MySelfTime() override { KillTimerEx(); }
        // The session timer runs but has nothing to do on its ticks.
        void OnTimer(UINT, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) override {}

    private:
        CTrader* m_owner;
    };

private:
    friend CTrader* AfxGetTrader();
    CTrader();
    ~CTrader() override;

    void OnTradeRespone(std::shared_ptr<tzproto::BaseMsg> msg);
    void UpdateCfgTrade(std::shared_ptr<tzproto::BaseMsg> msg);
    bool ShowErrors(CReqMgr& list, const wchar_t* prefix, bool skipNotLogin);

    bool OutputTradeSvrErr(int id);
    bool OutputCfgSvrErr(int id);
    bool OutputQuoteSvrErr(int id);
    bool OnProceFundData(int id);
    bool OnProceReqRiskQuery(int id);

    std::atomic<uint64_t> m_fundSerial{~0ULL};
    std::atomic<uint64_t> m_riskSerial{~0ULL};

    // UI thread only.
    std::vector<std::shared_ptr<tz_trade::AccountMoneyInfo>> m_fundVec;
    std::unordered_map<std::string, std::shared_ptr<tz_trade::AccountMoneyInfo>> m_fundMap;

    // Each a mailbox with its own lock.
    std::shared_ptr<CInitDataMap> m_answers = std::make_shared<CInitDataMap>();
    std::shared_ptr<CTradeTaskMgr> m_taskMgr;  // made with the trader, never replaced
    std::shared_ptr<CReqMgr> m_cfgErrors = std::make_shared<CReqMgr>();
    std::shared_ptr<CReqMgr> m_tradeErrors = std::make_shared<CReqMgr>();
    std::shared_ptr<CReqMgr> m_quoteErrors = std::make_shared<CReqMgr>();

    mutable std::mutex m_accountLock;
    std::string m_account;
    std::string m_password;  // under m_accountLock

    std::mutex m_timerLock;  // Init and UnInit against each other
    std::shared_ptr<MySelfTime> m_timer;
};

CTrader* AfxGetTrader();
