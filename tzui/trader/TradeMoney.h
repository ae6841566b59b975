// The money of a holding as every trade view counts it: the contract's lot size, the profit of
// lots held at a price, and the colours of a profit and a loss.
#pragma once

#include <optional>
#include <string>

#include <tzbase/WinTypes.h>

// Profit and loss colours (red a profit, green a loss), as the trading window's title has them.
constexpr COLORREF kProfitColour = 0x1724E6;
constexpr COLORREF kLossColour = 0x009933;

// The lot size of a contract in units of its price (Au 1000, mAu 100, Ag 1).
int LotSize(const std::string& contractCode);

// What lots of a contract held at a price earn at the latest price, times the lot size; none
// while no latest price is known. Every view of a position's profit counts with it.
std::optional<double> HoldingProfit(const std::string& contractCode, bool isLong, double lots,
                                    double heldAt, double latest);
