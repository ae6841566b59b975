// The notification ids that the UI data store, the trader session, the trading windows and the
// trade tasks raise through CMsgDipatch and that TZ_MSGMAP tables name.
#pragma once

namespace tzui_data {

enum TzNotifyId {
    notify_proc_dyna_update = 0,               // latest quotes stored or changed
    notify_proc_contracts_update = 1,          // contracts created or updated from static codes
    notify_proc_mmp_update = 2,                // order books stored
    notify_proc_warning_update = 3,            // the price-warning list was received or changed
    notify_proc_warning_result_update = 4,     // the warning results changed
    notify_proc_active_contracts_update = 5,   // the active-contract list was replaced
    notify_proc_optional_contract_update = 6,  // the user's watch list changed
    notify_proc_quote_login = 7,               // quote user logged in, store initialised
    notify_proc_quote_logout = 8,              // quote user logged out
    notify_proc_push_data = 9,                 // a pushed warning tip arrived
    notify_proc_trade_fund_update = 10,        // fund records changed (trader session)
    notify_proc_trade_risk_update = 11,        // risk data changed (trader session)
    notify_proc_trade_setting_update = 12,     // trade settings stored
    notify_proc_trade_login = 13,              // trade login succeeded
    notify_proc_trade_logout = 14,             // trading window gone or trade logout
    notify_proc_cfg_srv_error = 16,            // configuration-service errors waiting (store)
    notify_proc_quote_answer = 17,             // market-data answers queued (store, delayed path)
    notify_proc_push_answer = 18,              // pushed data queued (store)
    notify_proc_cfg_answer = 22,               // configuration answers queued (store)
    notify_proc_tradebusiness_trade_srv = 23,  // trade-task answers waiting
    notify_proc_tradebusiness_cfg_srv = 24,    // configuration-task answers waiting
    notify_proc_tradebusiness_quote_srv = 25,  // quote-task answers waiting
    notify_proc_trade_task_execute = 26,       // run the trade tasks
    notify_proc_trade_task_clear = 27,         // clear finished trade tasks
    notify_proc_trader_trade_srv_err = 28,     // trader session: trade-server errors waiting
    notify_proc_trader_cfg_srv_err = 29,       // configuration-server errors waiting
    notify_proc_trader_quote_srv_err = 30,     // quote-server errors waiting
    notify_proc_trader_fund_answer = 31,       // fund answers waiting
    notify_proc_trader_risk_answer = 32,       // risk answers waiting
};

}  // namespace tzui_data
