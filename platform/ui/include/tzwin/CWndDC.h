// What the device contexts over a window share: each borrows the window's painter for its life
// and gives it back at its end. The window may die while such a DC lives (destroyed from inside
// its own paint, say): its painter and backing image go with it, and the DC then only lets go.
#pragma once

#include <tzwin/CDC.h>
#include <tzwin/Messages.h>
#include <tzwin/PrivatePtr.h>

class CWnd;

namespace tzwin {
struct WndDCPrivate;
}

class CWndDC : public CDC {
public:
    ~CWndDC() override;

protected:
    enum Flags : unsigned {
        kKeepPainterState = 1,  // the painter's state is saved now and restored at the end
        kShowAtEnd = 2,         // the window shows what was drawn at the next screen update
    };
    // Borrows the painter of pWnd (none when it has no widget); the caller prepares it (clip,
    // transform) and then attaches it with tzwin::AttachPainter.
    CWndDC(CWnd* pWnd, unsigned flags);

    HWND m_hWnd;
    // The borrowed painter (tzwin/private/WndDCPrivate.h).
    tzwin::PrivatePtr<tzwin::WndDCPrivate> m_lent;

private:
    unsigned m_flags;

    CWndDC(const CWndDC&) = delete;
    CWndDC& operator=(const CWndDC&) = delete;
};
