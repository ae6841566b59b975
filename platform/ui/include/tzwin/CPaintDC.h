// The device context of WM_PAINT: draws into the window's backing image, clipped to the region
// being painted. Constructing it erases the background first when the invalidation asked for it
// (WM_ERASEBKGND with this DC as wParam).
#pragma once

#include <tzwin/CWndDC.h>

struct PAINTSTRUCT {
    BOOL fErase;  // TRUE when the background still needs erasing (WM_ERASEBKGND returned FALSE)
    RECT rcPaint;
};

class CPaintDC : public CWndDC {
public:
    explicit CPaintDC(CWnd* pWnd);

    PAINTSTRUCT m_ps;
};
