// The gold T+D quote the trade tests price against: bid 559, ask 561, last 560, the margin at 7%
// and the fee at 0.08% of the money.
#pragma once

#include "TradeServices.h"

namespace tradetest {

inline TradeQuote GoldQuote() {
    TradeQuote au;
    au.nameUtf8 = "黄金延期";
    au.bid1 = 559, au.ask1 = 561, au.last = 560;
    au.marginRatio = 0.07, au.feeRatio = 0.0008;
    return au;
}

}  // namespace tradetest
