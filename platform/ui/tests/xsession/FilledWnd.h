// A window that paints its whole client in one colour in WM_PAINT and erases nothing, so what the
// X server shows of it tells whether (and where) it painted.
// Threads: the UI thread. Ownership: the test that creates it.
#pragma once

#include <tzwin/Afx.h>

class FilledWnd : public CWnd {
public:
    explicit FilledWnd(COLORREF c) : colour(c) {}
    COLORREF colour;

protected:
    void OnPaint() override {
        CPaintDC dc(this);
        CRect rc;
        GetClientRect(&rc);
        dc.FillSolidRect(&rc, colour);
    }
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
};
