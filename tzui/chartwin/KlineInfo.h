// The values of the bar under the K-line cross-hair, as the K-line information item shows them:
// taken from the cross-hair's hand-over bars and put into the item's calculator.
#pragma once

#include "lua_calculator.h"
#include "quote.pb.h"

#include <cstdint>
#include <string>

struct KlineInfo {
    std::string contract;
    int64_t time = 0;
    double high = 0, open = 0, low = 0, close = 0;
    int64_t volume = 0;
    double amount = 0;
    double preClose = 0;

    // From the hand-over bars (the bar before the hovered one and the hovered one); false with
    // fewer than two whole bars.
    static bool FromBars(const tzproto::QuoteKline& bars, const std::string& contract,
                         KlineInfo* out);
    // Sets Obj, Data, Time, Open, Close, High, Low, Volume, Amount and PreClose; Change,
    // ChangeRatio and Amplitude only for a usable previous close (above 0 and below
    // 4294967295), so that no infinite ratio reaches the panel; otherwise they keep their values.
    void Apply(lua_calculator& calc) const;
};
