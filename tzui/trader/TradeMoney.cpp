/*
 * Computes a holding's profit from price difference, lots and lot size.
 */
#include "TradeMoney.h"

int LotSize(const std::string& contractCode) {
    if (contractCode.rfind("Au(T+D)", 0) == 0) return 1000;
    if (contractCode.rfind("mAu(T+D)", 0) == 0) return 100;
    return 1;
}

std::optional<double> HoldingProfit(const std::string& contractCode, bool isLong, double lots,
                                    double heldAt, double latest) {
    if (!(latest > 0)) return std::nullopt;
    // 2 lots of Au(T+D) long from 300 to 301.5 give 1.5 * 2 * 1000 = 3000.
    return (isLong ? latest - heldAt : heldAt - latest) * lots * LotSize(contractCode);
}
