/*
 * Adds two click areas to a numeric edit. OnLButtonDown lets the base class take the click, steps
 * the value when the point lies in an area, then posts the resulting text to the parent. GetUpRect
 * and GetDownRect serve both the hit test and the drawing, so the two agree, and UpdateMargins
 * reserves room beside the text for them.
 */
#include "CComEditEx.h"

#include "CWidgetSkin.h"
#include "WidgetMessages.h"

#include <tzwin/CDC.h>

#include <cmath>
#include <cwchar>
#include <memory>

IMPLEMENT_DYNAMIC(CComEditEx, CEditEx)

BEGIN_MESSAGE_MAP(CComEditEx, CEditEx)
ON_WM_LBUTTONDOWN()
ON_WM_SIZE()
END_MESSAGE_MAP()

BOOL CComEditEx::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    if (!CEditEx::Create(dwStyle, rect, pParentWnd, nID)) return FALSE;
    UpdateMargins();
    return TRUE;
}

void CComEditEx::SetType(COMEDITEX_TYPE type) {
    m_type = type;
    if (m_hWnd) {
        UpdateMargins();
        Invalidate();
    }
}

void CComEditEx::SetDigit(int digits) {
    m_nDigit = digits < 0 ? 0 : (digits > 8 ? 8 : digits);
}

void CComEditEx::UpdateMargins() {
    if (m_type == COMEDITEX_LEFTRIGHT)
        SetMargins(kArea + 2, kArea + 2);
    else
        SetMargins(4, kArea + 2);
}

CRect CComEditEx::GetUpRect() const {
    CRect rc;
    GetClientRect(&rc);
    if (m_type == COMEDITEX_LEFTRIGHT) return CRect(rc.right - kArea, rc.top, rc.right, rc.bottom);
    // The halves meet without a gap: at height 25 the up area covers 0 to 12 and the down area 12
    // to 25, taking the odd pixel.
    return CRect(rc.right - kArea, rc.top, rc.right, rc.top + rc.Height() / 2);
}

CRect CComEditEx::GetDownRect() const {
    CRect rc;
    GetClientRect(&rc);
    if (m_type == COMEDITEX_LEFTRIGHT) return CRect(rc.left, rc.top, rc.left + kArea, rc.bottom);
    return CRect(rc.right - kArea, rc.top + rc.Height() / 2, rc.right, rc.bottom);
}

void CComEditEx::Step(int direction) {
    CString text = GetText();
    text.Trim();
    if (text.IsEmpty()) text = L"0";
    wchar_t* end = nullptr;
    double v = std::wcstod(text.GetString(), &end);
    // The text 12abc stops short of its end and abc never starts, so both are left as typed; blank
    // text was turned into 0 above.
    if (end == text.GetString() || *end != 0) return;  // not a number: the parent's business
    double step = std::pow(10.0, -m_nDigit);
    // Rounding to whole steps puts the result on the digit grid: with 2 digits, 1.234 stepped up
    // is 124.4 steps, rounded to 124, so 1.24.
    double next = std::round((v + direction * step) / step) * step;
    if (next < 0) next = 0;
    CString out;
    out.Format(L"%.*f", m_nDigit, next);
    SetInputString(out);
}

void CComEditEx::OnLButtonDown(UINT nFlags, CPoint point) {
    HWND h = m_hWnd;
    CEditEx::OnLButtonDown(nFlags, point);
    // The handle was copied before the base call, so this test needs no member if the window was
    // destroyed during it.
    if (!IsWindow(h)) return;
    if (!(GetStyle() & ES_READONLY) && IsWindowEnabled()) {
        if (GetUpRect().PtInRect(point))
            Step(+1);
        else if (GetDownRect().PtInRect(point))
            Step(-1);
    }
    if (CWnd* parent = GetParent())
        PostMessageOwnedW(parent->m_hWnd, SSWM_SPIN_CHANGE, std::make_unique<CString>(GetText()),
                          (LPARAM)m_nIndex);
}

void CComEditEx::OnSize(UINT nType, int cx, int cy) {
    CEditEx::OnSize(nType, cx, cy);
    UpdateMargins();
}

void CComEditEx::DrawOver(CDC* pDC) {
    // The base draws first so that the triangles end up on top.
    CEditEx::DrawOver(pDC);
    // A small triangle in each area.
    auto arrow = [pDC](const CRect& r, bool up) {
        int cx = r.left + r.Width() / 2, cy = r.top + r.Height() / 2;
        POINT pts[3];
        if (up) {
            pts[0] = {cx - 4, cy + 2};
            pts[1] = {cx + 4, cy + 2};
            pts[2] = {cx, cy - 2};
        } else {
            pts[0] = {cx - 4, cy - 2};
            pts[1] = {cx + 4, cy - 2};
            pts[2] = {cx, cy + 2};
        }
        CBrush b(0x7A7A7A);
        CPen p(PS_SOLID, 1, 0x7A7A7A);
        CBrush* ob = pDC->SelectObject(&b);
        CPen* op = pDC->SelectObject(&p);
        pDC->Polygon(pts, 3);
        pDC->SelectObject(ob);
        pDC->SelectObject(op);
    };
    arrow(GetUpRect(), true);
    arrow(GetDownRect(), false);
}
