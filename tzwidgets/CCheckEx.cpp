/*
 * Paints a check box from its state and turns a press and release of the left button into a toggle
 * that the parent hears of. The setters only store a value and repaint if the window exists, so
 * they also work before Create. OnLButtonDown and OnLButtonUp share m_bDown and the mouse capture;
 * OnPaint reads whatever state the others left.
 */
#include "CCheckEx.h"

#include "CWidgetSkin.h"
#include "WidgetMessages.h"
#include "XXXMS_MEMDC.h"

#include <tzwin/CPaintDC.h>

IMPLEMENT_DYNAMIC(CCheckEx, CWnd)

BEGIN_MESSAGE_MAP(CCheckEx, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_ENABLE()
END_MESSAGE_MAP()

CCheckEx::CCheckEx()
    : m_clrText(CWidgetSkin::kBlack),
      m_clrBk(CWidgetSkin::kWhite),
      m_font(CWidgetSkin::StdFont()) {}

CCheckEx::~CCheckEx() {
    if (m_hWnd) DestroyWindow();
}

BOOL CCheckEx::Create(CWnd* pParent, UINT nID) {
    return CWnd::Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), pParent, nID);
}

void CCheckEx::SetImageEx(Gdiplus::Image* unchecked, Gdiplus::Image* checked,
                          Gdiplus::Image* uncheckedDisabled, Gdiplus::Image* checkedDisabled) {
    // The pointers are kept as given and this class never deletes them, so the caller must keep
    // each image alive while the control can paint.
    Gdiplus::Image* in[4] = {unchecked, checked, uncheckedDisabled, checkedDisabled};
    for (int i = 0; i < 4; ++i)
        if (in[i]) m_images[i] = in[i];
    if (m_hWnd) Invalidate();
}

void CCheckEx::SetBkColorEx(COLORREF c) {
    m_clrBk = c;
    if (m_hWnd) Invalidate();
}

void CCheckEx::SetFont(const LOGFONTW& font) {
    m_font = font;
    if (m_hWnd) Invalidate();
}

void CCheckEx::SetString(const CString& label) {
    m_strLabel = label;
    if (m_hWnd) Invalidate();
}

void CCheckEx::SetValue(int value) {
    m_bChecked = value != 0;
    if (m_hWnd) Invalidate();
}

void CCheckEx::OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    XXXMS_MEMDC mem(&dc, rc);
    mem.FillSolidRect(&rc, m_clrBk);
    bool enabled = IsWindowEnabled() != FALSE;
    // Bit 0 is checked, bit 1 disabled: a checked, disabled box asks for slot 1 + 2 = 3. If that
    // is null, 3 & 1 falls back to slot 1, the enabled picture; if that is null too, the box is
    // drawn by hand.
    int slot = (m_bChecked ? 1 : 0) + (enabled ? 0 : 2);
    Gdiplus::Image* im = m_images[slot] ? m_images[slot] : m_images[slot & 1];
    int boxW = 14, boxH = 14;
    if (im) {
        boxW = (int)im->GetWidth();
        boxH = (int)im->GetHeight();
        Gdiplus::Graphics g(mem.GetSafeHdc());
        g.DrawImage(im, 0, (rc.Height() - boxH) / 2, boxW, boxH);
    } else {
        CRect box(0, (rc.Height() - boxH) / 2, boxW, (rc.Height() - boxH) / 2 + boxH);
        COLORREF frame = enabled ? 0x9C9997 : 0xCCCCCC;
        COLORREF fill = m_bChecked && enabled ? CWidgetSkin::kAccent : CWidgetSkin::kWhite;
        if (m_bChecked && !enabled) fill = CWidgetSkin::kDisabledFill;
        mem.FillSolidRect(&box, fill);
        CBrush fb(m_bChecked ? fill : frame);
        mem.FrameRect(&box, &fb);
        if (m_bChecked) {
            CPen tick(PS_SOLID, 2, CWidgetSkin::kWhite);
            CPen* old = mem.SelectObject(&tick);
            mem.MoveTo(box.left + 3, box.top + 7);
            mem.LineTo(box.left + 6, box.top + 10);
            mem.LineTo(box.left + 11, box.top + 4);
            mem.SelectObject(old);
        }
    }
    CRect text(boxW + 4, 0, rc.right, rc.bottom);
    CWidgetSkin::DrawLabel(&mem, m_strLabel, m_font,
                           enabled ? m_clrText : CWidgetSkin::kDisabledText, text,
                           DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
}

BOOL CCheckEx::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void CCheckEx::OnLButtonDown(UINT, CPoint) {
    if (!IsWindowEnabled()) return;
    m_bDown = true;
    // Capture brings the release here even when the mouse has left the control, so a press dragged
    // outside is cancelled instead of leaving m_bDown set.
    SetCapture();
}

void CCheckEx::OnLButtonUp(UINT, CPoint point) {
    bool down = m_bDown;
    m_bDown = false;
    if (GetCapture() == this) ReleaseCapture();
    CRect rc;
    GetClientRect(&rc);
    if (!down || !IsWindowEnabled() || !rc.PtInRect(point)) return;
    m_bChecked = !m_bChecked;
    Invalidate();
    // Sent, not posted: the parent's handler runs before this returns. It comes after the state
    // has changed, so GetValue already answers the new value there.
    if (CWnd* parent = GetParent())
        parent->SendMessage(SSWM_CHECKEX_CHANGE, (WPARAM)GetValue(), (LPARAM)m_nIndex);
}

void CCheckEx::OnEnable(BOOL) {
    Invalidate();
}
