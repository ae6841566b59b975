// A point with the usual arithmetic.
#pragma once

#include <tzbase/WinTypes.h>

// Gives a plain POINT constructors and arithmetic, in place or on a new value, with no data of its
// own. A SIZE operand counts as a displacement, cx along x and cy along y, and the difference of
// two points is again a CPoint, not a CSize.
class CSize;

class CPoint : public POINT {
public:
    CPoint() { x = 0, y = 0; }
    CPoint(int initX, int initY) { x = initX, y = initY; }
    CPoint(POINT pt) { x = pt.x, y = pt.y; }
    explicit CPoint(SIZE sz) { x = sz.cx, y = sz.cy; }
    // Low word is x, high word is y (as in a mouse message's lParam).
    explicit CPoint(LPARAM packed) {
        // The SHORT casts keep the sign of each 16-bit half, so positions left of or above the
        // origin survive: 0xFFFE0005 gives x = 5 and y = -2.
        x = (SHORT)LOWORD((DWORD_PTR)packed), y = (SHORT)HIWORD((DWORD_PTR)packed);
    }

    void Offset(int dx, int dy) { x += dx, y += dy; }
    void Offset(POINT pt) { Offset(pt.x, pt.y); }
    void Offset(SIZE sz) { Offset(sz.cx, sz.cy); }
    void SetPoint(int newX, int newY) { x = newX, y = newY; }

    bool operator==(POINT pt) const { return x == pt.x && y == pt.y; }
    bool operator!=(POINT pt) const { return !(*this == pt); }
    CPoint& operator+=(POINT pt) { return Offset(pt), *this; }
    CPoint& operator-=(POINT pt) { return Offset(-pt.x, -pt.y), *this; }
    CPoint& operator+=(SIZE sz) { return Offset(sz), *this; }
    CPoint& operator-=(SIZE sz) { return Offset(-sz.cx, -sz.cy), *this; }
    CPoint operator+(POINT pt) const { return CPoint(x + pt.x, y + pt.y); }
    CPoint operator-(POINT pt) const { return CPoint(x - pt.x, y - pt.y); }
    CPoint operator+(SIZE sz) const { return CPoint(x + sz.cx, y + sz.cy); }
    CPoint operator-(SIZE sz) const { return CPoint(x - sz.cx, y - sz.cy); }
    CPoint operator-() const { return CPoint(-x, -y); }
};
