// A width and height with the usual arithmetic.
#pragma once

#include <tzbase/WinTypes.h>

// Gives a plain SIZE constructors, comparison and field-by-field arithmetic, with no data added
// and no check of sign, so a subtraction may leave a negative width or height.
class CSize : public SIZE {
public:
    CSize() { cx = 0, cy = 0; }
    CSize(int initCX, int initCY) { cx = initCX, cy = initCY; }
    CSize(SIZE sz) { cx = sz.cx, cy = sz.cy; }
    // Explicit, so a point does not turn into a size unasked.
    explicit CSize(POINT pt) { cx = pt.x, cy = pt.y; }

    void SetSize(int newCX, int newCY) { cx = newCX, cy = newCY; }

    bool operator==(SIZE sz) const { return cx == sz.cx && cy == sz.cy; }
    bool operator!=(SIZE sz) const { return !(*this == sz); }
    CSize& operator+=(SIZE sz) { return cx += sz.cx, cy += sz.cy, *this; }
    CSize& operator-=(SIZE sz) { return cx -= sz.cx, cy -= sz.cy, *this; }
    CSize operator+(SIZE sz) const { return CSize(cx + sz.cx, cy + sz.cy); }
    CSize operator-(SIZE sz) const { return CSize(cx - sz.cx, cy - sz.cy); }
    CSize operator-() const { return CSize(-cx, -cy); }
};
