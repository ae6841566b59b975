// Private window messages the main dialog handles.
#pragma once

#include <tzwin/Messages.h>

#ifndef WM_TRADE_RELOGIN
#define WM_TRADE_RELOGIN 2224  // the trading window asks for a new trade login
#endif
#define WM_OPEN_WARNING_WND 6024  // posted to the dialog itself: wParam 1 list, 2 setting
