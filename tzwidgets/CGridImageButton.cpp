/*
 * Draws a cell as an image centred on its fill colour, or as an ordinary CGridCell while no image
 * is set. Both setters start with Release, which gives an image back to CImageOpt only if it came
 * from there; a pointer handed in by the caller is merely forgotten.
 */
#include "CGridImageButton.h"

#include "CImageOpt.h"

#include <tzwin/CDC.h>

IMPLEMENT_DYNCREATE(CGridImageButton, CGridCell)

CGridImageButton::~CGridImageButton() {
    Release();
}

void CGridImageButton::Release() {
    if (m_bFromCache) CImageOpt::DelImage(m_pImage);
    m_pImage = nullptr;
    m_bFromCache = false;
}

bool CGridImageButton::SetImage(const CString& path) {
    Release();
    m_pImage = CImageOpt::AddImage(path.str());
    m_bFromCache = m_pImage != nullptr;
    return m_pImage != nullptr;
}

void CGridImageButton::SetImage(Gdiplus::Image* image) {
    Release();
    m_pImage = image;
}

void CGridImageButton::Draw(CDC* pDC, int row, int col, const CRect& rect, COLORREF back,
                            COLORREF text, CFont* font) {
    COLORREF fill = m_clr != GRID_CLR_DEFAULT ? m_clr : back;
    if (!m_pImage) {
        CGridCell::Draw(pDC, row, col, rect, fill, text, font);
        return;
    }
    pDC->FillSolidRect(&rect, fill);
    int w = (int)m_pImage->GetWidth(), h = (int)m_pImage->GetHeight();
    // Only an image taller than the cell is scaled, in proportion: 64 by 32 in a cell 16 high
    // becomes 32 by 16.
    if (h > rect.Height()) {
        w = w * rect.Height() / (h ? h : 1);
        h = rect.Height();
    }
    Gdiplus::Graphics g(pDC->GetSafeHdc());
    g.DrawImage(m_pImage, rect.left + (rect.Width() - w) / 2, rect.top + (rect.Height() - h) / 2, w,
                h);
}
