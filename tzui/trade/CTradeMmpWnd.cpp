#include "CTradeMmpWnd.h"

#include <string>
#include <vector>

#include "TzCfg.h"
#include "lua_calculator.h"

BEGIN_MESSAGE_MAP(CTradeMmpWnd, CInfoItem)
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CTradeMmpWnd::CTradeMmpWnd() {
    m_nDataType = DrawContext::MmpPanel;
    m_bkColor = TzCfg().GetColor("bg8");
}

int CTradeMmpWnd::Update(const QuoteSnapshot& s) {
    auto calc = GetCalculator();
    calc->set("Obj", s.key);
    calc->set("InstrumentID", s.InstrumentID);
    calc->set("InstrumentName", s.InstrumentName);
    calc->set("PreSettlementPrice", s.PreSettlementPrice);
    calc->set("PreClosePrice", s.PreClosePrice);
    calc->set("UpperLimitPrice", s.UpperLimitPrice);
    calc->set("LowerLimitPrice", s.LowerLimitPrice);
    calc->set("LastPrice", s.LastPrice);
    for (int i = 0; i < 5; ++i) {
        const std::string n = std::to_string(i + 1);
        calc->set("BuyPrice" + n, s.BuyPrice[i]);
        calc->set("SellPrice" + n, s.SellPrice[i]);
        calc->set("BuyVolume" + n, s.BuyVolume[i]);
        calc->set("SellVolume" + n, s.SellVolume[i]);
    }
    calc->run_file(TzCfg().GetCfgDirectory() + "skin/modules/lua/quote.lua",
                   {"Change", "ChangeRatio", "CommitteePoor", "CommitteeRatio"});
    SetCalculator(calc);
    if (GetSafeHwnd()) InvalidateRect(nullptr, TRUE);
    return 0;
}

void CTradeMmpWnd::OnLButtonDown(UINT flags, CPoint point) {
    auto it = m_items.find(InfoLayerTexts);
    if (it != m_items.end() && it->second) {
        // A copy: the callback may repaint the panel, which rebuilds its layers.
        const std::vector<TextItemSpec> cells = it->second->vecTexts;
        const float x = static_cast<float>(point.x), y = static_cast<float>(point.y);
        for (const TextItemSpec& cell : cells) {
            const auto& r = cell.rcBack;
            if (cell.nClickId == 0 || !clickCallback) continue;
            if (r.x <= x && x < r.x + r.width && r.y <= y && y < r.y + r.height)
                clickCallback({cell.strObj, cell.strField, cell.dValue});
        }
    }
    CInfoItem::OnLButtonDown(flags, point);
}
