// A memory (double-buffer) device context. It starts as a copy of the target's pixels over the
// target's clip box (or the given rectangle, in the target's logical coordinates), takes the
// same logical coordinates, and copies itself back to the target when destroyed. It behaves as
// a normal DC: a moved origin and GDI+ graphics made on it work.
#pragma once

#include <tzwin/CDC.h>

class XXXMS_MEMDC : public CDC {
public:
    explicit XXXMS_MEMDC(CDC* pDC);
    XXXMS_MEMDC(CDC* pDC, const CRect& rect);
    ~XXXMS_MEMDC() override;

    XXXMS_MEMDC* operator->() { return this; }
    operator XXXMS_MEMDC*() { return this; }
    const CRect& GetRect() const { return m_rect; }

private:
    void Init(CDC* pDC, const CRect& rect);

    CDC* m_pDC = nullptr;
    CBitmap m_bitmap;
    CBitmap* m_pOldBitmap = nullptr;
    CRect m_rect;
    bool m_valid = false;
};
