// The trade settings page: five check boxes (funds in the title, confirmation of orders, quick
// closes, cancels and "cancel all") and "确定", which saves them on the configuration service.
// The stored answer reaches the page through the data store (notify_proc_trade_setting_update).
//
// Threads: UI thread only.
#pragma once

#include <vector>

#include "CTradeView.h"
#include "CTzCmdTarget.h"
#include "TradeWndContext.h"

class CCheckEx;
class CTZButton;

class CTradeSettingsWnd : public CTradeView, public CTzCmdTarget {
    TZ_DECLARE_MSGMAP()
public:
    explicit CTradeSettingsWnd(const TradeWndContext& context) : m_ctx(context) {}
    ~CTradeSettingsWnd() override;

    void RefreshView() override;
    const std::vector<CCheckEx*>& CheckBoxes() const { return m_boxes; }

    // notify_proc_trade_setting_update: the boxes from the stored settings, then
    // WM_TRADE_SETTINGS_CHANGED to the trading window.
    bool ApplySettings(int id = 0);

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnSize(UINT type, int cx, int cy) override;
    void Draw(CDC* dc) override;
    void OnDestroy() override;
    LRESULT SaveSettings(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    TradeWndContext m_ctx;
    std::vector<CCheckEx*> m_boxes;
    CTZButton* m_ok = nullptr;
};
