#include "CAutoBracketModel.h"

#include <tzbase/CodePage.h>

CAutoBracketModel::CAutoBracketModel(IConfigSource& cfg, TradeUiPoster post, Hooks hooks)
    : m_cfg(cfg),
      m_post(std::move(post)),
      m_hooks(std::move(hooks)),
      m_alive(std::make_shared<CAutoBracketModel*>(this)) {}

CAutoBracketModel::~CAutoBracketModel() {
    for (uint64_t serial : m_pending) m_cfg.DelCallback(serial);
}

MsgCallback CAutoBracketModel::Handler() {
    std::weak_ptr<CAutoBracketModel*> weak = m_alive;
    TradeUiPoster post = m_post;
    return [weak, post](std::shared_ptr<tzproto::BaseMsg> answer) {
        post([weak, answer] {
            if (auto self = weak.lock()) (*self)->OnAnswer(answer);
        });
    };
}

void CAutoBracketModel::RefreshView() {
    m_contractsArrived = false;
    uint64_t serial = m_cfg.TradeReqActiveContractCodeGet(Handler());
    if (serial != IConfigSource::kNoRequest) m_pending.push_back(serial);
    m_settingsArrived = false;
    serial = m_cfg.TradeReqBracketsGet(Handler());
    if (serial != IConfigSource::kNoRequest) m_pending.push_back(serial);
}

std::vector<AutoBracketItem> CAutoBracketModel::Merge(const std::vector<AutoBracketItem>& active,
                                                      const std::vector<AutoBracketItem>& kept) {
    std::vector<AutoBracketItem> merged = active;
    for (const AutoBracketItem& k : kept) {
        for (AutoBracketItem& m : merged) {
            if (m.contractCode == k.contractCode) {
                m = k;
                break;
            }
        }
    }
    return merged;
}

void CAutoBracketModel::OnAnswer(const std::shared_ptr<tzproto::BaseMsg>& answer) {
    const int id = AnswerMsgId(answer);
    if (answer && answer->head().has_error() && answer->head().error().code() != 0) {
        if (m_hooks.notice) m_hooks.notice(tzbase::Utf8ToWide(answer->head().error().message()));
        return;
    }
    if (id == tzproto::Config_RspTradeRspBracketsGet) {
        m_settingsArrived = true;
        tzproto::TradeRspBracketsGet rsp;
        if (ReadConfigReply(answer, id, rsp).ok()) {
            std::vector<AutoBracketItem> kept;
            int i = 0;
            for (const auto& r : rsp.bracketsget())
                kept.push_back({r.contractmechanismcode(), r.contractcode(), r.isshow(),
                                (int)r.deficitminprice(), (int)r.earnminprice(), i++});
            if (!kept.empty()) m_kept = std::move(kept);
        }
    } else if (id == tzproto::Config_RspActiveContractCodeGet) {
        m_contractsArrived = true;
        tzproto::TradeRspActiveContractCodeGet rsp;
        if (ReadConfigReply(answer, id, rsp).ok()) {
            std::vector<AutoBracketItem> active;
            int i = 0;
            for (const auto& r : rsp.activecontractcodeget()) {
                if (r.isactive())
                    active.push_back({r.contractmechanismcode(), r.contractcode(), false, 0, 0, i});
                ++i;
            }
            if (!active.empty()) m_active = std::move(active);
        }
    } else if (id == tzproto::Config_RspTradeRspBracketsSet) {
        tzproto::TradeRspBracketsSet rsp;
        const TradeReply r = ReadConfigReply(answer, id, rsp);
        if (m_hooks.notice)
            m_hooks.notice(r.status == TradeReply::Status::Unreadable
                               ? std::wstring(L"保存失败，应答无法读取")
                               : tzbase::Utf8ToWide(r.message));
        if (r.ok()) {
            // What was saved is now the service's state.
            for (const AutoBracketItem& s : m_saving) {
                bool found = false;
                for (AutoBracketItem& k : m_kept)
                    if (k.contractCode == s.contractCode) k = s, found = true;
                if (!found) m_kept.push_back(s);
            }
            if (m_hooks.saved) m_hooks.saved();
        }
        m_saving.clear();
        return;
    } else {
        return;
    }
    if (m_contractsArrived && m_settingsArrived) {
        std::vector<AutoBracketItem> merged = Merge(m_active, m_kept);
        m_shown = merged;
        if (!merged.empty() && m_hooks.itemsChanged) m_hooks.itemsChanged();
    }
}

void CAutoBracketModel::Edit(size_t i, bool checked, int stopTicks, int takeTicks) {
    if (i >= m_shown.size()) return;
    m_shown[i].isShow = checked;
    m_shown[i].stopTicks = stopTicks;
    m_shown[i].takeTicks = takeTicks;
}

bool CAutoBracketModel::Save() {
    std::vector<CfgApiBrackets> records;
    std::vector<AutoBracketItem> saving;
    for (const AutoBracketItem& item : m_shown) {
        const AutoBracketItem* kept = nullptr;
        for (const AutoBracketItem& k : m_kept)
            if (k.contractCode == item.contractCode) kept = &k;
        const bool wasOn = kept && kept->isShow;
        const bool changed =
            item.isShow != wasOn || (item.isShow && (!kept || kept->stopTicks != item.stopTicks ||
                                                     kept->takeTicks != item.takeTicks));
        if (!changed) continue;
        CfgApiBrackets r;
        r.ContractCode = item.contractCode;
        r.ContractMechanismCode = item.mechanismCode;
        r.EarnMinPrice = item.takeTicks;
        r.DeficitMinPrice = item.stopTicks;
        r.isShow = item.isShow;
        records.push_back(r);
        saving.push_back(item);
    }
    if (records.empty()) return false;
    m_saving = std::move(saving);
    const uint64_t serial = m_cfg.TradeReqBracketsSet(records, Handler());
    if (serial != IConfigSource::kNoRequest) m_pending.push_back(serial);
    return true;
}
