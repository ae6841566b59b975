/*
 * Draws a cell as a white rounded button with a centred caption over the background the grid
 * passes in. The grid's text colour is ignored in favour of the button's own, and the state of
 * m_pOwner decides between normal and grey.
 */
#include "CGridCellButton.h"

#include "CImageOpt.h"
#include "CWidgetSkin.h"

#include <tzwin/CDC.h>
#include <tzwin/CFont.h>
#include <tzwin/CWnd.h>

IMPLEMENT_DYNCREATE(CGridCellButton, CGridCell)

CGridCellButton::CGridCellButton() : m_clrBtnText(0x333333), m_clrBtnBorder(0x9C9997) {
    m_nFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
}

CRect CGridCellButton::ButtonRect(const CRect& cell) {
    CRect r = cell;
    // Six pixels go from each side and four from top and bottom: an 80 by 24 cell holds a 68 by 16
    // button.
    r.DeflateRect(6, 4);
    return r;
}

void CGridCellButton::Draw(CDC* pDC, int, int, const CRect& rect, COLORREF back, COLORREF,
                           CFont* font) {
    pDC->FillSolidRect(&rect, back);
    CRect b = ButtonRect(rect);
    // Under a modal box (its owner disabled) the button greys out like the window's own buttons.
    const bool enabled = !m_pOwner || m_pOwner->IsWindowEnabled();
    const COLORREF border = enabled ? m_clrBtnBorder : 0xCCCCCC;
    const COLORREF caption = enabled ? m_clrBtnText : 0xAAAAAA;
    {
        // The block ends the Graphics object before plain GDI calls use the same device context
        // again.
        Gdiplus::Graphics g(pDC->GetSafeHdc());
        g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        CImageOpt::FillRoundRectangle(g, CWidgetSkin::ToGdi(CWidgetSkin::kWhite), b.left, b.top,
                                      b.Width(), b.Height(), 2, 2);
        CImageOpt::DrawRoundRectange(g, CWidgetSkin::ToGdi(border), b.left, b.top, b.Width(),
                                     b.Height(), 2, 2);
    }
    CFont* old = pDC->SelectObject(font);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(caption);
    pDC->DrawText(m_strBtnText, &b, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    pDC->SelectObject(old);
}
