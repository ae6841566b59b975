/*
 * Passes trade settings to the configuration service and takes them back from its answers.
 * SetTradeSeting and ReqTradeSetting only send; the replies come to ProceTradeSettingData, where
 * 202 leads to a fresh request and 204 fills m_tradeSetting. A change therefore shows in
 * GetTradeSetting only after both round trips.
 */
#include "CTradeSettingStore.h"

#include "CMsgDipatch.h"
#include "TzCfg.h"
#include "TzNotifyIds.h"
#include "proto/ConfigReply.h"

using namespace tzui_data;
using tzproto::BaseMsg;
using tzproto::ConfigReply;
using tzproto::ReplyStatus;

CTradeSettingStore::CTradeSettingStore(CStoreLinks& links) : m_links(links) {}

void CTradeSettingStore::Clear() {
    std::lock_guard<std::mutex> g(m_lock);
    m_tradeSetting = TradeSettingData();
}

void CTradeSettingStore::SetTradeSeting(const TradeSettingData& d) {
    m_links.Config()->TradeReqBaseConfigSet(
        d.isShowFundsColumn, d.isOrdersConfirm, d.isFastPcFsConfirm, d.isOrderRemoveConfirm,
        d.isOrderAllRemoveConfirm, d.isAutoBrackets, m_links.Inbox().CfgCallback());
}

void CTradeSettingStore::ReqTradeSetting() {
    m_links.Config()->TradeReqBaseConfigGet(m_links.Inbox().CfgCallback());
}

TradeSettingData CTradeSettingStore::GetTradeSetting() {
    std::lock_guard<std::mutex> g(m_lock);
    return m_tradeSetting;
}

void CTradeSettingStore::ProceTradeSettingData(const BaseMsg& msg) {
    int id = (int)msg.head().msgid();
    if (id == 202) {
        tzproto::TradeRspBaseConfigSet reply;
        ReplyStatus status = ConfigReply::Read(msg, 202, reply);
        // A refused change is put in the inbox with its status, and the settings are requested all
        // the same, so the store ends on the values the service holds.
        if (status != ReplyStatus::Ok) m_links.Inbox().AddRefusal(msg, 202, status, reply);
        ReqTradeSetting();
    } else if (id == 204) {
        tzproto::TradeRspBaseConfigGet reply;
        // An answer that does not read as Ok leaves the settings as they were and raises nothing.
        if (ConfigReply::Read(msg, 204, reply) != ReplyStatus::Ok) return;
        const auto& b = reply.baseconfigget();
        {
            // The block ends the lock before SetDealInfo and Dispatch, so a handler calling
            // GetTradeSetting does not wait on m_lock.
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
        // Raised last, so that listeners find the deal settings already written.
        CMsgDipatch::GetInstance()->Dispatch(notify_proc_trade_setting_update);
    }
}
