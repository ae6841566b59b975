// Private window messages of the trade login, query, notice, password and transfer pages.
#pragma once

#include <tzwin/Messages.h>

#define WM_TRADE_NOTIFY_ERROR \
    11033                             // page -> trading window: wParam low 32 bits of the code,
                                      // lParam owned heap CString (the error text)
#define WM_TRADELOGIN_SUCCESS 11035   // login answer -> login dialog: end with IDOK
#define WM_TRADE_REFRESH_MONEY 11041  // transfer form -> trading window after a transfer
#define WM_INOUT_INFO_REPLY 11027     // panel to itself: wParam answer id, lParam owned record
#define WM_INOUT_MONEY_REPLY 11042    // transfer form to itself: lParam owned result
#define WM_PSWEDIT_KEYBOARD 11049     // password edit -> form: lParam the edit's child id
#define WM_DAYINQUIRY_REPLY 11064     // same-day view to itself: lParam owned answer
#define WM_NOTICEQUERY_REPLY 11067    // notice view to itself: lParam owned answer
#define WM_TRADEQUERY_REPLY 21050     // history view to itself: lParam owned answer
#define WM_VIEW_ENTER_KEY 2424        // a page to itself when Enter is pressed in it
#define WM_TRADER_RESULT_BOX 11070    // password view to itself: lParam owned text to show
#define WM_INOUT_REFRESH_FUNDS 11071  // transfer page to itself after a transfer: fetch the funds
