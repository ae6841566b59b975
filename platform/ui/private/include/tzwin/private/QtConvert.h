// Conversions between the window system's value types and Qt's, for the platform's own sources.
// A RECT's right and bottom edges lie outside it; a QRect's right() and bottom() inside it.
#pragma once

#include <tzbase/Windows.h>

#include <QColor>
#include <QRect>

namespace tzwin {

inline QRect ToQRect(const RECT& r) {
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

inline RECT ToRECT(const QRect& r) {
    return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

inline QColor ToQColor(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

}  // namespace tzwin
