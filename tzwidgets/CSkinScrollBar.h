// A flat scroll bar drawn inside its owner window (not a window of its own): a track and a
// thumb sized by page / range. The owner forwards its mouse events and paints it last.
#pragma once

#include <tzbase/Windows.h>

class CDC;

class CSkinScrollBar {
public:
    explicit CSkinScrollBar(bool vertical) : m_bVertical(vertical) {}

    // range: the content's length; page: the visible length. Keeps the position in bounds.
    void SetMetrics(int range, int page);
    void SetRect(const CRect& rc) { m_rect = rc; }
    const CRect& GetRect() const { return m_rect; }
    bool IsNeeded() const { return m_range > m_page && m_page > 0; }
    int GetPos() const { return m_pos; }
    // Returns true when the position changed.
    bool SetPos(int pos);
    int GetMaxPos() const { return m_range > m_page ? m_range - m_page : 0; }
    int GetPage() const { return m_page; }

    // The track, the thumb and the thumb while dragged (light greys unless set).
    void SetColours(COLORREF track, COLORREF thumb, COLORREF thumbDragged);
    void Paint(CDC* pDC) const;
    // True when the bar took the press (the owner captures the mouse until the release).
    bool OnLButtonDown(CPoint point);
    // True when the position changed.
    bool OnMouseMove(CPoint point);
    void OnLButtonUp() { m_bDragging = false; }
    bool IsDragging() const { return m_bDragging; }

    static constexpr int kThickness = 10;

private:
    CRect ThumbRect() const;

    bool m_bVertical;
    CRect m_rect;
    int m_range = 0, m_page = 0, m_pos = 0;
    bool m_bDragging = false;
    COLORREF m_track = 0xF2F2F2, m_thumb = 0xC8C8C8, m_thumbDragged = 0xA8A8A8;
    int m_dragOffset = 0;
};
