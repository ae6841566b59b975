// A rectangle in the GDI convention: left/top inclusive, right/bottom exclusive.
#pragma once

#include <tzbase/WinTypes.h>
#include <tzbase/CPoint.h>
#include <tzbase/CSize.h>

// Adds constructors, edge arithmetic and set operations to a plain RECT without adding data.
// Constructors and setters store the edges as given, so a rectangle with right < left has a
// negative Width, counts as empty and contains no point until NormalizeRect is called. The
// compound operators change the object through OffsetRect, IntersectRect and UnionRect, while +,
// -, & and | do the same on a copy.
class CRect : public RECT {
public:
    CRect() { left = top = right = bottom = 0; }
    CRect(int l, int t, int r, int b) { left = l, top = t, right = r, bottom = b; }
    CRect(const RECT& rc) { left = rc.left, top = rc.top, right = rc.right, bottom = rc.bottom; }
    // A null pointer gives the all-zero rectangle, and CopyRect inherits this rule.
    CRect(LPCRECT rc) { *this = rc ? CRect(*rc) : CRect(); }
    CRect(POINT topLeft, SIZE size) {
        // Left and top must be set first because right and bottom build on them: (10, 20) with
        // size (30, 40) gives 10, 20, 40, 60.
        left = topLeft.x, top = topLeft.y, right = left + size.cx, bottom = top + size.cy;
    }
    CRect(POINT topLeft, POINT bottomRight) {
        left = topLeft.x, top = topLeft.y, right = bottomRight.x, bottom = bottomRight.y;
    }

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return CSize(Width(), Height()); }
    CPoint TopLeft() const { return CPoint(left, top); }
    CPoint BottomRight() const { return CPoint(right, bottom); }
    // The division drops the fraction toward zero: edges 0 and 5 give 2, edges -5 and 0 give -2.
    CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }

    // Empty when it has no area (zero or negative width or height).
    BOOL IsRectEmpty() const { return right <= left || bottom <= top; }
    // All four coordinates zero.
    BOOL IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    // Right and bottom edges are outside.
    BOOL PtInRect(POINT pt) const {
        return pt.x >= left && pt.x < right && pt.y >= top && pt.y < bottom;
    }

    void SetRect(int l, int t, int r, int b) { left = l, top = t, right = r, bottom = b; }
    void SetRectEmpty() { left = top = right = bottom = 0; }
    void CopyRect(LPCRECT rc) { *this = CRect(rc); }
    BOOL EqualRect(LPCRECT rc) const { return rc && *this == *rc; }

    void InflateRect(int dx, int dy) { left -= dx, top -= dy, right += dx, bottom += dy; }
    void InflateRect(SIZE sz) { InflateRect(sz.cx, sz.cy); }
    void InflateRect(int l, int t, int r, int b) { left -= l, top -= t, right += r, bottom += b; }
    // The four fields are amounts for each side, not a position. Unlike in CopyRect, rc must not
    // be null.
    void InflateRect(LPCRECT rc) { InflateRect(rc->left, rc->top, rc->right, rc->bottom); }
    void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
    void DeflateRect(SIZE sz) { InflateRect(-sz.cx, -sz.cy); }
    void DeflateRect(int l, int t, int r, int b) { left += l, top += t, right -= r, bottom -= b; }
    void DeflateRect(LPCRECT rc) { DeflateRect(rc->left, rc->top, rc->right, rc->bottom); }
    void OffsetRect(int dx, int dy) { left += dx, top += dy, right += dx, bottom += dy; }
    void OffsetRect(POINT pt) { OffsetRect(pt.x, pt.y); }
    void OffsetRect(SIZE sz) { OffsetRect(sz.cx, sz.cy); }
    // Right moves first because it needs the old left: 10..30 moved to 15 sets right to 35, then
    // left to 15, and the width stays 20.
    void MoveToX(int x) { right += x - left, left = x; }
    void MoveToY(int y) { bottom += y - top, top = y; }
    void MoveToXY(int x, int y) { MoveToX(x), MoveToY(y); }
    void MoveToXY(POINT pt) { MoveToXY(pt.x, pt.y); }
    // Makes left <= right and top <= bottom.
    void NormalizeRect();

    // The overlap of two rectangles; empty (all zero) and FALSE when they do not overlap.
    BOOL IntersectRect(LPCRECT a, LPCRECT b);
    // The smallest rectangle holding both; an empty rectangle does not count. FALSE when the
    // result is empty.
    BOOL UnionRect(LPCRECT a, LPCRECT b);

    // The pointer is to this object itself, so a function that fills a RECT writes straight into
    // its edges.
    operator LPRECT() { return this; }
    operator LPCRECT() const { return this; }

    bool operator==(const RECT& rc) const {
        return left == rc.left && top == rc.top && right == rc.right && bottom == rc.bottom;
    }
    bool operator!=(const RECT& rc) const { return !(*this == rc); }
    CRect& operator+=(POINT pt) { return OffsetRect(pt), *this; }
    CRect& operator-=(POINT pt) { return OffsetRect(-pt.x, -pt.y), *this; }
    // This object is both a source and the destination, so IntersectRect must read its inputs
    // before it overwrites them. The same holds for UnionRect below.
    CRect& operator&=(const RECT& rc) { return IntersectRect(this, &rc), *this; }
    CRect& operator|=(const RECT& rc) { return UnionRect(this, &rc), *this; }
    CRect operator+(POINT pt) const { return CRect(*this) += pt; }
    CRect operator-(POINT pt) const { return CRect(*this) -= pt; }
    CRect operator&(const RECT& rc) const { return CRect(*this) &= rc; }
    CRect operator|(const RECT& rc) const { return CRect(*this) |= rc; }
};
