// What a device context over a window holds of the window: the painter it borrows.
#pragma once

#include <tzwin/CWndDC.h>

#include <QPainter>

namespace tzwin {

struct WndDCPrivate {
    // The window's painter, borrowed for the life of the device context (null when the window
    // has no widget).
    QPainter* painter = nullptr;
};

}  // namespace tzwin
