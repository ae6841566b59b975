// The colours of the framework's bars (title and navigation): the bar, its buttons' caption,
// the hovered and the marked button.
#pragma once

#include <tzwin/Afx.h>

struct TzBarColors {
    COLORREF back = RGB(28, 31, 38);
    COLORREF text = RGB(190, 194, 201);
    COLORREF hotBack = RGB(52, 58, 70);
    COLORREF hotText = RGB(255, 255, 255);
    COLORREF selBack = RGB(26, 143, 245);
    COLORREF selText = RGB(255, 255, 255);
};
