/*
 * Shows the trade settings as a column of check boxes with painted labels and carries their values
 * to and from the stored settings. RefreshView requests the settings from the store; on the update
 * notification ApplySettings copies them from TzCfg into the boxes and informs the parent. A press
 * on the button runs SaveSettings, which sends the boxes' values out. Boxes, labels and values are
 * matched by position, so their orders must agree.
 */
#include "CTradeSettingsWnd.h"

#include <array>
#include <cmath>
#include <cstdlib>

#include <CCheckEx.h>
#include <CTZButton.h>
#include <WidgetMessages.h>

#include "CDataStorage.h"
#include "TradeDraw.h"
#include "TraderMessages.h"
#include "TradeImages.h"
#include "TradeSettings.h"
#include "TradeSkin.h"
#include "TradeTexts.h"
#include "TzCfg.h"

BEGIN_MESSAGE_MAP(CTradeSettingsWnd, CTradeView)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_DESTROY()
ON_MESSAGE(SSWM_SSBUTTONEX_BUTTONDOWN, &CTradeSettingsWnd::SaveSettings)
END_MESSAGE_MAP()

TZ_BEGIN_MSGMAP(CTradeSettingsWnd, CTzCmdTarget)
TZ_ON_NOTIFY(tzui_data::notify_proc_trade_setting_update, 0, &CTradeSettingsWnd::ApplySettings)
TZ_END_MSGMAP()

namespace {

constexpr int kMargin = 15, kGap = 10, kBox = 19, kButtonWidth = 100, kButtonHeight = 30;
constexpr int kOk = 1006;

}  // namespace

CTradeSettingsWnd::~CTradeSettingsWnd() {
    TzDetach();
}

int CTradeSettingsWnd::OnCreate(LPCREATESTRUCT cs) {
    if (CTradeView::OnCreate(cs) == -1) return -1;
    m_background = 0xFFFFFF;
    RefreshView();
    m_ok = CreateOrangeButton(kOk, L"确定", 0xF0EEEC, 0xFFFFFF);
    Gdiplus::Image* on = TradeImage("img0/checkbox/Checkbox_down.png");
    Gdiplus::Image* off = TradeImage("img0/checkbox/Checkbox_nor.png");
    for (const TradeSettingOption& o : TradeSettingOptions()) {
        auto* box = new CCheckEx;
        if (!box->Create(this, (UINT)o.id)) {
            delete box;
            continue;
        }
        box->SetBkColorEx(0xFFFFFF);
        box->SetImageEx(off, on);
        box->SetIndex(o.id);
        box->SetFont(TradeSkin::Font("TradeSystem", "NormalFont"));
        // Checked until ApplySettings brings in the stored value.
        box->SetValue(1);
        m_boxes.push_back(box);
    }
    return 0;
}

void CTradeSettingsWnd::OnDestroy() {
    CTradeView::OnDestroy();
    for (CCheckEx*& b : m_boxes) DestroyOwned(b);
    m_boxes.clear();
    DestroyOwned(m_ok);
}

void CTradeSettingsWnd::RefreshView() {
    m_ctx.store->ReqTradeSetting();
}

void CTradeSettingsWnd::OnSize(UINT type, int cx, int cy) {
    CTradeView::OnSize(type, cx, cy);
    CRect c;
    GetClientRect(&c);
    int y = c.top + kMargin;
    for (CCheckEx* b : m_boxes) {
        b->MoveWindow(c.left + kMargin, y, kBox, kBox);
        b->ShowWindow(SW_SHOW);
        y += kBox + kGap;
    }
    // The button may not exist yet when a size message arrives. With five boxes y ends at 15 + 5 *
    // 29 = 160, which puts the button at 170.
    if (m_ok) m_ok->MoveWindow(c.left + kMargin, y + kGap, kButtonWidth, kButtonHeight);
}

void CTradeSettingsWnd::Draw(CDC* dc) {
    CRect c;
    GetClientRect(&c);
    const LOGFONTW font = TzCfg().GetFontStyle((EmFontStyle)1);
    // A centred line of Chinese text carries its ink about an eighth of the font's height below
    // the line's middle (the line's descent is larger than its leading above the ink): the text
    // is raised by that much, so that it stands level with the check image centred in its box.
    const int raise = (int)std::lround(std::abs((double)font.lfHeight) / 8.0);
    const auto& options = TradeSettingOptions();
    for (size_t k = 0; k < options.size(); ++k) {
        const int x = c.left + kMargin + kBox + kGap;
        // The step of kBox + kGap must stay the same as in OnSize, or the labels drift away from
        // their boxes. With lfHeight = -16 the raise is 2, so label 1 starts at 15 + 29 - 2 = 42
        // beside a box at 44.
        const int y = c.top + kMargin + (int)k * (kBox + kGap) - raise;
        DrawTextGdiPlus(options[k].text, CRect(x, y, c.right, y + kBox), font.lfHeight,
                        font.lfFaceName, 0, 1, 400, dc, 0);
    }
}

LRESULT CTradeSettingsWnd::SaveSettings(WPARAM, LPARAM lParam) {
    if (lParam != kOk) return 0;
    // A setting without a box at its position is saved as on.
    std::array<bool, 5> boxes{true, true, true, true, true};
    for (size_t k = 0; k < m_boxes.size() && k < boxes.size(); ++k)
        boxes[k] = m_boxes[k]->GetSafeHwnd() ? m_boxes[k]->GetValue() != 0 : true;
    // The stop-loss value has no box here, so the current one is read and passed along with the
    // boxes.
    TDealInfo deal;
    TzCfg().GetDealInfo(deal);
    SaveTradeSettings(*m_ctx.cfg, boxes, deal.StopLoss, m_ctx.store->CreateCfgTradeCallBack());
    return 0;
}

bool CTradeSettingsWnd::ApplySettings(int) {
    // The notification can come while there is no window; there are then no boxes to fill.
    if (!GetSafeHwnd()) return true;
    TDealInfo deal;
    TzCfg().GetDealInfo(deal);
    // Position k belongs to box k, and SaveSettings sends the boxes in the same order, so a new or
    // moved option has to change in both places.
    const bool values[5] = {deal.ShowMonInfo, deal.IsOrder, deal.QukUnWind, deal.CancelOrder,
                            deal.AllCancelOrder};
    for (size_t k = 0; k < m_boxes.size() && k < 5; ++k) m_boxes[k]->SetValue(values[k] ? 1 : 0);
    Invalidate();
    // Posted rather than sent, so the parent reacts only after this handler has returned, with the
    // boxes already set.
    if (CWnd* parent = GetParent(); parent && parent->GetSafeHwnd())
        parent->PostMessage(WM_TRADE_SETTINGS_CHANGED, 0, 0);
    return true;
}
