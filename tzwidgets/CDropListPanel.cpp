/*
 * Shows rows of text over the parent's other children and reports the picked one. m_nSel, m_nHover
 * and m_nTop are indexes into m_items, and DeleteAll resets them with it. OnPaint and RowAt rely
 * on the same layout, rows of m_nItemHeight from y = 1 starting at m_nTop, so a change to one must
 * be made in both. A click goes through RowAt to SetCurSel, which posts the change, and then the
 * list is hidden.
 */
#include "CDropListPanel.h"
#include "WidgetHover.h"

#include "CWidgetSkin.h"
#include "WidgetMessages.h"
#include "XXXMS_MEMDC.h"

#include <tzwin/CPaintDC.h>

IMPLEMENT_DYNAMIC(CDropListPanel, CWnd)

BEGIN_MESSAGE_MAP(CDropListPanel, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_MOUSELEAVE()
ON_WM_MOUSEWHEEL()
ON_WM_KEYDOWN()
END_MESSAGE_MAP()

CDropListPanel::CDropListPanel()
    : m_clrBorder(CWidgetSkin::kFrame),
      m_clrItem(CWidgetSkin::kWhite),
      m_clrItemSel(0xFFF6F2),
      m_clrText(0x333333),
      m_clrTextSel(CWidgetSkin::kAccent),
      m_font(CWidgetSkin::StdFont()) {}

CDropListPanel::~CDropListPanel() {
    if (m_hWnd) DestroyWindow();
}

BOOL CDropListPanel::Create(CWnd* pParent) {
    return CWnd::Create(nullptr, L"", WS_CHILD | WS_CLIPSIBLINGS, CRect(0, 0, 0, 0), pParent, 0);
}

void CDropListPanel::SetItemClr(COLORREF normal, COLORREF selected) {
    m_clrItem = normal;
    m_clrItemSel = selected;
}

void CDropListPanel::SetTextClr(COLORREF normal, COLORREF selected) {
    m_clrText = normal;
    m_clrTextSel = selected;
}

void CDropListPanel::AddItem(const DropListItem& item) {
    m_items.push_back(item);
    if (m_hWnd) Invalidate();
}

void CDropListPanel::DeleteAll() {
    m_items.clear();
    m_nSel = m_nHover = -1;
    m_nTop = 0;
    if (m_hWnd) Invalidate();
}

const DropListItem* CDropListPanel::GetItem(int row) const {
    // The pointer goes into the vector, so the next AddItem or DeleteAll can invalidate it.
    return row >= 0 && row < GetCount() ? &m_items[row] : nullptr;
}

void CDropListPanel::SetCurSel(int row) {
    if (row < -1 || row >= GetCount()) return;
    int old = m_nSel;
    m_nSel = row;
    if (m_hWnd) Invalidate();
    // Setting the same row again repaints but posts nothing. A row of -1 travels as an unsigned
    // WPARAM, so the receiver has to cast it back to int.
    if (old == row) return;
    CWnd* target = m_pNotify ? m_pNotify : GetParent();
    if (target) target->PostMessage(SSWM_DROPLIST_SELCHANGE, (WPARAM)row, (LPARAM)old);
}

void CDropListPanel::ShowListWnd(const CRect& rectInParent) {
    if (!m_hWnd) return;
    MoveWindow(&rectInParent, TRUE);
    BringWindowToTop();
    ShowWindow(SW_SHOW);
    Invalidate();
}

void CDropListPanel::HideListWnd() {
    if (m_hWnd) ShowWindow(SW_HIDE);
    // Without this the old row would be lit at the next opening. m_nTop is kept, so the list
    // reopens at the same scroll position.
    m_nHover = -1;
}

int CDropListPanel::RowAt(CPoint client) const {
    CRect rc;
    GetClientRect(&rc);
    if (!rc.PtInRect(client)) return -1;
    // With m_nTop 2 and height 24, y = 49 gives 2 + 48 / 24 = row 4. SetItemHight keeps the
    // divisor at 1 or more.
    int row = m_nTop + (client.y - 1) / m_nItemHeight;
    return row >= 0 && row < GetCount() ? row : -1;
}

void CDropListPanel::OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    XXXMS_MEMDC mem(&dc, rc);
    mem.FillSolidRect(&rc, m_clrItem);
    for (int row = m_nTop, y = 1; row < GetCount() && y < rc.bottom; ++row, y += m_nItemHeight) {
        CRect r(1, y, rc.right - 1, y + m_nItemHeight);
        bool sel = row == m_nSel || row == m_nHover;
        mem.FillSolidRect(&r, sel ? m_clrItemSel : m_clrItem);
        r.DeflateRect(8, 0);
        CWidgetSkin::DrawLabel(&mem, m_items[row].strText, m_font, sel ? m_clrTextSel : m_clrText,
                               r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    }
    // Drawn last, since a partly visible bottom row paints over the border line.
    CBrush border(m_clrBorder);
    mem.FrameRect(&rc, &border);
}

BOOL CDropListPanel::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void CDropListPanel::OnLButtonDown(UINT, CPoint point) {
    int row = RowAt(point);
    if (row < 0) return;
    HWND h = m_hWnd;
    SetCurSel(row);
    if (IsWindow(h)) HideListWnd();
}

void CDropListPanel::OnMouseMove(UINT, CPoint point) {
    tzwidgets::MoveHover(*this, m_nHover, RowAt(point));
}

void CDropListPanel::OnMouseLeave() {
    m_nHover = -1;
    Invalidate();
}

BOOL CDropListPanel::OnMouseWheel(UINT, short zDelta, CPoint) {
    CRect rc;
    GetClientRect(&rc);
    int visible = rc.Height() / m_nItemHeight;
    int maxTop = GetCount() - visible;
    if (maxTop < 0) maxTop = 0;
    // Each wheel message moves one row, whatever the size of zDelta. With 20 items and 8 visible,
    // m_nTop stays within 0 to 12.
    m_nTop += zDelta > 0 ? -1 : 1;
    if (m_nTop < 0) m_nTop = 0;
    if (m_nTop > maxTop) m_nTop = maxTop;
    Invalidate();
    return TRUE;
}

void CDropListPanel::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    if (nChar == VK_ESCAPE) {
        HideListWnd();
        return;
    }
    CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
}
