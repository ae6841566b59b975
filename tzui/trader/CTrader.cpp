/*
 * Holds the trade session's state and moves server replies from the client's threads to the UI
 * thread. A reply callback or an Add method puts its data into a mailbox and then raises a
 * notification; the handler in the command table empties that mailbox on the UI thread. A fund
 * answer rebuilds the records and triggers the risk query, whose answer fills in the risk fields
 * and announces the update. Init starts the timer, and UnInit withdraws the callbacks before it
 * destroys the trade client and clears what was queued.
 */
#include "CTrader.h"

#include <cstdlib>

#include "CDataStorage.h"
#include "CLog.h"
#include "CMsgDipatch.h"
#include "CTradeLoginDlg.h"
#include "CTradeTaskMgr.h"
#include "SecureWipe.h"
#include "TraderSeams.h"
#include "TzGlobal.h"
#include "TzGlobalKey.h"
#include "trade.pb.h"

using namespace tzui_data;

namespace {

// The lock and the runner are function-local statics, so they are constructed on first use and do
// not depend on the initialization order of other source files.
std::mutex& RunnerLock() {
    static std::mutex lock;
    return lock;
}

CTrader::DialogRunner& Runner() {
    static CTrader::DialogRunner runner;
    return runner;
}

int64_t ErrorCode(const tzproto::BaseMsg& msg) {
    return msg.head().error().code();
}

}  // namespace

// ---- CTrader -----------------------------------------------------------------------------------

TZ_BEGIN_MSGMAP(CTrader, CTzCmdTarget)
TZ_ON_NOTIFY(notify_proc_trader_trade_srv_err, tz_mode_post_ui, &CTrader::OutputTradeSvrErr)
TZ_ON_NOTIFY(notify_proc_trader_cfg_srv_err, tz_mode_post_ui, &CTrader::OutputCfgSvrErr)
TZ_ON_NOTIFY(notify_proc_trader_quote_srv_err, tz_mode_post_ui, &CTrader::OutputQuoteSvrErr)
TZ_ON_NOTIFY(notify_proc_trader_fund_answer, tz_mode_post_ui, &CTrader::OnProceFundData)
TZ_ON_NOTIFY(notify_proc_trader_risk_answer, tz_mode_post_ui, &CTrader::OnProceReqRiskQuery)
TZ_END_MSGMAP()

CTrader* AfxGetTrader() {
    // A function-local static is created once, thread-safely, and destroyed at exit.
    static CTrader* trader = [] {
        static CTrader instance;
        return &instance;
    }();
    return trader;
}

CTrader* CTrader::GetInstance() {
    return AfxGetTrader();
}

CTrader::CTrader()
    : m_taskMgr(std::make_shared<CTradeTaskMgr>()), m_timer(std::make_shared<MySelfTime>(this)) {}

CTrader::~CTrader() {
    // Detached first, so that no handler is called on an object whose members are being destroyed.
    TzDetach();
    if (m_timer) m_timer->KillTimerEx();
}

void CTrader::SetLoginDialogRunner(DialogRunner runner) {
    std::lock_guard<std::mutex> g(RunnerLock());
    Runner() = std::move(runner);
}

bool CTrader::Login() {
    ITraderUi* ui = GetTraderSeams().ui;
    if (!CDataStorage::GetInstance()->IsLogin(true)) {
        ui->MessageBox(L"请先登录行情，再登录交易!", L"提示", 0);
        return false;
    }
    // The runner is copied under the lock and called outside it. It may stay in a modal loop for a
    // long time, and a SetLoginDialogRunner call made meanwhile would otherwise block, or deadlock
    // on the same thread.
    DialogRunner run;
    {
        std::lock_guard<std::mutex> g(RunnerLock());
        run = Runner();
    }
    int result = IDCANCEL;
    if (run) {
        result = run();
    } else {
        CTradeLoginDlg dlg(nullptr);
        result = (int)dlg.DoModal();
    }
    if (result != IDOK) return false;
    // Raised only after the dialog has closed with IDOK, so listeners do not run while it is still
    // modal.
    CMsgDipatch::GetInstance()->Dispatch(notify_proc_trade_login);
    return true;
}

void CTrader::Init() {
    // ~0ULL stands for no query sent; ReqFundInfo and ReqRiskQuery put the real serials here.
    m_fundSerial = ~0ULL;
    m_riskSerial = ~0ULL;
    {
        std::lock_guard<std::mutex> g(m_timerLock);
        m_timer->KillTimerEx();
        m_timer->StartTimerEx(1000);
    }
    tz_log::CLog::GetInstance().OutputA(6, "TRADER", "交易登录成功");
}

void CTrader::UnInit() {
    ITradeSource* api = GetTraderSeams().api;
    // The callbacks go before the client that would call them.
    api->DelCallback(m_riskSerial);
    api->DelCallback(m_fundSerial);
    api->DeleteTradeApi();
    {
        std::lock_guard<std::mutex> g(m_timerLock);
        m_timer->KillTimerEx();
    }
    m_taskMgr->ClearAll();
    // Drops answers that were queued but not processed. A fund notification still on its way then
    // finds an empty mailbox and leaves the records as they are.
    m_answers->Clear();
    // An empty password is enough here, because SetSessionPassword wipes the old one before it
    // assigns.
    SetSessionPassword(std::string());
    tz_log::CLog::GetInstance().OutputA(6, "TRADER", "退出交易");
}

void CTrader::SetSessionAccount(const std::string& utf8Account) {
    std::lock_guard<std::mutex> g(m_accountLock);
    m_account = utf8Account;
}

std::string CTrader::SessionAccount() const {
    std::lock_guard<std::mutex> g(m_accountLock);
    return m_account;
}

void CTrader::SetSessionPassword(const std::string& password) {
    std::lock_guard<std::mutex> g(m_accountLock);
    // Wiped before the assignment, which may otherwise free the old buffer with the password still
    // in it.
    SecureWipe(m_password);
    m_password = password;
}

std::string CTrader::SessionPassword() const {
    std::lock_guard<std::mutex> g(m_accountLock);
    // Returns a copy made under the lock; a reference would be read after the lock was released.
    return m_password;
}

bool CTrader::IsLogin(bool prompt) {
    bool on = false;
    // A flag that cannot be read counts as not logged in.
    if (!TzGlobal::GetInstance()->GetBool(GlobalKeyTradeIsLogin(), on)) on = false;
    if (!on && prompt) GetTraderSeams().ui->MessageBox(L"交易未登录，请登录后操作", L"提示", 0);
    return on;
}

void CTrader::SetFundData(
    std::vector<std::shared_ptr<tz_trade::AccountMoneyInfo>>& vec,
    std::unordered_map<std::string, std::shared_ptr<tz_trade::AccountMoneyInfo>>& map) {
    // Only the pointers are copied, so the records are shared with the caller. Both containers
    // should hold the same records: risk values are written through m_fundVec alone, and the map
    // shows them only because it points to the same objects.
    m_fundVec = vec;
    m_fundMap = map;
    CMsgDipatch::GetInstance()->Dispatch(notify_proc_trade_fund_update);
}

void CTrader::SetRiskData(const tz_trade::RiskInfo& risk) {
    // The risk belongs to the account as a whole, so each currency record gets the same values.
    for (auto& f : m_fundVec) {
        f->RiskDegree = risk.RiskDegree;
        f->RiskGrade = risk.RiskGrade;
        f->DebtCall = risk.DebtCall;
    }
    CMsgDipatch::GetInstance()->Dispatch(notify_proc_trade_risk_update);
}

void CTrader::AddTradeSrvErrInfo(ReqItem item) {
    // Pushed before the id is raised, so the handler finds the item when it runs. The same order
    // holds for the other two error lists.
    m_tradeErrors->Push(std::move(item));
    CMsgDipatch::GetInstance()->Dispatch(notify_proc_trader_trade_srv_err);
}

void CTrader::AddCfgSrvErrInfo(ReqItem item) {
    m_cfgErrors->Push(std::move(item));
    CMsgDipatch::GetInstance()->Dispatch(notify_proc_trader_cfg_srv_err);
}

void CTrader::AddQuoteSrvErrInfo(ReqItem item) {
    m_quoteErrors->Push(std::move(item));
    CMsgDipatch::GetInstance()->Dispatch(notify_proc_trader_quote_srv_err);
}

uint64_t CTrader::ReqFundInfo() {
    // Capturing this is possible because the trader lives until the process ends. The answer may
    // arrive before the serial is stored below; that does no harm, since OnTradeRespone does not
    // read it and only UnInit uses it.
    uint64_t s = GetTraderSeams().api->FundQuery(
        [this](std::shared_ptr<tzproto::BaseMsg> m) { OnTradeRespone(std::move(m)); });
    m_fundSerial = s;
    return s;
}

uint64_t CTrader::ReqRiskQuery() {
    uint64_t s = GetTraderSeams().api->RiskQuery(
        [this](std::shared_ptr<tzproto::BaseMsg> m) { OnTradeRespone(std::move(m)); });
    m_riskSerial = s;
    return s;
}

void CTrader::OnTradeRespone(std::shared_ptr<tzproto::BaseMsg> msg) {
    // Answers that arrive without a trade session are dropped. The false matters: with true, a
    // message box would open on the delivery thread.
    if (!msg || !IsLogin(false)) return;
    if (ErrorCode(*msg) != 0) {
        CMsgDipatch::GetInstance()->Dispatch(notify_proc_trader_trade_srv_err);
        return;
    }
    // Both queries share this callback, so the message id decides which mailbox gets the answer.
    switch (msg->head().msgid()) {
        case tzproto::Msg_RspFundQuery:
            m_answers->fund.Push(msg);
            CMsgDipatch::GetInstance()->Dispatch(notify_proc_trader_fund_answer);
            break;
        case tzproto::Msg_RspRiskQuery:
            m_answers->risk.Push(msg);
            CMsgDipatch::GetInstance()->Dispatch(notify_proc_trader_risk_answer);
            break;
        default:
            break;
    }
}

void CTrader::UpdateCfgTrade(std::shared_ptr<tzproto::BaseMsg> msg) {
    // Reached from the configuration client's thread: the box goes through the error list, whose
    // handler shows it on the UI thread.
    if (!msg || !IsLogin(false)) return;
    const tzproto::BaseError& e = msg->head().error();
    if (e.code() == 0) return;
    ReqItem item;
    item.errorCode = e.code();
    item.msgId = msg->head().msgid();
    item.errorText = e.message();
    AddCfgSrvErrInfo(item);
}

bool CTrader::ShowErrors(CReqMgr& list, const wchar_t* prefix, bool skipNotLogin) {
    // Takes the whole list at once. If two errors are queued before the first notification runs,
    // that run shows both, and the second finds nothing and returns false.
    std::vector<ReqItem> items = list.TakeAll();
    ITraderUi* ui = GetTraderSeams().ui;
    for (const ReqItem& item : items) {
        if (skipNotLogin && item.errorCode == tzproto::ErrUserNotLogin) continue;
        ui->MessageBox(CString(prefix) + tztrader::Utf8ToCString(item.errorText), L"提示", 0);
    }
    // Tells whether items were taken, not whether a box was shown: a single skipped not-logged-in
    // error still gives true.
    return !items.empty();
}

bool CTrader::OutputTradeSvrErr(int) {
    // Only the trade server's list leaves out not-logged-in errors; the other two show each item.
    return ShowErrors(*m_tradeErrors, L"交易服务器:", true);
}

bool CTrader::OutputCfgSvrErr(int) {
    return ShowErrors(*m_cfgErrors, L"配置服务器:", false);
}

bool CTrader::OutputQuoteSvrErr(int) {
    return ShowErrors(*m_quoteErrors, L"行情服务器:", false);
}

bool CTrader::OnProceFundData(int) {
    auto msgs = m_answers->fund.TakeAll();
    // A second notification whose answers an earlier run already took changes nothing: it must
    // not empty the records or ask for the risk again.
    if (msgs.empty()) return false;
    // Cleared once before the loop, so several waiting answers add up to one set of records. If
    // each of them fails to parse or is rejected, the set stays empty.
    m_fundVec.clear();
    m_fundMap.clear();
    for (const auto& m : msgs) {
        tzproto::TradeRspFundQuery rsp;
        if (!rsp.ParsePartialFromString(m->body().msgdata())) continue;
        if (rsp.head().hrspcode() != 0) continue;
        for (const auto& q : rsp.fundquery()) {
            auto rec = std::make_shared<tz_trade::AccountMoneyInfo>();
            rec->CurrencyId = q.currencyid();
            rec->CurrBal = q.currbal();
            rec->CurrCanUse = q.currcanuse();
            rec->CurrCanGet = q.currcanget();
            rec->ExchFrozBal = q.exchfrozbal();
            rec->PosiMargin = q.posimargin();
            rec->StorMargin = q.stormargin();
            rec->ExchFare = q.exchfare();
            rec->FloatSurplus = q.floatsurplus();
            // Computed here and not taken from the answer: a balance of 1000 with a floating loss
            // of -150 gives 850.
            rec->DynamicRights = rec->CurrBal + rec->FloatSurplus;
            m_fundVec.push_back(rec);
            // If a currency occurs twice, the vector keeps both records and the map points to the
            // later one.
            m_fundMap[rec->CurrencyId] = rec;
        }
    }
    // Asked only now, because the risk handler writes into the records just built; until it runs,
    // their risk fields hold the defaults.
    ReqRiskQuery();
    return false;
}

bool CTrader::OnProceReqRiskQuery(int) {
    auto msgs = m_answers->risk.TakeAll();
    for (const auto& m : msgs) {
        tzproto::TradeRspRiskQuery rsp;
        if (!rsp.ParsePartialFromString(m->body().msgdata())) continue;
        // The empty case must be excluded before the last entry is taken, as size - 1 would be -1.
        // With three entries, index 2 is used.
        if (rsp.head().hrspcode() != 0 || rsp.riskquery_size() == 0) continue;
        const auto& last = rsp.riskquery(rsp.riskquery_size() - 1);
        for (auto& f : m_fundVec) {
            f->RiskDegree = last.riskdegree();
            f->RiskGrade = last.riskgrade();
            f->DebtCall = last.debtcall();
        }
    }
    // Raised even when no risk entry was usable, so that listeners still learn of the new fund
    // records.
    CMsgDipatch::GetInstance()->Dispatch(notify_proc_trade_fund_update);
    return !msgs.empty();
}
