/*
 * Runs the login cycle and spreads the queued answers over the stores. Init opens a new login
 * round in the inbox before it sends any request; UnInit ends that round, and Exit also clears
 * what outlives a login, the contracts and the trade settings. The inbox's notifications reach the
 * handlers at the end, which take what is queued and pass it to the store concerned. The contract
 * records use the same singleton from the other side: reading a quote or a book through them also
 * subscribes it.
 */
#include "CDataStorage.h"

#include <tzwin/Afx.h>

#include "CJsonCpp.h"
#include "CLog.h"
#include "CMsgDipatch.h"
#include "CTZMessageBox.h"
#include "TzCfg.h"
#include "msgid.pb.h"
#include "proto/ConfigText.h"

using namespace tzui_data;
using tzproto::BaseMsg;
using tzproto::ConfigText;

namespace {

const char* kLogCategory = "tzui";

CString FromUtf8(const std::string& s) {
    return CString(TzCfg::UTF8toUNICODE(s));
}

}  // namespace

// ---- Records ------------------------------------------------------------------------------

DynaData Contract::GetDyna() {
    // Reading is what starts the subscription, so a first call returns whatever the record holds
    // before an answer has come. ReqDyna takes the store's m_lock and releases it before PeekDyna
    // takes the record's lock. Code that already holds m_lock has to use PeekDyna, as
    // CContractStore::TakeDyna does.
    CDataStorage::GetInstance()->ReqDyna(key);
    return PeekDyna();
}

MmpData Contract::GetMmp() {
    CDataStorage::GetInstance()->ReqMmp(key);
    return PeekMmp();
}

DynaData Contract::PeekDyna() const {
    std::lock_guard<std::mutex> g(m_blockLock);
    return m_dyna;
}

MmpData Contract::PeekMmp() const {
    std::lock_guard<std::mutex> g(m_blockLock);
    return m_mmp;
}

void Contract::SetDyna(const DynaData& d) {
    std::lock_guard<std::mutex> g(m_blockLock);
    m_dyna = d;
}

void Contract::SetMmp(const MmpData& m) {
    std::lock_guard<std::mutex> g(m_blockLock);
    m_mmp = m;
}

bool WarningTipsInfo::Parsing(CJsonCpp& json) {
    if (!json.IsRead()) return false;
    contractCode = FromUtf8(json.GetString("contractCode"));
    directionFlag = FromUtf8(json.GetString("directionFlag"));
    idNum = FromUtf8(json.GetString("idNum"));
    score = FromUtf8(json.GetString("score"));
    userI = FromUtf8(json.GetString("userI"));
    return true;
}

// The text must be one JSON object. A syntax error or another root, such as [1], returns false
// before any field is written, so the earlier values stay.
bool WarningTipsInfo::Parse(const std::string& jsonText) {
    rapidjson::Document doc;
    doc.Parse(jsonText.c_str(), jsonText.size());
    if (doc.HasParseError() || !doc.IsObject()) return false;
    CJsonCpp json(doc, true);
    return Parsing(json);
}

// ---- The store ----------------------------------------------------------------------------

TZ_BEGIN_MSGMAP(CDataStorage, CTzCmdTarget)
TZ_ON_NOTIFY(notify_proc_cfg_srv_error, 0, &CDataStorage::OnCfgSrvError)
TZ_ON_NOTIFY(notify_proc_quote_answer, 0, &CDataStorage::OnQuoteAnswer)
TZ_ON_NOTIFY(notify_proc_push_answer, 0, &CDataStorage::OnPushAnswer)
TZ_ON_NOTIFY(notify_proc_cfg_answer, 0, &CDataStorage::OnCfgAnswer)
TZ_END_MSGMAP()

CDataStorage* CDataStorage::GetInstance() {
    // Never freed: the callbacks and the dispatcher may outlive every static.
    static CDataStorage* instance = new CDataStorage();
    return instance;
}

// Each part keeps what it is given by reference, and m_ullActiveContractSerial is itself a
// reference: a serial written through it lands in the atomic that CContractStore compares with the
// answers.
CDataStorage::CDataStorage()
    : m_contracts(m_links),
      m_watchList(m_links, m_contracts),
      m_warnings(m_links, m_contracts),
      m_tradeSettings(m_links),
      m_ullActiveContractSerial(m_contracts.m_activeSerial) {}

void CDataStorage::SetSources(std::shared_ptr<IMarketDataSource> market,
                              std::shared_ptr<IConfigSource> config) {
    m_links.SetSources(std::move(market), std::move(config));
}

// ---- Life cycle ---------------------------------------------------------------------------

bool CDataStorage::Init() {
    std::string userId, token;
    // A guest leaves here, before any state has changed, so a later Init after a login starts from
    // the same point.
    if (!m_links.ReadUser(&userId, &token)) return false;
    CStoreInbox& inbox = m_links.Inbox();
    // The new round has to begin before the callbacks below are handed out, so that their answers
    // count as this login's.
    inbox.NextLogin();
    m_inited = true;
    // The user and token of this login: a later user never works with an earlier one's token.
    m_links.Config()->SetQuoteUser(userId, token);
    m_contracts.ReqActiveContracts();
    m_watchList.ReqOptionalContracts();

    tzproto::PushSubReq push;
    push.set_type(tzproto::PushSubReqOn);
    push.set_uid(userId);
    // The id is kept so that UnInit knows whether there is a push subscription to switch off.
    inbox.SetPushRequest(m_links.Market()->ReqPushData(push, inbox.PushCallback()));

    m_warnings.ReqWarningDatas();
    CMsgDipatch::GetInstance()->Dispatch(notify_proc_quote_login);
    return true;
}

bool CDataStorage::UnInit() {
    // Makes a second call harmless: without a running login nothing is sent and no logout is
    // raised.
    if (!m_inited) return false;
    m_inited = false;
    std::string userId;
    m_links.ReadUser(&userId);
    // A negative id means that no push subscription is on record. Nobody waits for the answer to
    // the switch-off, hence the empty callback.
    if (m_links.Inbox().TakePushRequest() >= 0) {
        tzproto::PushSubReq off;
        off.set_type(tzproto::PushSubReqOff);
        off.set_uid(userId);
        m_links.Market()->ReqPushData(off, [](int, const MarketAnswerPtr&) {});
    }
    // Answers to this login's requests are dropped from now on.
    m_links.Inbox().NextLogin();
    m_watchList.Clear();
    m_warnings.Clear();
    CMsgDipatch::GetInstance()->Dispatch(notify_proc_quote_logout);
    return true;
}

void CDataStorage::Exit() {
    // Does nothing when no login is running; the steps after it run either way, since contracts
    // can also be loaded for a guest.
    UnInit();
    // The next Init starts a new inbox; answers still under way find the old one closed.
    m_links.Inbox().Reset();
    m_contracts.Clear();
    m_tradeSettings.Clear();
}

// ---- Answers ------------------------------------------------------------------------------

bool CDataStorage::OnQuoteAnswer(int) {
    // Takes the whole queue at once. An empty batch changes no record and raises nothing.
    m_contracts.TakeQuotes(m_links.Inbox().TakeQuotes());
    return true;
}

bool CDataStorage::OnPushAnswer(int) {
    m_warnings.TakePushes(m_links.Inbox().TakePushes());
    return true;
}

bool CDataStorage::OnCfgSrvError(int) {
    OutputCfgSvrErr();
    return true;
}

void CDataStorage::OutputCfgSvrErr() {
    for (const ReqItem& e : m_links.Inbox().TakeErrors()) {
        // Logged before the box is shown, so the log has the error even while the box is still
        // open. The casts give the arguments the widths that %llu and %lld expect.
        tz_log::CLog::GetInstance().OutputA(
            3, kLogCategory, "配置请求错误，请求ID =%llu,错误码 =%lld,请求类型=%llu,错误消息=%s",
            (unsigned long long)e.reqId, (long long)e.errorCode, (unsigned long long)e.msgId,
            e.errorText.c_str());
        CTZMessageBox(FromUtf8(ConfigText::ErrorBoxText(e.errorText)),
                      FromUtf8(ConfigText::kErrorBoxTitle), 0);
    }
}

bool CDataStorage::OnCfgAnswer(int) {
    CStoreInbox::Answers settings, answers;
    m_links.Inbox().TakeCfg(settings, answers);
    // Trade settings come first, then the other answers in the order they were queued.
    for (const auto& msg : settings) m_tradeSettings.ProceTradeSettingData(*msg);
    for (const auto& msg : answers) {
        int id = (int)msg->head().msgid();
        if (CStoreInbox::IsWarningReply(id)) {
            m_warnings.ProceWarningData(*msg);
        } else if (id == 224) {
            m_contracts.TakeActiveContracts(*msg);
        } else {
            // Takes every id not matched above, so a new kind of answer needs its own branch
            // before this one.
            m_watchList.TakeAnswer(*msg);
        }
    }
    return true;
}
