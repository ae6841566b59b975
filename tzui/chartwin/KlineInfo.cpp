/*
 * Reads the hovered bar from the last whole row and its previous close from the row before, then
 * passes them to a calculator as named values.
 */
#include "KlineInfo.h"

#include "ChartSeries.h"

bool KlineInfo::FromBars(const tzproto::QuoteKline& bars, const std::string& contract,
                         KlineInfo* out) {
    const int n = chartseries::Rows(bars);
    // Returns before the first write, so a failed call leaves out unchanged.
    if (n < 2 || bars.close_size() < n) return false;
    out->contract = contract;
    out->time = bars.time(n - 1);
    out->high = bars.high(n - 1);
    out->open = bars.open(n - 1);
    out->low = bars.low(n - 1);
    out->close = bars.close(n - 1);
    out->volume = bars.volume(n - 1);
    out->amount = bars.amount(n - 1);
    out->preClose = bars.close(n - 2);
    return true;
}

void KlineInfo::Apply(lua_calculator& calc) const {
    calc.set("Obj", contract);
    calc.set("Data", time);
    calc.set("Time", time);
    calc.set("Open", open);
    calc.set("Close", close);
    calc.set("High", high);
    calc.set("Low", low);
    calc.set("Volume", volume);
    calc.set("Amount", amount);
    calc.set("PreClose", preClose);
    // The negated test also rejects NaN, for which both comparisons are false.
    if (!(preClose > 0 && preClose < 4294967295.0)) return;
    const double change = close - preClose;
    // With preClose 100, close 102, high 103 and low 99, Change is 2, ChangeRatio 2 and Amplitude
    // 4.
    calc.set("Change", change);
    calc.set("ChangeRatio", change * 100 / preClose);
    calc.set("Amplitude", (high - low) * 100 / preClose);
}
