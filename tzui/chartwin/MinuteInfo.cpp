#include "MinuteInfo.h"

#include "ChartSeries.h"

bool MinuteInfo::FromMinutes(const tzproto::QuoteMin& mins, const std::string& contract,
                             MinuteInfo* out) {
    const int n = chartseries::Rows(mins);
    if (n < 2 || mins.price_size() < n || mins.volume_size() < n || mins.amount_size() < n ||
        mins.buyprice1_size() <= n)
        return false;
    out->contract = contract;
    out->time = mins.time(n - 1);
    out->price = mins.price(n - 1);
    out->volume = mins.volume(n - 1) - mins.volume(n - 2);
    out->amount = mins.amount(n - 1) - mins.amount(n - 2);
    out->volume1 = mins.volume(n - 1);
    out->amount1 = mins.amount(n - 1);
    out->buyPrice1 = mins.buyprice1(n);
    return true;
}
