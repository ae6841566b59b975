/*
 * Orders and combines rectangle edges. Intersection and union work in a local result, so an
 * argument may be this rectangle itself; an empty result is reset with SetRectEmpty and returns
 * FALSE.
 */
#include <tzbase/CRect.h>

#include <algorithm>

void CRect::NormalizeRect() {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
}

BOOL CRect::IntersectRect(LPCRECT a, LPCRECT b) {
    CRect result;
    if (a && b) {
        // Spans 0..5 and 8..10 give left 8 and right 5, which counts as empty.
        result.SetRect(std::max(a->left, b->left), std::max(a->top, b->top),
                       std::min(a->right, b->right), std::min(a->bottom, b->bottom));
    }
    if (result.IsRectEmpty()) result.SetRectEmpty();
    *this = result;
    return !IsRectEmpty();
}

BOOL CRect::UnionRect(LPCRECT a, LPCRECT b) {
    CRect ra(a), rb(b);
    CRect result;
    // An empty operand is left out, or its coordinates would stretch the union.
    if (ra.IsRectEmpty()) {
        result = rb;
    } else if (rb.IsRectEmpty()) {
        result = ra;
    } else {
        result.SetRect(std::min(ra.left, rb.left), std::min(ra.top, rb.top),
                       std::max(ra.right, rb.right), std::max(ra.bottom, rb.bottom));
    }
    if (result.IsRectEmpty()) result.SetRectEmpty();
    *this = result;
    return !IsRectEmpty();
}
