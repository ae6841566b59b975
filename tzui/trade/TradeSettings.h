// The trade switches of the settings page: the five check boxes, what OK sends to the
// configuration service, and how the stored answer is mirrored into the local trade settings.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "TradeServices.h"
#include "TzCfg.h"

struct TradeSettingOption {
    const wchar_t* text;
    int id;
};

// The five boxes, in the order of the configuration message and of TDealInfo.
const std::vector<TradeSettingOption>& TradeSettingOptions();

// What OK sends: the boxes' states and the automatic-bracket switch as it is now (no box
// stands for it, so it travels unchanged).
uint64_t SaveTradeSettings(IConfigSource& cfg, const std::array<bool, 5>& boxes,
                           bool currentAutoBrackets, MsgCallback cb);

// The stored switches into the local settings; StopLoss is left as it was.
TDealInfo ApplyTradeSettings(const std::array<bool, 5>& switches, TDealInfo info);
