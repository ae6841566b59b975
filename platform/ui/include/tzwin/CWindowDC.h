// A device context over the whole window, non-client area included: origin at the window's
// top-left corner.
#pragma once

#include <tzwin/CWndDC.h>

class CWindowDC : public CWndDC {
public:
    explicit CWindowDC(CWnd* pWnd);
};
