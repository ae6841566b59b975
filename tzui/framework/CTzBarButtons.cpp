/*
 * Tracks the mouse over a bar's text buttons and paints them. OnMove keeps m_hot, OnDown keeps
 * m_pressed, and OnUp reports a click when the release hits the pressed button; Paint reads both
 * with m_selected.
 */
#include "CTzBarButtons.h"

CTzBarButtons::Button* CTzBarButtons::Find(int index) {
    for (Button& b : m_buttons)
        if (b.index == index) return &b;
    return nullptr;
}

// PtInRect leaves out the right and bottom edges: with cells 0-80 and 80-160, x = 80 hits the
// second. Hidden buttons are skipped.
int CTzBarButtons::HitTest(CPoint pt) const {
    for (const Button& b : m_buttons)
        if (b.visible && b.rect.PtInRect(pt)) return b.index;
    return -1;
}

bool CTzBarButtons::OnMove(CPoint pt) {
    int hot = HitTest(pt);
    if (hot == m_hot) return false;
    m_hot = hot;
    return true;
}

bool CTzBarButtons::OnLeave() {
    bool changed = m_hot != -1 || m_pressed != -1;
    m_hot = m_pressed = -1;
    return changed;
}

bool CTzBarButtons::OnDown(CPoint pt) {
    m_pressed = HitTest(pt);
    return m_pressed != -1;
}

int CTzBarButtons::OnUp(CPoint pt) {
    int pressed = m_pressed;
    m_pressed = -1;
    return pressed != -1 && HitTest(pt) == pressed ? pressed : -1;
}

void CTzBarButtons::Paint(CDC& dc, CFont* font, const TzBarColors& c) const {
    CFont* old = font ? dc.SelectObject(font) : nullptr;
    dc.SetBkMode(TRANSPARENT);
    for (const Button& b : m_buttons) {
        if (!b.visible) continue;
        bool selected = b.index == m_selected;
        // A pressed button keeps the hot colours while the pointer is dragged elsewhere in the
        // bar; selection outranks both.
        bool hot = b.index == m_hot || b.index == m_pressed;
        COLORREF back = selected ? c.selBack : hot ? c.hotBack : c.back;
        COLORREF text = selected ? c.selText : hot ? c.hotText : c.text;
        dc.FillSolidRect(&b.rect, back);
        dc.SetTextColor(text);
        CRect r = b.rect;
        dc.DrawText(b.text, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    if (old) dc.SelectObject(old);
}
