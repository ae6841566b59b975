// The non-client area: the frame and caption the layer draws around a window's client area,
// and the default processing of the non-client messages.
#pragma once

#include "WndPrivate.h"

namespace tzwin {

// The insets a window's styles give it by default: the frame and the caption.
QMargins FrameInsets(DWORD style, DWORD exStyle);

// Default processing of WM_NCCALCSIZE: the rectangle deflated by the current insets.
void DefaultNcCalcSize(WndPrivate* d, NCCALCSIZE_PARAMS* params);
// Default processing of WM_NCPAINT: frame, caption band and caption text.
void DefaultNcPaint(CWnd* wnd);
// Default processing of WM_NCHITTEST for a point in screen coordinates.
LRESULT DefaultNcHitTest(CWnd* wnd, CPoint screen);
// Default processing of WM_NCLBUTTONDOWN on the caption: the window system moves the window.
void StartCaptionDrag(CWnd* wnd);

}  // namespace tzwin
