// The values of the minute under the minute chart's cross-hair, as the minute information item
// takes them.
#pragma once

#include "quote.pb.h"

#include <cstdint>
#include <string>

struct MinuteInfo {
    std::string contract;
    int64_t time = 0;
    double price = 0;
    int64_t volume = 0;    // of the minute alone
    double amount = 0;     // of the minute alone
    int64_t volume1 = 0;   // running total
    double amount1 = 0;    // running total
    double buyPrice1 = 0;  // the reference price handed over after the minutes

    // From the hand-over minutes (the minute before the hovered one, the hovered one, and the
    // reference price after them in BuyPrice1); false with fewer than two whole minutes or
    // without the reference price.
    static bool FromMinutes(const tzproto::QuoteMin& mins, const std::string& contract,
                            MinuteInfo* out);
};
