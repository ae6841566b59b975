/*
 * Keeps a position from 0 to range minus page and maps it to a thumb inside the rectangle, and
 * back while dragging. The thumb is computed anew from the current values for painting, hit tests
 * and drags, so these agree. Nothing here repaints; the owner sets rectangle and metrics and acts
 * on the results.
 */
#include "CSkinScrollBar.h"

#include <tzwin/CDC.h>

void CSkinScrollBar::SetMetrics(int range, int page) {
    m_range = range < 0 ? 0 : range;
    m_page = page < 0 ? 0 : page;
    // Setting the same position again clamps it to the new limits.
    SetPos(m_pos);
}

bool CSkinScrollBar::SetPos(int pos) {
    if (pos > GetMaxPos()) pos = GetMaxPos();
    if (pos < 0) pos = 0;
    if (pos == m_pos) return false;
    m_pos = pos;
    return true;
}

CRect CSkinScrollBar::ThumbRect() const {
    if (!IsNeeded()) return CRect();
    int len = m_bVertical ? m_rect.Height() : m_rect.Width();
    // The product is 64-bit so long contents do not overflow. With len 200, page 100, range 400
    // and position 100, the thumb is 50, the travel 150 and the start 150 * 100 / 300 = 50.
    int thumb = (int)((long long)len * m_page / m_range);
    if (thumb < 20) thumb = 20 < len ? 20 : len;
    int travel = len - thumb;
    int start = GetMaxPos() ? (int)((long long)travel * m_pos / GetMaxPos()) : 0;
    if (m_bVertical)
        return CRect(m_rect.left + 2, m_rect.top + start, m_rect.right - 2,
                     m_rect.top + start + thumb);
    return CRect(m_rect.left + start, m_rect.top + 2, m_rect.left + start + thumb,
                 m_rect.bottom - 2);
}

void CSkinScrollBar::SetColours(COLORREF track, COLORREF thumb, COLORREF thumbDragged) {
    m_track = track;
    m_thumb = thumb;
    m_thumbDragged = thumbDragged;
}

void CSkinScrollBar::Paint(CDC* pDC) const {
    if (!IsNeeded()) return;
    pDC->FillSolidRect(&m_rect, m_track);
    CRect t = ThumbRect();
    pDC->FillSolidRect(&t, m_bDragging ? m_thumbDragged : m_thumb);
}

bool CSkinScrollBar::OnLButtonDown(CPoint point) {
    if (!IsNeeded() || !m_rect.PtInRect(point)) return false;
    CRect t = ThumbRect();
    if (t.PtInRect(point)) {
        m_bDragging = true;
        // Remembering where the thumb was gripped keeps it from jumping to the pointer on the
        // first move.
        m_dragOffset = m_bVertical ? point.y - t.top : point.x - t.left;
        return true;
    }
    bool before = m_bVertical ? point.y < t.top : point.x < t.left;
    // A press beside the thumb moves one page towards the pointer, clamped at the ends.
    SetPos(m_pos + (before ? -m_page : m_page));
    return true;
}

bool CSkinScrollBar::OnMouseMove(CPoint point) {
    if (!m_bDragging) return false;
    CRect t = ThumbRect();
    int len = m_bVertical ? m_rect.Height() : m_rect.Width();
    int thumb = m_bVertical ? t.Height() : t.Width();
    int travel = len - thumb;
    if (travel <= 0) return false;
    int start = (m_bVertical ? point.y - m_rect.top : point.x - m_rect.left) - m_dragOffset;
    // The inverse of ThumbRect: start 50 of travel 150 with maximum 300 gives 100. SetPos clamps a
    // pointer dragged past either end.
    return SetPos((int)((long long)start * GetMaxPos() / travel));
}
