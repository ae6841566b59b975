// A child window that scrolls a content of a fixed size (SetFixedSize) with skinned scroll
// bars, shown only when the client area is smaller than the content. After every size change
// and scroll, Resize gets the client size and the offsets (minus the scroll positions), where
// derived panels place their children. The wheel scrolls 30 px.
#pragma once

#include "CSkinScrollBar.h"

#include <tzwin/CWnd.h>

class CScrollPanel : public CWnd {
    DECLARE_DYNAMIC(CScrollPanel)
public:
    CScrollPanel();
    ~CScrollPanel() override;

    using CWnd::Create;
    BOOL Create(const RECT& rect, CWnd* pParentWnd, UINT nID,
                DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN);

    void SetFixedSize(int width, int height);
    CSize GetFixedSize() const { return m_content; }
    using CWnd::MoveWindow;
    virtual void MoveWindow(RECT* rect, BOOL repaint);
    using CWnd::ShowWindow;
    virtual BOOL ShowWindow(int nCmdShow);
    int GetScrollX() const { return m_hBar.GetPos(); }
    int GetScrollY() const { return m_vBar.GetPos(); }
    void ScrollTo(int x, int y);
    bool HasVerticalBar() const { return m_vBar.IsNeeded(); }
    bool HasHorizontalBar() const { return m_hBar.IsNeeded(); }

    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;

protected:
    virtual void Resize(UINT sizeType, int clientW, int clientH, int xOffset, int yOffset);
    // Paints the content (the DC's origin is moved by the scroll offsets); empty by default.
    virtual void DrawContent(CDC* pDC, const CRect& view);

    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;

    COLORREF m_clrBack;
    DECLARE_MESSAGE_MAP()

private:
    void Layout(UINT sizeType);

    CSize m_content{0, 0};
    CSkinScrollBar m_vBar{true};
    CSkinScrollBar m_hBar{false};
    UINT m_lastSizeType = SIZE_RESTORED;
};
