#include "CDataStorage.h"

#include <algorithm>
#include <chrono>
#include <random>

#include <tzwin/Afx.h>

#include "CCmdCenter.h"
#include "CJsonCpp.h"
#include "CLog.h"
#include "CMsgDipatch.h"
#include "CTZMessageBox.h"
#include "proto/CQuoteBlock.h"
#include "proto/CStaticData.h"
#include "CUrlParameter.h"
#include "TzCfg.h"
#include "msgid.pb.h"
#include "proto/ConfigMsgTable.h"
#include "proto/ConfigReply.h"
#include "proto/ConfigText.h"
#include "quote.pb.h"
#include "static.pb.h"

using namespace tzui_data;
using tzproto::BaseMsg;
using tzproto::ConfigReply;
using tzproto::ConfigText;
using tzproto::ReplyStatus;

namespace {

const char* kLogCategory = "tzui";

void Raise(int id) {
    CMsgDipatch::GetInstance()->Dispatch(id);
}

CString FromUtf8(const std::string& s) {
    return CString(TzCfg::UTF8toUNICODE(s));
}

bool IsWarningReply(int id) {
    return id == 206 || id == 208 || id == 210 || id == 212 || id == 214;
}

bool IsCfgStoreReply(int id) {
    return IsWarningReply(id) || id == 224 || id == 226 || id == 228 || id == 230;
}

}  // namespace

// ---- Records ------------------------------------------------------------------------------

DynaData Contract::GetDyna() {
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

CDataStorage::CDataStorage() : m_inbox(std::make_shared<Inbox>()) {}

void CDataStorage::SetSources(std::shared_ptr<ITzMarketSource> market,
                              std::shared_ptr<ITzConfigSource> config) {
    std::lock_guard<std::mutex> g(m_lock);
    m_market = std::move(market);
    m_config = std::move(config);
}

std::shared_ptr<ITzMarketSource> CDataStorage::Market() {
    std::lock_guard<std::mutex> g(m_lock);
    if (!m_market) m_market = std::make_shared<CTzDataCenterSource>();
    return m_market;
}

std::shared_ptr<ITzConfigSource> CDataStorage::Config() {
    std::lock_guard<std::mutex> g(m_lock);
    if (!m_config) m_config = std::make_shared<CTzTradeCfgSource>();
    return m_config;
}

bool CDataStorage::ReadUser(std::string* id, std::string* token) {
    TUserInfo user;
    TzCfg().GetUserInfo(user);
    m_inbox->guest = user.isTourist;
    if (id) *id = user.id;
    if (token) *token = user.token;
    return !user.isTourist;
}

// ---- Life cycle ---------------------------------------------------------------------------

bool CDataStorage::Init() {
    std::string userId, token;
    if (!ReadUser(&userId, &token)) return false;
    {
        std::lock_guard<std::mutex> g(m_inbox->lock);
        m_inbox->open = true;
    }
    ++m_inbox->generation;
    m_inited = true;
    // The user and token of this login: a later user never works with an earlier one's token.
    Config()->SetQuoteUser(userId, token);
    ReqActiveContracts();
    ReqOptionalContracts();

    tzproto::PushSubReq push;
    push.set_type(tzproto::PushSubReqOn);
    push.set_uid(userId);
    auto inbox = m_inbox;
    int pushId = Market()->ReqPushData(push, [inbox](int reqId, google::protobuf::Message* m) {
        auto* msg = static_cast<BaseMsg*>(m);
        if (!msg || reqId != inbox->pushReqId.load()) return;
        if (msg->head().msgid() != tzproto::Msg_PushData) return;
        {
            std::lock_guard<std::mutex> g(inbox->lock);
            if (!inbox->open) return;
            inbox->pushes.push_back(std::make_shared<BaseMsg>(*msg));
        }
        Raise(notify_proc_push_answer);
    });
    m_inbox->pushReqId = pushId;

    ReqWarningDatas();
    Raise(notify_proc_quote_login);
    return true;
}

bool CDataStorage::UnInit() {
    if (!m_inited) return false;
    m_inited = false;
    std::string userId;
    ReadUser(&userId);
    if (m_inbox->pushReqId.exchange(-1) >= 0) {
        tzproto::PushSubReq off;
        off.set_type(tzproto::PushSubReqOff);
        off.set_uid(userId);
        Market()->ReqPushData(off, [](int, google::protobuf::Message*) {});
    }
    // Answers to this login's requests are dropped from now on.
    ++m_inbox->generation;
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_optional.clear();
        m_warnMap.clear();
        m_warnVec.clear();
        m_results.clear();
        m_tipJson.clear();
    }
    Raise(notify_proc_quote_logout);
    return true;
}

void CDataStorage::Exit() {
    UnInit();
    {
        std::lock_guard<std::mutex> g(m_inbox->lock);
        m_inbox->open = false;
        m_inbox->quotes.clear();
        m_inbox->pushes.clear();
        m_inbox->cfg.clear();
        m_inbox->settings.clear();
        m_inbox->errors.clear();
    }
    std::map<std::string, int> dyna, mmp;
    std::vector<int> statics;
    std::shared_ptr<ITzMarketSource> market;
    {
        std::lock_guard<std::mutex> g(m_lock);
        dyna.swap(m_dynaSubs);
        mmp.swap(m_mmpSubs);
        statics.swap(m_staticReqs);
        market = m_market;
        m_contracts.clear();
        m_contractsVec.clear();
        m_activeCodes.clear();
        m_tradeSetting = TradeSettingData();
    }
    if (market) {
        for (auto& s : dyna) market->ReqCancel(s.second, tzproto::ServiceDyna);
        for (auto& s : mmp) market->ReqCancel(s.second, tzproto::ServiceMmp);
        for (int id : statics) market->ReqCancel(id, tzproto::ServiceStaticCode);
    }
    m_ullActiveContractSerial = ~0ULL;
    // The next Init starts a new inbox; answers still under way find the old one closed.
    m_inbox = std::make_shared<Inbox>();
}

bool CDataStorage::IsLogin(bool prompt) {
    if (ReadUser(nullptr)) return true;
    if (!prompt) return false;
    if (CTZMessageBox(L"您好，请先登录Varesto客户端!", L"提示", 0) != 1) return false;
    CUrlParameter param;
    param.SetString("Wnd", "userLoginWnd");
    param.SetString("Status", "Open");
    std::string cmd = "tztermDlg?" + param.GetUrlParameter();
    CCmdCenter::getInstance()->SendCmdToWnd(cmd);
    return ReadUser(nullptr);
}

// ---- Contracts and quotes -----------------------------------------------------------------

TzDataCallback CDataStorage::CreateQuoteCallBack() {
    auto inbox = m_inbox;
    return [inbox](int, google::protobuf::Message* m) {
        auto* msg = static_cast<BaseMsg*>(m);
        if (!msg) return;
        {
            std::lock_guard<std::mutex> g(inbox->lock);
            if (!inbox->open) return;
            inbox->quotes.push_back(std::make_shared<BaseMsg>(*msg));
        }
        CMsgDipatch::GetInstance()->DispatchDelayMsg(notify_proc_quote_answer);
    };
}

void CDataStorage::ReqStatic() {
    std::vector<TMarketsInfo> markets;
    TzCfg().GetShowMarkets(markets);
    auto market = Market();
    for (const TMarketsInfo& m : markets) {
        // Lists without data of their own (the watch list) ask for nothing.
        if (m.id.empty() || !m.bNeedReq) continue;
        tzproto::Request req;
        req.set_service(tzproto::ServiceStaticCode);
        req.set_sub(tzproto::SubOn);
        req.add_objs(m.id);
        int id = market->ReqQuote(req, CreateQuoteCallBack());
        std::lock_guard<std::mutex> g(m_lock);
        m_staticReqs.push_back(id);
    }
}

void CDataStorage::Subscribe(const std::string& key, tzproto::ServiceType service) {
    if (key.empty()) return;
    std::shared_ptr<ITzMarketSource> market = Market();
    {
        std::lock_guard<std::mutex> g(m_lock);
        auto& subs = service == tzproto::ServiceDyna ? m_dynaSubs : m_mmpSubs;
        if (subs.count(key)) return;
        subs[key] = -1;  // taken: a second caller does not subscribe again
    }
    tzproto::Request req;
    req.set_service(service);
    req.set_sub(tzproto::SubOn);
    req.add_objs(key);
    int id = market->ReqQuote(req, CreateQuoteCallBack());
    std::lock_guard<std::mutex> g(m_lock);
    auto& subs = service == tzproto::ServiceDyna ? m_dynaSubs : m_mmpSubs;
    auto it = subs.find(key);
    if (it != subs.end()) it->second = id;
}

void CDataStorage::ReqDyna(const std::string& key) {
    Subscribe(key, tzproto::ServiceDyna);
}

void CDataStorage::ReqMmp(const std::string& key) {
    Subscribe(key, tzproto::ServiceMmp);
}

std::map<std::string, std::shared_ptr<Contract>> CDataStorage::GetContractsMap() {
    std::lock_guard<std::mutex> g(m_lock);
    return m_contracts;
}

std::vector<std::shared_ptr<Contract>> CDataStorage::GetContractsVec() {
    std::lock_guard<std::mutex> g(m_lock);
    return m_contractsVec;
}

std::shared_ptr<Contract> CDataStorage::GetContract(const std::string& key) {
    std::lock_guard<std::mutex> g(m_lock);
    auto it = m_contracts.find(key);
    return it == m_contracts.end() ? nullptr : it->second;
}

std::vector<std::string> CDataStorage::GetActiveContractCodes() {
    std::lock_guard<std::mutex> g(m_lock);
    return m_activeCodes;
}

std::shared_ptr<Contract> CDataStorage::ContractLocked(const std::string& key) {
    auto it = m_contracts.find(key);
    if (it != m_contracts.end()) return it->second;
    auto c = std::make_shared<Contract>();
    c->key = key;
    std::string code;
    TzCfg::SplitObj(key, code, c->ExchangeID);
    m_contracts[key] = c;
    m_contractsVec.push_back(c);
    return c;
}

void CDataStorage::ReqActiveContracts() {
    m_ullActiveContractSerial = Config()->TradeReqActiveContractCodeGet(CreateCfgTradeCallBack());
}

bool CDataStorage::OnQuoteAnswer(int) {
    std::deque<std::shared_ptr<BaseMsg>> quotes;
    {
        std::lock_guard<std::mutex> g(m_inbox->lock);
        quotes.swap(m_inbox->quotes);
    }
    bool statics = false, dyna = false, mmp = false;
    for (const auto& msg : quotes) {
        if (msg->head().msgid() != tzproto::Msg_Response) continue;
        if (msg->head().has_error() && msg->head().error().code() != 0) continue;
        tzproto::Response rsp;
        if (!rsp.ParsePartialFromString(msg->body().msgdata())) continue;
        if (rsp.result() != tzproto::ErrServiceOK) continue;
        switch (rsp.service()) {
            case tzproto::ServiceStaticCode:
                TakeStatic(rsp, statics);
                break;
            case tzproto::ServiceDyna:
                TakeDyna(rsp, dyna);
                break;
            case tzproto::ServiceMmp:
                TakeMmp(rsp, mmp);
                break;
            default:
                break;
        }
    }
    if (statics) Raise(notify_proc_contracts_update);
    if (dyna) Raise(notify_proc_dyna_update);
    if (mmp) Raise(notify_proc_mmp_update);
    return true;
}

void CDataStorage::TakeStatic(const tzproto::Response& rsp, bool& changed) {
    std::lock_guard<std::mutex> g(m_lock);
    for (const tzproto::QuoteData& d : rsp.data()) {
        if (!d.has_staticcodes()) continue;
        const tzproto::StaticCode& sc = d.staticcodes();
        for (const tzproto::InstrumentInfo& inst : sc.instruments()) {
            auto c = ContractLocked(CStaticData::InstrumentKey(sc, inst));
            c->InstrumentName = inst.instrumentname();
            c->ExchangeID = sc.exchangeid();
            auto price = [](double p) { return CStaticData::IsNoPrice(p) ? 0.0 : p; };
            c->PreSettlementPrice = price(inst.presettlementprice());
            c->PreClosePrice = price(inst.precloseprice());
            c->UpperLimitPrice = price(inst.upperlimitprice());
            c->LowerLimitPrice = price(inst.lowerlimitprice());
            changed = true;
        }
    }
}

void CDataStorage::TakeDyna(const tzproto::Response& rsp, bool& changed) {
    std::lock_guard<std::mutex> g(m_lock);
    for (const tzproto::QuoteData& d : rsp.data()) {
        if (!d.has_dynas()) continue;
        const tzproto::QuoteDyna& q = d.dynas();
        auto c = ContractLocked(d.obj());
        DynaData v = c->PeekDyna();
        // The newest entry of each column; an empty column gives 0.
        auto last = [](const auto& column, auto& out) {
            out = {};
            CQuoteBlock::LastValue(column, &out);
        };
        last(q.lastprice(), v.LastPrice);
        last(q.openprice(), v.OpenPrice);
        last(q.highestprice(), v.HighestPrice);
        last(q.lowestprice(), v.LowestPrice);
        last(q.averageprice(), v.AveragePrice);
        last(q.amount(), v.Amount);
        last(q.volume(), v.Volume);
        last(q.time(), v.Time);
        double prev = c->PreClosePrice > 0 ? c->PreClosePrice : c->PreSettlementPrice;
        v.Change = prev > 0 && v.LastPrice > 0 ? v.LastPrice - prev : 0;
        v.ChangeRatio = prev > 0 && v.LastPrice > 0 ? v.Change / prev : 0;
        c->SetDyna(v);
        changed = true;
    }
}

void CDataStorage::TakeMmp(const tzproto::Response& rsp, bool& changed) {
    std::lock_guard<std::mutex> g(m_lock);
    for (const tzproto::QuoteData& d : rsp.data()) {
        if (!d.has_mmps()) continue;
        const tzproto::QuoteMmp& q = d.mmps();
        MmpData m;
        auto price = [](const google::protobuf::RepeatedField<double>& col) {
            double v = 0;
            return CQuoteBlock::LastValue(col, &v) ? v : 0.0;
        };
        auto volume = [](const google::protobuf::RepeatedField<int64_t>& col) {
            int64_t v = 0;
            return CQuoteBlock::LastValue(col, &v) ? (int32_t)v : 0;
        };
        m.BuyPrice1 = price(q.buyprice1());
        m.BuyPrice2 = price(q.buyprice2());
        m.BuyPrice3 = price(q.buyprice3());
        m.BuyPrice4 = price(q.buyprice4());
        m.BuyPrice5 = price(q.buyprice5());
        m.SellPrice1 = price(q.sellprice1());
        m.SellPrice2 = price(q.sellprice2());
        m.SellPrice3 = price(q.sellprice3());
        m.SellPrice4 = price(q.sellprice4());
        m.SellPrice5 = price(q.sellprice5());
        m.BuyVolume1 = volume(q.buyvolume1());
        m.BuyVolume2 = volume(q.buyvolume2());
        m.BuyVolume3 = volume(q.buyvolume3());
        m.BuyVolume4 = volume(q.buyvolume4());
        m.BuyVolume5 = volume(q.buyvolume5());
        m.SellVolume1 = volume(q.sellvolume1());
        m.SellVolume2 = volume(q.sellvolume2());
        m.SellVolume3 = volume(q.sellvolume3());
        m.SellVolume4 = volume(q.sellvolume4());
        m.SellVolume5 = volume(q.sellvolume5());
        ContractLocked(d.obj())->SetMmp(m);
        changed = true;
    }
}

// ---- Pushed data --------------------------------------------------------------------------

bool CDataStorage::OnPushAnswer(int) {
    std::deque<std::shared_ptr<BaseMsg>> pushes;
    {
        std::lock_guard<std::mutex> g(m_inbox->lock);
        pushes.swap(m_inbox->pushes);
    }
    for (const auto& msg : pushes) {
        tzproto::PushData data;
        if (!data.ParsePartialFromString(msg->body().msgdata())) continue;
        {
            std::lock_guard<std::mutex> g(m_lock);
            m_tipJson = data.msg();
        }
        ReqWarningDatas();
        Raise(notify_proc_push_data);
    }
    return true;
}

std::string CDataStorage::GetCurrWarningTipJson() {
    std::lock_guard<std::mutex> g(m_lock);
    return m_tipJson;
}

// ---- Configuration answers ----------------------------------------------------------------

TzMsgCallback CDataStorage::CreateCfgTradeCallBack() {
    auto inbox = m_inbox;
    uint64_t generation = inbox->generation.load();
    return [inbox, generation](std::shared_ptr<BaseMsg> msg) {
        if (!msg || inbox->guest.load() || inbox->generation.load() != generation) return;
        int id = (int)msg->head().msgid();
        int notify = 0;
        {
            std::lock_guard<std::mutex> g(inbox->lock);
            if (!inbox->open) return;
            if (msg->head().has_error() && msg->head().error().code() != 0) {
                ReqItem item;
                item.errorCode = msg->head().error().code();
                item.reqId = (int64_t)msg->head().reqid();
                item.msgId = id;
                item.errorText = msg->head().error().message();
                inbox->errors.push_back(item);
                notify = notify_proc_cfg_srv_error;
            } else if (id == 202 || id == 204) {
                inbox->settings.push_back(msg);
                notify = notify_proc_cfg_answer;
            } else if (IsCfgStoreReply(id)) {
                inbox->cfg.push_back(msg);
                notify = notify_proc_cfg_answer;
            }
        }
        if (notify) Raise(notify);
    };
}

void CDataStorage::AddError(int64_t code, int64_t reqId, int64_t msgId, const std::string& text) {
    {
        std::lock_guard<std::mutex> g(m_inbox->lock);
        m_inbox->errors.push_back(ReqItem{code, reqId, msgId, 0, text});
    }
    Raise(notify_proc_cfg_srv_error);
}

bool CDataStorage::OnCfgSrvError(int) {
    OutputCfgSvrErr();
    return true;
}

void CDataStorage::OutputCfgSvrErr() {
    std::deque<ReqItem> errors;
    {
        std::lock_guard<std::mutex> g(m_inbox->lock);
        errors.swap(m_inbox->errors);
    }
    for (const ReqItem& e : errors) {
        tz_log::CLog::GetInstance().OutputA(
            3, kLogCategory, "配置请求错误，请求ID =%llu,错误码 =%lld,请求类型=%llu,错误消息=%s",
            (unsigned long long)e.reqId, (long long)e.errorCode, (unsigned long long)e.msgId,
            e.errorText.c_str());
        CTZMessageBox(FromUtf8(ConfigText::ErrorBoxText(e.errorText)),
                      FromUtf8(ConfigText::kErrorBoxTitle), 0);
    }
}

bool CDataStorage::OnCfgAnswer(int) {
    std::deque<std::shared_ptr<BaseMsg>> answers;
    std::deque<std::shared_ptr<BaseMsg>> settings;
    {
        std::lock_guard<std::mutex> g(m_inbox->lock);
        answers.swap(m_inbox->cfg);
        settings.swap(m_inbox->settings);
    }
    for (const auto& msg : settings) ProceTradeSettingData(*msg);
    for (const auto& msg : answers) {
        int id = (int)msg->head().msgid();
        if (IsWarningReply(id)) {
            ProceWarningData(*msg);
        } else if (id == 224) {
            TakeActiveContracts(*msg);
        } else {
            TakeOptional(*msg);
        }
    }
    return true;
}

namespace {

// The reply's HRspMsg, or a short note when the reply could not be read.
std::string RefusalText(ReplyStatus status, const google::protobuf::Message& reply) {
    const tzproto::RspConfigHead* head = ConfigReply::HeadOf(reply);
    if (status == ReplyStatus::Refused && head) return head->hrspmsg();
    if (head && head->has_hrspmsg() && !head->hrspmsg().empty()) return head->hrspmsg();
    return "应答无法解析";
}

}  // namespace

void CDataStorage::ProceWarningData(const BaseMsg& msg) {
    int id = (int)msg.head().msgid();
    std::unique_ptr<google::protobuf::Message> reply = tzproto::ConfigMsgTable::NewMessage(id);
    if (!reply) return;
    ReplyStatus status = ConfigReply::Read(msg, id, *reply);
    if (status != ReplyStatus::Ok) {
        AddError(-1, (int64_t)msg.head().reqid(), id, RefusalText(status, *reply));
        return;
    }
    switch (id) {
        case 206:
        case 210:
        case 214:
            ReqWarningDatas();
            break;
        case 208:
            TakeWarnings(static_cast<const tzproto::TradeRspGoldPriceWarningGet&>(*reply));
            Raise(notify_proc_warning_update);
            break;
        case 212:
            TakeResults(static_cast<const tzproto::TradeRsqWarningResultGet&>(*reply));
            Raise(notify_proc_warning_result_update);
            break;
        default:
            break;
    }
}

void CDataStorage::TakeWarnings(const tzproto::TradeRspGoldPriceWarningGet& reply) {
    std::unordered_map<std::string, std::shared_ptr<TWarningInfo>> map;
    std::vector<std::shared_ptr<TWarningInfo>> vec;
    std::unordered_map<std::string, bool> choiceRead;  // a record "3"-"6" gave the method
    for (const auto& r : reply.goldpricewarningget()) {
        std::string key = r.contractcode() + "." + r.marketcode();
        auto& w = map[key];
        if (!w) {
            w = std::make_shared<TWarningInfo>();
            w->ContractCode = key;
            vec.push_back(w);
        }
        w->idNum = r.idnum();
        w->IsActive = r.subisactive();
        const std::string& dir = r.direction();
        if (dir == "1") {
            w->UpPriceOn = r.isshow();
            w->UpPrice = r.scores();
        } else if (dir == "2") {
            w->DownPriceOn = r.isshow();
            w->DownPrice = r.scores();
        } else if (dir == "3") {
            w->RiseRatioOn = r.isshow();
            w->RiseRatio = r.scores();
        } else if (dir == "4") {
            w->FallRatioOn = r.isshow();
            w->FallRatio = r.scores();
        } else if (dir == "5") {
            w->LimitUpOn = r.isshow();
        } else if (dir == "6") {
            w->LimitDownOn = r.isshow();
        }
        // The price conditions always go once only; the user's choice is in the others, and
        // only a warning without them takes it from a price record.
        bool choice = dir == "3" || dir == "4" || dir == "5" || dir == "6";
        bool& read = choiceRead[key];
        if (choice || !read) w->OnlyOnce = r.warnmethod() == tzproto::ONLY_ONE;
        read = read || choice;
    }
    std::lock_guard<std::mutex> g(m_lock);
    m_warnMap.swap(map);
    m_warnVec.swap(vec);
}

void CDataStorage::TakeResults(const tzproto::TradeRsqWarningResultGet& reply) {
    std::vector<std::shared_ptr<TWarningResultInfo>> results;
    for (const auto& r : reply.warningresultget()) {
        auto info = std::make_shared<TWarningResultInfo>();
        info->ContractCode = r.contractcode();
        info->WarningTime = r.warningtime();
        info->WarningReason = TzCfg::UNICODEtoGBK(
            TzCfg::UTF8toUNICODE(ConfigText::WarningReasonText(r.warningreason())));
        info->Updatetime = r.updatetime();
        results.push_back(info);
    }
    std::lock_guard<std::mutex> g(m_lock);
    m_results.swap(results);
}

void CDataStorage::TakeActiveContracts(const BaseMsg& msg) {
    if (msg.head().reqid() != m_ullActiveContractSerial.load()) return;  // not the store's
    tzproto::TradeRspActiveContractCodeGet reply;
    ReplyStatus status = ConfigReply::Read(msg, 224, reply);
    if (status != ReplyStatus::Ok) {
        AddError(-1, (int64_t)msg.head().reqid(), 224, RefusalText(status, reply));
        return;
    }
    std::vector<std::string> keys;
    bool any;
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_activeCodes.clear();
        for (const auto* r : ConfigReply::ActiveContracts(reply)) {
            std::string key = ConfigReply::ContractKey(*r);
            auto c = ContractLocked(key);
            c->ContractMechanismName = r->contractmechanismname();
            c->ContractMechanismCode = r->contractmechanismcode();
            c->isActive = r->isactive();
            c->orderBy = r->orderby();
            c->Remark = r->remark();
            c->countLimit = r->countlimit();
            c->goodsInStockOrDelay = r->goodsinstockordelay();
            c->minPrice = r->minprice();
            c->securityDepositProportion = r->securitydepositproportion();
            c->transactionFare = r->transactionfare();
            c->PriceDecimals = ConfigReply::PriceDecimals(r->minprice());
            m_activeCodes.push_back(key);
            keys.push_back(key);
        }
        any = !m_contracts.empty();
    }
    for (const std::string& key : keys) {
        ReqDyna(key);
        ReqMmp(key);
    }
    if (any) Raise(notify_proc_active_contracts_update);
}

// ---- Watch list ---------------------------------------------------------------------------

void CDataStorage::ReqOptionalContracts() {
    Config()->CfgOptionalShareGet(CreateCfgTradeCallBack());
}

void CDataStorage::TakeOptional(const BaseMsg& msg) {
    int id = (int)msg.head().msgid();
    std::unique_ptr<google::protobuf::Message> reply = tzproto::ConfigMsgTable::NewMessage(id);
    if (!reply) return;
    ReplyStatus status = ConfigReply::Read(msg, id, *reply);
    if (status != ReplyStatus::Ok) {
        AddError(-1, (int64_t)msg.head().reqid(), id, RefusalText(status, *reply));
        // The list was changed here before the service refused: read back what it holds.
        if (id == 226 || id == 230) ReqOptionalContracts();
    } else if (id == 228) {
        std::vector<OptionalContract> list;
        for (const auto& s : static_cast<const tzproto::RspOptionalShareGet&>(*reply).common()) {
            OptionalContract oc;
            oc.exchangeId = s.marketcode();
            oc.code = s.contractcode();
            oc.name = s.contractname();
            oc.sortIndex = s.orderby();
            list.push_back(oc);
        }
        std::lock_guard<std::mutex> g(m_lock);
        m_optional.swap(list);
    } else {
        ReqOptionalContracts();
    }
    Raise(notify_proc_optional_contract_update);
}

namespace {
bool SameFavourite(const OptionalContract& oc, const std::string& code) {
    // A bare code may hold a point of its own ("Au99.99"): it is matched whole, like a key.
    return oc.Key() == code || oc.code == code;
}
}  // namespace

bool CDataStorage::AddOptionalContract(const OptionalContract& contract) {
    if (!IsLogin(true)) return false;
    OptionalContract oc = contract;
    {
        std::lock_guard<std::mutex> g(m_lock);
        bool present = false;
        for (const auto& o : m_optional) present = present || o.Key() == oc.Key();
        if (!present) {
            oc.sortIndex = (int)m_optional.size();
            auto c = m_contracts.find(oc.Key());
            if (c != m_contracts.end() && !c->second->InstrumentName.empty())
                oc.name = c->second->InstrumentName;
            m_optional.push_back(oc);
        } else {
            oc.sortIndex = -1;
        }
    }
    if (oc.sortIndex < 0) {
        CTZMessageBox(L"该合约已在自选中", L"提示", 0);
        return false;
    }
    tzproto::CommonOptionalShare share;
    share.set_marketcode(oc.exchangeId);
    share.set_contractcode(oc.code);
    share.set_contractname(oc.name);
    share.set_orderby(oc.sortIndex);
    Config()->CfgOptionalShareSet({share}, CreateCfgTradeCallBack());
    return true;
}

bool CDataStorage::DeleteOptionalContract(const std::string& code) {
    OptionalContract oc;
    {
        std::lock_guard<std::mutex> g(m_lock);
        auto it = std::find_if(m_optional.begin(), m_optional.end(),
                               [&](const OptionalContract& o) { return SameFavourite(o, code); });
        if (it == m_optional.end()) return false;
        oc = *it;
        m_optional.erase(it);
    }
    tzproto::CommonOptionalShare share;
    share.set_marketcode(oc.exchangeId);
    share.set_contractcode(oc.code);
    share.set_contractname(oc.name);
    share.set_orderby(oc.sortIndex);
    Config()->CfgOptionalShareDelete({share}, CreateCfgTradeCallBack());
    return true;
}

std::vector<OptionalContract> CDataStorage::GetOptionalContracts() {
    std::lock_guard<std::mutex> g(m_lock);
    return m_optional;
}

bool CDataStorage::GetOptionalContract(const std::string& code, OptionalContract& out) {
    std::lock_guard<std::mutex> g(m_lock);
    for (const auto& o : m_optional) {
        if (SameFavourite(o, code)) {
            out = o;
            return true;
        }
    }
    return false;
}

int CDataStorage::GetOptionalContractCount() {
    std::lock_guard<std::mutex> g(m_lock);
    return (int)m_optional.size();
}

// ---- Price warnings -----------------------------------------------------------------------

std::unordered_map<std::string, std::shared_ptr<TWarningInfo>> CDataStorage::GetWarnInfosMap() {
    std::lock_guard<std::mutex> g(m_lock);
    return m_warnMap;
}

std::vector<std::shared_ptr<TWarningInfo>> CDataStorage::GetWarnInfosVec() {
    std::lock_guard<std::mutex> g(m_lock);
    return m_warnVec;
}

std::vector<std::shared_ptr<TWarningResultInfo>> CDataStorage::GetWarnResultInfosVec() {
    std::lock_guard<std::mutex> g(m_lock);
    return m_results;
}

std::string CDataStorage::GetCurrTime() {
    return std::to_string(ConfigText::LocalWallClockMillis(std::chrono::system_clock::now()));
}

std::string CDataStorage::GenerateId() {
    static std::mutex lock;
    static std::mt19937 rng(std::random_device{}());
    return ConfigText::MakeWarningId(GetCurrTime(), [](int n) {
        std::lock_guard<std::mutex> g(lock);
        return n > 0 ? (int)(rng() % (unsigned)n) : 0;
    });
}

CDataStorage::WarningRecord CDataStorage::ConvertBaseData(const TWarningInfo& info, int direction,
                                                          tzproto::GoldPriceWarningSetEnum action,
                                                          const std::string& time) {
    WarningRecord r;
    std::string code, exchange;
    if (!ConfigText::SplitInstrumentKey(info.ContractCode, code, exchange))
        code = info.ContractCode;
    std::shared_ptr<Contract> c = GetContract(info.ContractCode);
    DynaData dyna = c ? c->PeekDyna() : DynaData();
    double upper = c ? c->UpperLimitPrice : 0, lower = c ? c->LowerLimitPrice : 0;
    tzproto::WarnMethodEnum chosen = info.OnlyOnce ? tzproto::ONLY_ONE : tzproto::EVERYDAY_ONE_TIME;
    double scores = 0;
    bool show = false, flag = false;
    tzproto::WarnMethodEnum method = chosen;
    switch (direction) {
        case 1:
            scores = info.UpPrice, show = info.UpPriceOn, flag = info.UpPrice > dyna.LastPrice;
            method = tzproto::ONLY_ONE;
            break;
        case 2:
            scores = info.DownPrice, show = info.DownPriceOn,
            flag = info.DownPrice < dyna.LastPrice;
            method = tzproto::ONLY_ONE;
            break;
        case 3:
            scores = info.RiseRatio, show = info.RiseRatioOn;
            break;
        case 4:
            scores = info.FallRatio, show = info.FallRatioOn;
            break;
        case 5:
            scores = upper, show = info.LimitUpOn;
            break;
        default:
            scores = lower, show = info.LimitDownOn;
            break;
    }
    r.set_contractcode(code);
    r.set_scores(scores);
    r.set_warnmethod(method);
    r.set_actiontime(time);
    r.set_actionenum(action);
    r.set_isshow(show);
    r.set_currentprice(dyna.LastPrice);
    r.set_direction(std::to_string(direction));
    r.set_warningflag(flag);
    r.set_openprice(dyna.OpenPrice);
    r.set_idnum(info.idNum);
    r.set_subisactive(info.IsActive);
    r.set_marketcode(exchange);
    return r;
}

std::vector<CDataStorage::WarningRecord> CDataStorage::ConvertBaseDataVector(
    const TWarningInfo& info, tzproto::GoldPriceWarningSetEnum action) {
    std::string time = GetCurrTime();
    std::vector<WarningRecord> list;
    for (int d = 1; d <= 6; ++d) list.push_back(ConvertBaseData(info, d, action, time));
    return list;
}

bool CDataStorage::SendWarning(const TWarningInfo& info, tzproto::GoldPriceWarningSetEnum action) {
    Config()->TradeReqGoldPriceWarningSet(ConvertBaseDataVector(info, action),
                                          CreateCfgTradeCallBack());
    return true;
}

bool CDataStorage::WarningAdd(TWarningInfo info) {
    if (!IsLogin(true)) return false;
    bool present;
    {
        std::lock_guard<std::mutex> g(m_lock);
        present = m_warnMap.count(info.ContractCode) != 0;
    }
    if (present) {
        CTZMessageBox(L"该合约已设置预警", L"提示", 0);
        return false;
    }
    info.idNum = GenerateId();
    return SendWarning(info, tzproto::INSERT);
}

bool CDataStorage::WarningModify(TWarningInfo info) {
    {
        std::lock_guard<std::mutex> g(m_lock);
        auto it = m_warnMap.find(info.ContractCode);
        if (it == m_warnMap.end()) return false;
        info.idNum = it->second->idNum;
    }
    return SendWarning(info, tzproto::UPDATE);
}

bool CDataStorage::WarningDisable(const std::string& code, bool off) {
    if (!ReadUser(nullptr)) {
        IsLogin(true);
        return false;
    }
    TWarningInfo info;
    {
        std::lock_guard<std::mutex> g(m_lock);
        auto it = m_warnMap.find(code);
        if (it == m_warnMap.end()) return false;
        info = *it->second;
    }
    info.IsActive = !off;
    return SendWarning(info, tzproto::UPDATE);
}

bool CDataStorage::WarningDelete(const std::string& code) {
    if (!IsLogin(true)) return false;
    std::string idNum;
    {
        std::lock_guard<std::mutex> g(m_lock);
        auto it = m_warnMap.find(code);
        if (it == m_warnMap.end()) return false;
        idNum = it->second->idNum;
    }
    std::string plain, exchange;
    if (!ConfigText::SplitInstrumentKey(code, plain, exchange)) plain = code;
    Config()->TradeReqGoldPriceWarningDelete(plain, idNum, CreateCfgTradeCallBack());
    return true;
}

bool CDataStorage::WarningDeleteAll() {
    if (!IsLogin(true)) return false;
    std::vector<ITzConfigSource::WarningDelete> list;
    {
        std::lock_guard<std::mutex> g(m_lock);
        for (const auto& w : m_warnVec) {
            ITzConfigSource::WarningDelete d;
            std::string plain, exchange;
            if (!ConfigText::SplitInstrumentKey(w->ContractCode, plain, exchange))
                plain = w->ContractCode;
            d.set_contractcode(plain);
            d.set_idnum(w->idNum);
            list.push_back(d);
        }
    }
    if (list.empty()) return false;
    Config()->TradeReqGoldPriceWarningDeleteAll(list, CreateCfgTradeCallBack());
    return true;
}

bool CDataStorage::WaringClearHistory() {
    Config()->TradeReqWarningResultClearAll(CreateCfgTradeCallBack());
    return true;
}

void CDataStorage::ReqWarningDatas() {
    ReqWarningListDatas();
    ReqWarningResultDatas();
}

void CDataStorage::ReqWarningListDatas() {
    Config()->TradeReqGoldPriceWarningGet(CreateCfgTradeCallBack());
}

void CDataStorage::ReqWarningResultDatas() {
    Config()->TradeReqWarningResultGet(CreateCfgTradeCallBack());
}

// ---- Trade settings -----------------------------------------------------------------------

void CDataStorage::SetTradeSeting(const TradeSettingData& d) {
    Config()->TradeReqBaseConfigSet(d.isShowFundsColumn, d.isOrdersConfirm, d.isFastPcFsConfirm,
                                    d.isOrderRemoveConfirm, d.isOrderAllRemoveConfirm,
                                    d.isAutoBrackets, CreateCfgTradeCallBack());
}

void CDataStorage::ReqTradeSetting() {
    Config()->TradeReqBaseConfigGet(CreateCfgTradeCallBack());
}

TradeSettingData CDataStorage::GetTradeSetting() {
    std::lock_guard<std::mutex> g(m_lock);
    return m_tradeSetting;
}

void CDataStorage::ProceTradeSettingData(const BaseMsg& msg) {
    int id = (int)msg.head().msgid();
    if (id == 202) {
        tzproto::TradeRspBaseConfigSet reply;
        ReplyStatus status = ConfigReply::Read(msg, 202, reply);
        if (status != ReplyStatus::Ok)
            AddError(-1, (int64_t)msg.head().reqid(), 202, RefusalText(status, reply));
        ReqTradeSetting();
    } else if (id == 204) {
        tzproto::TradeRspBaseConfigGet reply;
        if (ConfigReply::Read(msg, 204, reply) != ReplyStatus::Ok) return;
        const auto& b = reply.baseconfigget();
        {
            std::lock_guard<std::mutex> g(m_lock);
            m_tradeSetting.isShowFundsColumn = b.isshowfundscolumn();
            m_tradeSetting.isOrdersConfirm = b.isordersconfirm();
            m_tradeSetting.isFastPcFsConfirm = b.isfastpcfsconfirm();
            m_tradeSetting.isOrderRemoveConfirm = b.isorderremoveconfirm();
            m_tradeSetting.isOrderAllRemoveConfirm = b.isorderallremoveconfirm();
        }
        TDealInfo deal;
        deal.ShowMonInfo = b.isshowfundscolumn();
        deal.IsOrder = b.isordersconfirm();
        deal.QukUnWind = b.isfastpcfsconfirm();
        deal.CancelOrder = b.isorderremoveconfirm();
        deal.AllCancelOrder = b.isorderallremoveconfirm();
        deal.StopLoss = b.isautobrackets();
        TzCfg().SetDealInfo(deal);
        Raise(notify_proc_trade_setting_update);
    }
}
