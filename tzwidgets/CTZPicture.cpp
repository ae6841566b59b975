/*
 * Holds its own clone of a GDI+ image and draws it at its own size or stretched. Without an image
 * the size is 0 x 0 and Render returns -1.
 */
#include "CTZPicture.h"

#include <tzwin/CDC.h>

CTZPicture::~CTZPicture() = default;

BOOL CTZPicture::Load(Gdiplus::Image* image, const CRect& rect) {
    m_rect = rect;
    if (!image) {
        m_image.reset();
        return FALSE;
    }
    m_image.reset(image->Clone());
    return m_image != nullptr;
}

CSize CTZPicture::GetImageSize() const {
    if (!m_image) return CSize(0, 0);
    return CSize((int)m_image->GetWidth(), (int)m_image->GetHeight());
}

int CTZPicture::Render(CDC* pDC, const CRect& rect, BOOL bOwnSize) {
    if (!m_image || !pDC) return -1;
    Gdiplus::Graphics g(pDC->GetSafeHdc());
    CSize s = GetImageSize();
    if (rect.left == 0 && rect.top == 0 && rect.right == 0 && rect.bottom == 0) {
        g.DrawImage(m_image.get(), 0, 0, s.cx, s.cy);
    } else if (bOwnSize) {
        // An image 20 wide in a rect from 10 to 110 starts at 50. A larger image gets a negative
        // offset and overhangs both sides equally.
        int x = rect.left + (rect.Width() - s.cx) / 2;
        int y = rect.top + (rect.Height() - s.cy) / 2;
        g.DrawImage(m_image.get(), x, y, s.cx, s.cy);
    } else {
        g.DrawImage(m_image.get(), rect.left, rect.top, rect.Width(), rect.Height());
    }
    return 0;
}
