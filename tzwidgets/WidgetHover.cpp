/*
 * Tracks which item is under the pointer and when the pointer leaves.
 */
#include "WidgetHover.h"

namespace tzwidgets {

bool TrackMouseLeave(CWnd& wnd) {
    TRACKMOUSEEVENT tme{};
    tme.cbSize = sizeof(tme);
    tme.dwFlags = TME_LEAVE;
    tme.hwndTrack = wnd.m_hWnd;
    return TrackMouseEvent(&tme) != FALSE;
}

bool MoveHover(CWnd& wnd, int& hover, int item) {
    if (item == hover) return false;
    // A leave request is used up when its message arrives, so a mark appearing from none needs a
    // new one.
    if (hover < 0) TrackMouseLeave(wnd);
    hover = item;
    wnd.Invalidate();
    return true;
}

}  // namespace tzwidgets
