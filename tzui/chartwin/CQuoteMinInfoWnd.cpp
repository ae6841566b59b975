#include "CQuoteMinInfoWnd.h"

#include "TzCfg.h"

CQuoteMinInfoWnd::CQuoteMinInfoWnd()
    : CCrossInfoItemWnd({{L"时间", "Time", Format::Time, false},
                         {L"价格", "Price", Format::Price, false},
                         {L"均价", "AveragePrice", Format::Price, false},
                         {L"涨跌", "Change", Format::Price, true},
                         {L"涨幅", "ChangeRatio", Format::Percent, true},
                         {L"成交量", "Volume", Format::Whole, false},
                         {L"成交额", "Amount", Format::Amount, false}}) {}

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
    calc->run_file(TzCfg().GetCfgDirectory() + "skin/modules/lua/klinemin.lua",
                   {"Change", "ChangeRatio", "AveragePrice"});
    SetCalculator(calc);
}
