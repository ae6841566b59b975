// Cursors: the shapes behind the standard cursor ids (IDC_*).
#pragma once

#include <tzwin/CWnd.h>

#include <Qt>

namespace tzwin {

// The Qt shape of a cursor from LoadCursor; the arrow for any other.
Qt::CursorShape CursorShapeOf(HCURSOR cursor);

}  // namespace tzwin
