/*
 * Shows a content of fixed size through a window that may be smaller, with two bars drawn inside
 * the client area. Layout is the hub: size changes, a new content size, scrolling, bar presses and
 * drags all end there, and it places the bars, clamps their positions, hands the offsets to Resize
 * and asks for a repaint. The scroll position lives only in the two bars, so painting and the
 * getters read it from them. Mouse presses and moves are offered to the bars before the base
 * class.
 */
#include "CScrollPanel.h"

#include "CWidgetSkin.h"
#include "XXXMS_MEMDC.h"

#include <tzwin/CPaintDC.h>

IMPLEMENT_DYNAMIC(CScrollPanel, CWnd)

BEGIN_MESSAGE_MAP(CScrollPanel, CWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_MOUSEWHEEL()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CScrollPanel::CScrollPanel() : m_clrBack(CWidgetSkin::kWhite) {}

CScrollPanel::~CScrollPanel() {
    // The window goes while the bars and this class's handlers still exist, as destroying it sends
    // messages.
    if (m_hWnd) DestroyWindow();
}

BOOL CScrollPanel::Create(const RECT& rect, CWnd* pParentWnd, UINT nID, DWORD dwStyle) {
    return CWnd::Create(nullptr, L"", dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

int CScrollPanel::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    return CWnd::OnCreate(lpCreateStruct);
}

void CScrollPanel::SetFixedSize(int width, int height) {
    // A negative length counts as 0 and so never needs a bar. Without a window the size is only
    // stored.
    m_content = CSize(width < 0 ? 0 : width, height < 0 ? 0 : height);
    if (m_hWnd) Layout(m_lastSizeType);
}

void CScrollPanel::MoveWindow(RECT* rect, BOOL repaint) {
    if (rect) CWnd::MoveWindow(rect, repaint);
}

BOOL CScrollPanel::ShowWindow(int nCmdShow) {
    return CWnd::ShowWindow(nCmdShow);
}

void CScrollPanel::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    Layout(nType);
}

void CScrollPanel::Layout(UINT sizeType) {
    m_lastSizeType = sizeType;
    CRect rc;
    GetClientRect(&rc);
    int w = rc.Width(), h = rc.Height();
    const int t = CSkinScrollBar::kThickness;
    // A bar takes room from the other direction, which may then need its bar too.
    bool needV = m_content.cy > h, needH = m_content.cx > w;
    // With a client of 100 x 100, bars of 10 and a content of 95 x 150, the vertical bar leaves a
    // width of 90, so 95 no longer fits and the horizontal bar appears too.
    if (needV && !needH) needH = m_content.cx > w - t;
    if (needH && !needV) needV = m_content.cy > h - t;
    int viewW = w - (needV ? t : 0), viewH = h - (needH ? t : 0);
    m_vBar.SetRect(CRect(w - t, 0, w, viewH));
    m_hBar.SetRect(CRect(0, h - t, viewW, h));
    // A bar that is not needed gets range 0, which hides it and returns its position to 0. This
    // must precede Resize, because it may clamp: content 300 at position 200 in a view grown to
    // 150 moves to 150.
    m_vBar.SetMetrics(needV ? m_content.cy : 0, viewH);
    m_hBar.SetMetrics(needH ? m_content.cx : 0, viewW);
    Resize(sizeType, viewW, viewH, -m_hBar.GetPos(), -m_vBar.GetPos());
    Invalidate();
}

void CScrollPanel::ScrollTo(int x, int y) {
    bool moved = m_hBar.SetPos(x);
    // SetPos stands first, so that a move of the other bar cannot short-circuit it away.
    moved = m_vBar.SetPos(y) || moved;
    if (moved) Layout(m_lastSizeType);
}

void CScrollPanel::Resize(UINT, int, int, int, int) {}

void CScrollPanel::DrawContent(CDC*, const CRect&) {}

void CScrollPanel::OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    XXXMS_MEMDC mem(&dc, rc);
    mem.FillSolidRect(&rc, m_clrBack);
    int save = mem.SaveDC();
    // DrawContent paints in content coordinates; RestoreDC then brings back client coordinates,
    // which the bars need.
    mem.OffsetWindowOrg(m_hBar.GetPos(), m_vBar.GetPos());
    CRect view(m_hBar.GetPos(), m_vBar.GetPos(), m_hBar.GetPos() + rc.Width(),
               m_vBar.GetPos() + rc.Height());
    DrawContent(&mem, view);
    mem.RestoreDC(save);
    m_vBar.Paint(&mem);
    m_hBar.Paint(&mem);
}

// OnPaint covers the whole client area, so erasing first would only flicker.
BOOL CScrollPanel::OnEraseBkgnd(CDC*) {
    return TRUE;
}

BOOL CScrollPanel::OnMouseWheel(UINT, short zDelta, CPoint) {
    // 30 pixels a notch (120).
    int notches = zDelta / 120 != 0 ? zDelta / 120 : (zDelta > 0 ? 1 : -1);
    // A positive delta must lower the position: 240 is 2 notches and moves by -60. A delta of 40
    // still counts as a whole notch.
    int step = -30 * notches;
    if (m_vBar.IsNeeded())
        ScrollTo(m_hBar.GetPos(), m_vBar.GetPos() + step);
    else if (m_hBar.IsNeeded())
        ScrollTo(m_hBar.GetPos() + step, m_vBar.GetPos());
    return TRUE;
}

void CScrollPanel::OnLButtonDown(UINT nFlags, CPoint point) {
    if (m_vBar.OnLButtonDown(point) || m_hBar.OnLButtonDown(point)) {
        // Capture keeps moves and the release coming when the pointer leaves the panel. Layout
        // follows because a press on the track may have changed the position.
        SetCapture();
        Layout(m_lastSizeType);
        return;
    }
    CWnd::OnLButtonDown(nFlags, point);
}

void CScrollPanel::OnMouseMove(UINT nFlags, CPoint point) {
    bool moved = m_vBar.OnMouseMove(point);
    moved = m_hBar.OnMouseMove(point) || moved;
    if (moved) Layout(m_lastSizeType);
    CWnd::OnMouseMove(nFlags, point);
}

void CScrollPanel::OnLButtonUp(UINT nFlags, CPoint point) {
    if (m_vBar.IsDragging() || m_hBar.IsDragging()) {
        m_vBar.OnLButtonUp();
        m_hBar.OnLButtonUp();
        Invalidate();
    }
    if (GetCapture() == this) ReleaseCapture();
    CWnd::OnLButtonUp(nFlags, point);
}
