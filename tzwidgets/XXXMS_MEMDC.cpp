/*
 * Buffers drawing in a memory bitmap: Init prepares it and the destructor copies it to the target
 * DC, which must still exist then. If Init stops early, nothing is copied.
 */
#include "XXXMS_MEMDC.h"

XXXMS_MEMDC::XXXMS_MEMDC(CDC* pDC) {
    CRect clip;
    if (pDC) pDC->GetClipBox(&clip);
    Init(pDC, clip);
}

XXXMS_MEMDC::XXXMS_MEMDC(CDC* pDC, const CRect& rect) {
    Init(pDC, rect);
}

void XXXMS_MEMDC::Init(CDC* pDC, const CRect& rect) {
    m_pDC = pDC;
    m_rect = rect;
    m_rect.NormalizeRect();
    if (!pDC || m_rect.IsRectEmpty()) return;
    if (!CreateCompatibleDC(pDC)) return;
    if (!m_bitmap.CreateCompatibleBitmap(pDC, m_rect.Width(), m_rect.Height())) return;
    m_pOldBitmap = SelectObject(&m_bitmap);
    // Lets callers keep the target's coordinates: with a rect at (50, 20), that point falls on
    // bitmap pixel (0, 0).
    SetWindowOrg(m_rect.left, m_rect.top);
    // What the caller does not paint stays as the target had it.
    BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), pDC, m_rect.left, m_rect.top,
           SRCCOPY);
    SelectObject(pDC->GetCurrentFont());
    SetTextColor(pDC->GetTextColor());
    SetBkColor(pDC->GetBkColor());
    m_valid = true;
}

XXXMS_MEMDC::~XXXMS_MEMDC() {
    if (m_valid) {
        m_pDC->BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), this, m_rect.left,
                      m_rect.top, SRCCOPY);
        // Frees the bitmap from the DC before both are deleted.
        SelectObject(m_pOldBitmap);
    }
    DeleteDC();
}
