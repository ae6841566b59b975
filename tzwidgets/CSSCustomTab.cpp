/*
 * Keeps a list of tabs, lays the visible ones out from left to right and paints them by state. No
 * positions are stored: GetTabRect derives them from the visible flags, the tab width and the gap,
 * and both OnPaint and HitTest use it, so drawing and clicks agree. Tab numbers are positions in
 * the full list, hidden tabs included. The setters defined here also work before the window
 * exists; they then change only the stored state, and otherwise ask for a repaint as well.
 */
#include "CSSCustomTab.h"
#include "WidgetHover.h"

#include "CWidgetSkin.h"
#include "WidgetMessages.h"
#include "XXXMS_MEMDC.h"

#include <TzCfg.h>

#include <tzwin/CPaintDC.h>

IMPLEMENT_DYNAMIC(CSSCustomTab, CWnd)

BEGIN_MESSAGE_MAP(CSSCustomTab, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_MOUSELEAVE()
END_MESSAGE_MAP()

CSSCustomTab::CSSCustomTab(CWnd*) : m_font(CWidgetSkin::StdFont()) {
    // The skin's first tab style, or a light strip with the accent for the current tab.
    TzCfg cfg;
    TTabStyle s = cfg.GetTabStyle(static_cast<EmTabStyleClr>(0));
    // A skin colour that comes out as 0 is taken as not set, so pure black gets the fallback too.
    auto pick = [](const TRgbColor& c, COLORREF fallback) {
        COLORREF v = CWidgetSkin::FromRgb(c);
        return v == 0 ? fallback : v;
    };
    m_clrBackground = pick(s.backgroundclr, 0xF7F4F2);
    m_clrNormal = pick(s.normalclr, 0xF7F4F2);
    m_clrHover = pick(s.hoverclr, 0xFFF6F2);
    m_clrClick = pick(s.clickclr, CWidgetSkin::kAccent);
    m_clrTextNormal = pick(s.textnormalclr, 0x333333);
    m_clrTextClick = pick(s.textclickclr, CWidgetSkin::kWhite);
    m_clrBorder = CWidgetSkin::kFrame;
    m_clrClickBorder = CWidgetSkin::kFrame;
}

CSSCustomTab::~CSSCustomTab() {
    if (m_hWnd) DestroyWindow();
}

BOOL CSSCustomTab::Create(const RECT& rect, CWnd* pParentWnd, UINT nID, DWORD dwStyle) {
    return CWnd::Create(nullptr, L"", dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

void CSSCustomTab::AddTab(const CString& text, int enabled, int visible) {
    if (text.IsEmpty()) return;
    m_tabs.push_back(Tab{text, enabled != 0, visible != 0});
    if (m_hWnd) Invalidate();
}

CString CSSCustomTab::GetTabText(int tab) const {
    return tab >= 0 && tab < GetTabCount() ? m_tabs[tab].text : CString();
}

void CSSCustomTab::SetTabWidth(int px) {
    m_nTabWidth = px > 0 ? px : 1;
    if (m_hWnd) Invalidate();
}

void CSSCustomTab::SetTabGap(int px) {
    m_nGap = px < 0 ? 0 : px;
    if (m_hWnd) Invalidate();
}

// Unlike a click, this sends nothing to the parent, and it accepts disabled and hidden tabs.
void CSSCustomTab::SetCurrentItem(int tab) {
    if (tab == -1) {
        m_nCurrent = -1;
    } else if (tab >= 0 && tab < GetTabCount()) {
        m_nCurrent = tab;
    } else {
        return;
    }
    if (m_hWnd) Invalidate();
}

void CSSCustomTab::SetTabVisable(int tab, bool visible) {
    if (tab < 0 || tab >= GetTabCount()) return;
    m_tabs[tab].visible = visible;
    if (!visible && tab == m_nCurrent) {
        // The right side is searched first, then the left. With tabs 0 to 3 and tab 1 being
        // hidden, the choice is 2, then 3, then 0; if none is visible the selection becomes -1.
        // The parent is not told.
        int next = -1;
        for (int i = tab + 1; i < GetTabCount() && next < 0; ++i)
            if (m_tabs[i].visible) next = i;
        for (int i = tab - 1; i >= 0 && next < 0; --i)
            if (m_tabs[i].visible) next = i;
        m_nCurrent = next;
    }
    if (m_hWnd) Invalidate();
}

bool CSSCustomTab::IsTabVisable(int tab) const {
    return tab >= 0 && tab < GetTabCount() && m_tabs[tab].visible;
}

void CSSCustomTab::SetTabEnable(int tab, bool enabled) {
    if (tab < 0 || tab >= GetTabCount()) return;
    m_tabs[tab].enabled = enabled;
    if (m_hWnd) Invalidate();
}

int CSSCustomTab::WidthOf(bool visibleOnly) const {
    int n = 0;
    for (const Tab& t : m_tabs)
        if (!visibleOnly || t.visible) ++n;
    // Gaps lie only between tabs: three tabs of 80 with a gap of 5 take 3 * 80 + 2 * 5 = 250.
    return n == 0 ? 0 : n * m_nTabWidth + (n - 1) * m_nGap;
}

int CSSCustomTab::GetAllTabWidth() const {
    return WidthOf(false);
}

int CSSCustomTab::GetVisableTabWidth() const {
    return WidthOf(true);
}

// Hidden tabs take no room: with width 80, gap 5 and tab 1 hidden, tab 2 runs from 85 to 165. The
// early return also rejects indexes outside the list, so the loop reads only existing entries.
CRect CSSCustomTab::GetTabRect(int tab) const {
    if (!IsTabVisable(tab)) return CRect();
    CRect rc;
    if (m_hWnd) GetClientRect(&rc);
    int x = 0;
    for (int i = 0; i < tab; ++i)
        if (m_tabs[i].visible) x += m_nTabWidth + m_nGap;
    return CRect(x, 0, x + m_nTabWidth, rc.bottom);
}

// A point in a gap or beyond the last tab gives -1. PtInRect leaves out the right and bottom
// edges, so with width 80 and no gap, x = 80 belongs to the second tab alone.
int CSSCustomTab::HitTest(CPoint point) const {
    for (int i = 0; i < GetTabCount(); ++i)
        if (IsTabVisable(i) && GetTabRect(i).PtInRect(point)) return i;
    return -1;
}

void CSSCustomTab::SetTabTextFont(int fontStyle) {
    SetFont(CWidgetSkin::FontStyle(fontStyle));
}

void CSSCustomTab::SetFont(const LOGFONTW& font) {
    m_font = font;
    if (m_hWnd) Invalidate();
}

// Each generated setter stores one colour and repaints. Code that writes a public colour field
// directly has to call Invalidate itself to show the change.
#define TZ_TAB_SETTER(name, member)       \
    void CSSCustomTab::name(COLORREF c) { \
        member = c;                       \
        if (m_hWnd) Invalidate();         \
    }
TZ_TAB_SETTER(setBackgroundClr, m_clrBackground)
TZ_TAB_SETTER(SetNormalClr, m_clrNormal)
TZ_TAB_SETTER(SetHorverClr, m_clrHover)
TZ_TAB_SETTER(SetClickClr, m_clrClick)
TZ_TAB_SETTER(SetTextNormalClr, m_clrTextNormal)
TZ_TAB_SETTER(SetTextClickClr, m_clrTextClick)
TZ_TAB_SETTER(SetClickTabBorderColor, m_clrClickBorder)
#undef TZ_TAB_SETTER

void CSSCustomTab::SetBorderVisble(bool on) {
    m_bBorder = on;
    if (m_hWnd) Invalidate();
}

void CSSCustomTab::SetClickTabBorderStyle(EmClickTabStyle style) {
    m_clickStyle = style;
    if (m_hWnd) Invalidate();
}

void CSSCustomTab::OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    // Declared after dc so that it is destroyed first, while the paint context it was given still
    // exists.
    XXXMS_MEMDC mem(&dc, rc);
    mem.FillSolidRect(&rc, m_clrBackground);
    for (int i = 0; i < GetTabCount(); ++i) {
        if (!m_tabs[i].visible) continue;
        CRect t = GetTabRect(i);
        bool current = i == m_nCurrent;
        // Current wins over hover, so the selected tab keeps its colour under the mouse.
        COLORREF fill = current ? m_clrClick : (i == m_nHover ? m_clrHover : m_clrNormal);
        mem.FillSolidRect(&t, fill);
        if (current && m_clickStyle != ClickTabStyleNone) {
            CPen pen(PS_SOLID, 1, m_clrClickBorder);
            CPen* old = mem.SelectObject(&pen);
            // LineTo leaves out its end pixel, so each corner is drawn by the next stroke, which
            // starts there.
            mem.MoveTo(t.left, t.bottom - (m_clickStyle == ClickTabStyleNoBottom ? 0 : 1));
            mem.LineTo(t.left, t.top);
            mem.LineTo(t.right - 1, t.top);
            // The right edge is exclusive, so a tab from 0 to 80 gets this line at x = 79; running
            // to t.bottom makes t.bottom - 1 the last pixel drawn.
            mem.LineTo(t.right - 1, t.bottom);
            if (m_clickStyle == ClickTabStyleFrame) {
                mem.MoveTo(t.left, t.bottom - 1);
                mem.LineTo(t.right, t.bottom - 1);
            }
            // The old pen must be back in place before pen goes out of scope, as GDI does not
            // delete an object that is still selected.
            mem.SelectObject(old);
        } else if (!current && m_bBorder) {
            CBrush b(m_clrBorder);
            mem.FrameRect(&t, &b);
        }
        COLORREF text = current ? m_clrTextClick : m_clrTextNormal;
        // Disabled overrides the text colour even on the current tab; the fill stays as chosen
        // above.
        if (!m_tabs[i].enabled) text = CWidgetSkin::kDisabledText;
        CWidgetSkin::DrawLabel(&mem, m_tabs[i].text, m_font, text, t,
                               DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    }
}

// OnPaint covers the whole client area, so erasing first would only add flicker.
BOOL CSSCustomTab::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void CSSCustomTab::OnLButtonDown(UINT, CPoint point) {
    int tab = HitTest(point);
    if (tab < 0 || !m_tabs[tab].enabled) return;
    // The selection changes before the message goes out, so the parent's handler already reads the
    // new tab from GetCurrentTab. Clicking the current tab again sends the message once more.
    m_nCurrent = tab;
    Invalidate();
    if (CWnd* parent = GetParent())
        parent->SendMessage(SSWM_CUSTOMTAB_CLICK, (WPARAM)tab, (LPARAM)m_nIndex);
}

// HitTest ignores the enabled flag, so a disabled tab is passed on as hovered too.
void CSSCustomTab::OnMouseMove(UINT, CPoint point) {
    tzwidgets::MoveHover(*this, m_nHover, HitTest(point));
}

// Without this reset the last tab under the mouse would keep its hover colour after the mouse has
// left the strip.
void CSSCustomTab::OnMouseLeave() {
    m_nHover = -1;
    Invalidate();
}
