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
    // Where there is no price the cell reads "-" (a 0.00 would read as a price), and so do the
    // volume of an empty level and the figures worked out from a missing price; the stored
    // calculator would otherwise keep the last values the script could work out.
    const std::string none = "-";
    auto price = [&](const std::string& name, double value) {
        if (!(value > 0)) calc->set(name, none);
    };
    price("UpperLimitPrice", s.UpperLimitPrice);
    price("LowerLimitPrice", s.LowerLimitPrice);
    price("LastPrice", s.LastPrice);
    for (int i = 0; i < 5; ++i) {
        const std::string n = std::to_string(i + 1);
        if (!(s.BuyPrice[i] > 0)) calc->set("BuyPrice" + n, none);
        if (!(s.SellPrice[i] > 0)) calc->set("SellPrice" + n, none);
        // A level's volume is known only with its price.
        if (!(s.BuyPrice[i] > 0) || s.BuyVolume[i] <= 0) calc->set("BuyVolume" + n, none);
        if (!(s.SellPrice[i] > 0) || s.SellVolume[i] <= 0) calc->set("SellVolume" + n, none);
    }
    const double ref = s.PreSettlementPrice > 0 ? s.PreSettlementPrice : s.PreClosePrice;
    if (!(s.LastPrice > 0) || !(ref > 0)) calc->set("Change", none), calc->set("ChangeRatio", none);
    int64_t volumes = 0;
    for (int i = 0; i < 5; ++i) volumes += s.BuyVolume[i] + s.SellVolume[i];
    if (volumes <= 0) calc->set("CommitteePoor", none), calc->set("CommitteeRatio", none);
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
