#include "CQuoteKlineInfoWnd.h"

CQuoteKlineInfoWnd::CQuoteKlineInfoWnd(int)
    : CCrossInfoItemWnd({{L"时间", "Time", Format::Date, false},
                         {L"开盘", "Open", Format::Price, false},
                         {L"最高", "High", Format::Price, false},
                         {L"最低", "Low", Format::Price, false},
                         {L"收盘", "Close", Format::Price, false},
                         {L"涨跌", "Change", Format::Price, true},
                         {L"涨幅", "ChangeRatio", Format::Percent, true},
                         {L"振幅", "Amplitude", Format::Percent, false},
                         {L"成交量", "Volume", Format::Whole, false},
                         {L"成交额", "Amount", Format::Amount, false}}) {}

void CQuoteKlineInfoWnd::SetKlineInfo(KlineInfo info) {
    auto calc = GetCalculator();
    info.Apply(*calc);
    SetCalculator(calc);
}
