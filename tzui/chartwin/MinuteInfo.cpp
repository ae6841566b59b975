#include "MinuteInfo.h"

#include "ChartSeries.h"

#include <algorithm>

bool MinuteInfo::FromMinutes(const tzproto::QuoteMin& mins, const std::string& contract,
                             MinuteInfo* out) {
    const int n = chartseries::Rows(mins);
    if (n < 2 || mins.price_size() < n || mins.volume_size() < n || mins.amount_size() < n ||
        mins.buyprice1_size() <= n)
        return false;
    out->contract = contract;
    out->time = mins.time(n - 1);
    out->price = mins.price(n - 1);
    // The minute's own figures are the differences of the running totals; a total that fell
    // gives none, never a negative volume.
    out->volume = std::max<int64_t>(mins.volume(n - 1) - mins.volume(n - 2), 0);
    out->amount = std::max(mins.amount(n - 1) - mins.amount(n - 2), 0.0);
    out->volume1 = mins.volume(n - 1);
    out->amount1 = mins.amount(n - 1);
    out->buyPrice1 = mins.buyprice1(n);
    return true;
}
