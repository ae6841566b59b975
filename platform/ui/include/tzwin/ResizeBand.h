// The resize band of a frameless top-level window: dragging within `width` pixels of its edges
// (over its children too) resizes it, as the thick frame of a framed window does; the pointer
// shows the resize arrows there. The window system does the drag where it can; elsewhere (the
// offscreen platform) the band follows the pointer itself. The window's minimum size
// (WM_GETMINMAXINFO) holds. The band does nothing while the window is maximised or minimised.
//
// Threads: the UI thread.
#pragma once

#include <tzwin/CWnd.h>

namespace tzwin {

// Turns the band on for a top-level window (again: a new width); it ends with the window.
void EnableResizeBand(CWnd* topLevel, int width);
void DisableResizeBand(CWnd* topLevel);

// The edge under a client point of a client rectangle: HTLEFT, HTTOPRIGHT, ... or HTCLIENT.
LRESULT ResizeBandHitTest(const CRect& client, CPoint point, int width);

}  // namespace tzwin
