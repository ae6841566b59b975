#pragma once

#include <tzwin/CWnd.h>

// Hover marks of the controls. UI thread only, like the windows they are called for.
namespace tzwidgets {

// Asks for one WM_MOUSELEAVE when the pointer leaves the window; true when the request was taken.
bool TrackMouseLeave(CWnd& wnd);

// Moves the hover mark of a control made of items (rows, tabs) to `item`, -1 for none: asks for
// the leave message when a mark appears and repaints the window when the mark moves. False when
// the mark stays where it was.
bool MoveHover(CWnd& wnd, int& hover, int item);

}  // namespace tzwidgets
