#include "CGridCellBase.h"

#include <tzwin/CDC.h>
#include <tzwin/CFont.h>

IMPLEMENT_DYNAMIC(CGridCellBase, CObject)

void CGridCellBase::SetFont(const LOGFONTW* font) {
    if (font)
        m_font = std::make_unique<LOGFONTW>(*font);
    else
        m_font.reset();
}

void CGridCellBase::CopyFrom(const CGridCellBase& other) {
    m_strText = other.m_strText;
    m_nState = other.m_nState;
    m_nFormat = other.m_nFormat;
    m_crFg = other.m_crFg;
    m_crBk = other.m_crBk;
    SetFont(other.m_font.get());
    m_nMargin = other.m_nMargin;
    m_lParam = other.m_lParam;
}

void CGridCellBase::Draw(CDC* pDC, int, int, const CRect& rect, COLORREF back, COLORREF text,
                         CFont* font) {
    pDC->FillSolidRect(&rect, back);
    if (m_strText.IsEmpty()) return;
    // The margin keeps the text off the side it is aligned to; a text longer than its room runs
    // on into the other side's margin before the cell's edge cuts it.
    CRect r = rect;
    const int margin = static_cast<int>(m_nMargin);
    if (m_nFormat & DT_CENTER) {
        r.DeflateRect(margin, 0);
    } else if (m_nFormat & DT_RIGHT) {
        r.right -= margin;
    } else {
        r.left += margin;
    }
    CFont* old = pDC->SelectObject(font);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(text);
    pDC->DrawText(m_strText, &r, m_nFormat | DT_NOPREFIX);
    pDC->SelectObject(old);
}

void CGridCellBase::OnClick(CPoint) {}
