/*
 * Keeps the choices twice, as items here and as rows in the drop-down panel; AddString and
 * DelAllString change both, so a row number is also an item index. A click opens the panel, which
 * posts the picked row back to this window, and OnListSelChange hands it to Pick. The arrow keys
 * call Pick directly. Pick tells the parent of a new choice, while the SetCurSel family changes
 * m_nSel silently.
 */
#include "CComBoxEx.h"

#include "CWidgetSkin.h"
#include "WidgetMessages.h"
#include "XXXMS_MEMDC.h"

#include <tzwin/CPaintDC.h>

IMPLEMENT_DYNAMIC(CComBoxEx, CWnd)

BEGIN_MESSAGE_MAP(CComBoxEx, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
ON_WM_KEYDOWN()
ON_WM_KILLFOCUS()
ON_WM_ENABLE()
ON_WM_DESTROY()
ON_MESSAGE(SSWM_DROPLIST_SELCHANGE, &CComBoxEx::OnListSelChange)
END_MESSAGE_MAP()

CComBoxEx::CComBoxEx()
    : m_clrBk(CWidgetSkin::kWhite),
      m_clrFather(CWidgetSkin::kWhite),
      m_clrText(0x333333),
      m_clrBorder(CWidgetSkin::kFrame),
      m_font(CWidgetSkin::StdFont()) {}

CComBoxEx::~CComBoxEx() {
    if (m_hWnd) DestroyWindow();
}

BOOL CComBoxEx::Create(const RECT& rect, CWnd* pParentWnd, UINT nID, DWORD dwStyle) {
    if (!CWnd::Create(nullptr, L"", dwStyle | WS_CHILD, rect, pParentWnd, nID)) return FALSE;
    // The list lives beside the box in the parent, so it can reach below the box.
    if (!m_list.Create(pParentWnd)) return FALSE;
    // Without this the list would post its picks to its own parent, which is the box's parent and
    // not the box.
    m_list.SetNotifyWnd(this);
    m_list.SetFont(m_font);
    return TRUE;
}

void CComBoxEx::OnDestroy() {
    // The list is a sibling of the box, so destroying the box does not take it along; the handle
    // test covers a list that is already gone.
    if (m_list.m_hWnd) m_list.DestroyWindow();
    CWnd::OnDestroy();
}

void CComBoxEx::SetFont(const LOGFONTW& font) {
    m_font = font;
    m_list.SetFont(font);
    if (m_hWnd) Invalidate();
}

void CComBoxEx::SetBkColor(COLORREF c) {
    m_clrBk = c;
    if (m_hWnd) Invalidate();
}

void CComBoxEx::SetFatherBackColor(COLORREF c) {
    m_clrFather = c;
    if (m_hWnd) Invalidate();
}

void CComBoxEx::SetISDrawLine(int on) {
    m_bDrawLine = on != 0;
    if (m_hWnd) Invalidate();
}

int CComBoxEx::AddString(const CString& text, const CString& value) {
    m_items.push_back(Item{text, value});
    m_list.AddItem(text);
    // Only the first item of an empty box is selected by default, and only if m_nSel is negative.
    // An index kept from before DelAllString stays: with 2 kept, GetCurSel answers -1 while there
    // are one or two items and 2 once a third is added.
    if (m_nSel < 0 && !m_bNoDefaultSel && m_items.size() == 1) m_nSel = 0;
    if (m_hWnd) Invalidate();
    return GetCount() - 1;
}

void CComBoxEx::DelAllString() {
    m_items.clear();
    m_list.DeleteAll();
    if (m_hWnd) Invalidate();
}

CString CComBoxEx::GetDataText(int n) const {
    return n >= 0 && n < GetCount() ? m_items[n].text : CString();
}

CString CComBoxEx::GetDataValue(int n) const {
    return n >= 0 && n < GetCount() ? m_items[n].value : CString();
}

int CComBoxEx::SetCurSel(int n) {
    if (n < -1 || n >= GetCount()) return 0;
    m_nSel = n;
    if (m_hWnd) Invalidate();
    return n >= 0 ? 1 : 0;
}

int CComBoxEx::SetCurSelByValue(const CString& value) {
    for (int i = 0; i < GetCount(); ++i)
        if (m_items[i].value == value) return SetCurSel(i);
    return 0;
}

int CComBoxEx::SetCurSelByText(const CString& text) {
    for (int i = 0; i < GetCount(); ++i)
        if (m_items[i].text == text) return SetCurSel(i);
    return 0;
}

int CComBoxEx::SetCurSel(const CString& valueOrText) {
    // A value match wins over a text match: with (A, 1) and (1, B), asking for 1 selects the first
    // pair. A match at position 0 also ends the search, as SetCurSel returns 1 for it.
    return SetCurSelByValue(valueOrText) || SetCurSelByText(valueOrText);
}

int CComBoxEx::GetCurSel() const {
    return m_nSel >= 0 && m_nSel < GetCount() ? m_nSel : -1;
}

void CComBoxEx::ShowDropDown(bool show) {
    if (!m_hWnd || !m_list.m_hWnd) return;
    if (!show) {
        m_list.HideListWnd();
        return;
    }
    if (GetCount() == 0) return;
    CRect rc;
    GetWindowRect(&rc);
    GetParent()->ScreenToClient(&rc);
    // At most 8 rows show; the 2 extra pixels below are for the list's top and bottom border. At
    // the default row height of 24, 3 items give 74 pixels and 20 items give 194.
    int rows = GetCount() < 8 ? GetCount() : 8;
    CRect listRect(rc.left, rc.bottom, rc.right, rc.bottom + rows * m_list.GetItemHight() + 2);
    // The list posts only changes, so without this reset picking the same row again would go
    // unreported. The reset may itself post row -1, which OnListSelChange drops.
    m_list.SetCurSel(-1);  // the list marks what the user picks, not the old choice
    m_list.ShowListWnd(listRect);
}

void CComBoxEx::Pick(int n) {
    if (n < 0 || n >= GetCount()) return;
    m_nSel = n;
    Invalidate();
    if (CWnd* parent = GetParent())
        parent->PostMessage(SSWM_COMBOXEX_SELCHANGE, (WPARAM)n, (LPARAM)m_nIndex);
}

LRESULT CComBoxEx::OnListSelChange(WPARAM wParam, LPARAM) {
    int row = (int)wParam;
    if (row < 0) return 0;
    if (CWnd* parent = GetParent()) parent->PostMessage(SSWM_COMBOXEX_CLICKINLIST, 0, 0);
    Pick(row);
    return 0;
}

void CComBoxEx::OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    XXXMS_MEMDC mem(&dc, rc);
    bool enabled = IsWindowEnabled() != FALSE;
    mem.FillSolidRect(&rc, enabled ? m_clrBk : 0xF2F2F2);
    if (m_bDrawLine) {
        CBrush border(m_clrBorder);
        mem.FrameRect(&rc, &border);
    }
    CRect text = rc;
    text.DeflateRect(6, 0, 20, 0);
    CWidgetSkin::DrawLabel(&mem, GetDataText(GetCurSel()), m_font,
                           enabled ? m_clrText : CWidgetSkin::kDisabledText, text,
                           DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    int cx = rc.right - 11, cy = rc.top + rc.Height() / 2;
    POINT pts[3] = {{cx - 4, cy - 2}, {cx + 4, cy - 2}, {cx, cy + 2}};
    COLORREF arrow = enabled ? 0x7A7A7A : 0xBBBBBB;
    CBrush b(arrow);
    CPen p(PS_SOLID, 1, arrow);
    CBrush* ob = mem.SelectObject(&b);
    CPen* op = mem.SelectObject(&p);
    mem.Polygon(pts, 3);
    mem.SelectObject(ob);
    mem.SelectObject(op);
}

BOOL CComBoxEx::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void CComBoxEx::OnLButtonDown(UINT, CPoint) {
    if (!IsWindowEnabled()) return;
    SetFocus();
    ShowDropDown(!IsDropped());
}

void CComBoxEx::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    switch (nChar) {
        case VK_DOWN:
            // From no selection this picks item 0; on the last item the index equals the count and
            // Pick ignores it.
            Pick(GetCurSel() + 1);
            return;
        case VK_UP:
            if (GetCurSel() > 0) Pick(GetCurSel() - 1);
            return;
        case VK_ESCAPE:
            ShowDropDown(false);
            return;
        default:
            CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
    }
}

void CComBoxEx::OnKillFocus(CWnd* pNewWnd) {
    CWnd::OnKillFocus(pNewWnd);
    if (pNewWnd != &m_list) ShowDropDown(false);
}

void CComBoxEx::OnEnable(BOOL bEnable) {
    // The list is a window of its own and would stay open and clickable beside a disabled box.
    if (!bEnable) ShowDropDown(false);
    Invalidate();
}
