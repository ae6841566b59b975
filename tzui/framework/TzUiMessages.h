// Private window messages of the framework's windows and of the windows that talk to them.
#pragma once

#include <tzwin/Messages.h>

#define WM_STEP_CHANGED 8023  // posted after every page-step change (wParam 0, lParam 0)
#define WM_TITLE_GOBACK 2044  // title bar to its parent: the back button; answer 0 = step back
#define WM_TITLE_CUSTOMERSERVICE 2045  // opens the customer-service page of the title bar
#define WM_NAV_BUTTON 2152             // navigation button to the bar, posted on to its parent
#define WM_CEF_POPUP_OPEN 23456        // wParam: an owned std::string copy (PostOpen)
