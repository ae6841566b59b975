// A device context over a window's client area outside WM_PAINT. What it draws is kept in the
// window's backing image and shown at the next screen update.
#pragma once

#include <tzwin/CWndDC.h>

class CClientDC : public CWndDC {
public:
    explicit CClientDC(CWnd* pWnd);
};
