// CTradeSettingStore: the user's trade settings as the configuration service keeps them. A
// change goes to the service and is read back; the answer replaces the settings, is written to
// the deal settings of the configuration and raises 12.
//
// Threads: GetTradeSetting may be called from any thread; it copies under m_lock. Requests and
// ProceTradeSettingData run on the UI thread.
// Ownership: the store owns the part.
#pragma once

#include <mutex>

#include "CStoreLinks.h"
#include "TzUiData.h"

class CTradeSettingStore {
public:
    explicit CTradeSettingStore(CStoreLinks& links);

    void SetTradeSeting(const tzui_data::TradeSettingData& data);
    void ReqTradeSetting();
    tzui_data::TradeSettingData GetTradeSetting();
    // An answer of the service to a trade-setting request (202, 204).
    void ProceTradeSettingData(const tzproto::BaseMsg& msg);
    // Back to the defaults (program exit).
    void Clear();

private:
    CStoreLinks& m_links;
    std::mutex m_lock;
    tzui_data::TradeSettingData m_tradeSetting;
};
