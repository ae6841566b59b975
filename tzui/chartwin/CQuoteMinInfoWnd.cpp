/*
 * Each call puts the minute's values into the item's calculator under fixed names and then runs
 * the skin's script over them, so the names set here and those the script reads must agree. The
 * values have to be set before the run, and the calculator is given back before the repaint so
 * that both kinds of figures are painted together.
 */
#include "CQuoteMinInfoWnd.h"

#include "CQuoteKlineInfoWnd.h"
#include "TzCfg.h"
#include "lua_calculator.h"

BEGIN_MESSAGE_MAP(CQuoteMinInfoWnd, CInfoItem)
END_MESSAGE_MAP()

CQuoteMinInfoWnd::CQuoteMinInfoWnd() {
    m_nDataType = DrawContext::MinInfoPanel;
    m_bkColor = TzCfg().GetColor("bg8");
}

void CQuoteMinInfoWnd::SetMinuteInfo(MinuteInfo info) {
    auto calc = GetCalculator();
    calc->set("Obj", info.contract);
    calc->set("Time", info.time);
    calc->set("Price", info.price);
    calc->set("Volume", info.volume);
    calc->set("Amount", info.amount);
    calc->set("amount1", info.amount1);
    calc->set("volume1", info.volume1);
    calc->set("BuyPrice1", info.buyPrice1);
    // What a missing or failing script leaves is the calculator's; the panel shows it anyway.
    calc->run_file(TzCfg().GetCfgDirectory() + "skin/modules/lua/klinemin.lua",
                   {"Change", "ChangeRatio", "AveragePrice"});
    SetCalculator(calc);
    if (GetSafeHwnd()) InvalidateRect(nullptr, TRUE);
}

void CQuoteMinInfoWnd::OnLButtonDown(UINT nFlags, CPoint point) {
    CQuoteKlineInfoWnd::DragParent(this, point);
    CInfoItem::OnLButtonDown(nFlags, point);
}
