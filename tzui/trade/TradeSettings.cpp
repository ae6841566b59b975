/*
 * Lists the settings page's switches and carries their states to the service and into the local
 * settings; position alone links the three, so a reordering must reach all of them.
 */
#include "TradeSettings.h"

const std::vector<TradeSettingOption>& TradeSettingOptions() {
    static const std::vector<TradeSettingOption> options = {
        {L"显示资金信息栏", 1001}, {L"下单确认", 1002},     {L"快捷平仓确认", 1003},
        {L"撤单确认", 1004},       {L"全部撤单确认", 1005},
    };
    return options;
}

uint64_t SaveTradeSettings(IConfigSource& cfg, const std::array<bool, 5>& boxes,
                           bool currentAutoBrackets, MsgCallback cb) {
    return cfg.TradeReqBaseConfigSet(boxes[0], boxes[1], boxes[2], boxes[3], boxes[4],
                                     currentAutoBrackets, std::move(cb));
}

// Works on its own copy: fields not assigned here return unchanged, and the caller must store the
// result.
TDealInfo ApplyTradeSettings(const std::array<bool, 5>& switches, TDealInfo info) {
    info.ShowMonInfo = switches[0];
    info.IsOrder = switches[1];
    info.QukUnWind = switches[2];
    info.CancelOrder = switches[3];
    info.AllCancelOrder = switches[4];
    return info;
}
