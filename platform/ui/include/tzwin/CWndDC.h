// What the device contexts over a window share: each borrows the window's painter for its life
// and gives it back at its end. The window may die while such a DC lives (destroyed from inside
// its own paint, say): its painter and backing image go with it, and the DC then only lets go.
#pragma once

#include <tzwin/CDC.h>
#include <tzwin/Messages.h>

class CWnd;

class CWndDC : public CDC {
public:
    ~CWndDC() override;

protected:
    enum class Area {
        Client,  // the client area; shown at the next screen update
        Paint,   // the region being painted (WM_PAINT), or what is invalid outside it
        Window,  // the whole window from its top-left corner; shown at the next screen update
    };
    // Borrows the painter of pWnd (none when it has no widget), clips it to the area and
    // attaches it.
    CWndDC(CWnd* pWnd, Area area);

    HWND m_hWnd;
    // Area::Paint: the bounds of the region painted, and whether the background is to be erased
    // (the window asked for it and this DC took the request over).
    RECT m_paintBounds{};
    bool m_eraseWanted = false;

private:
    Area m_area;
    bool m_borrowed = false;

    CWndDC(const CWndDC&) = delete;
    CWndDC& operator=(const CWndDC&) = delete;
};
