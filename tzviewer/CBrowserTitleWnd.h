// The viewer's title bar: a band of the background colour with three buttons at its right end
// (minimise, maximise or restore, close) that send the parent WM_SYSCOMMAND; a press elsewhere
// drags the parent, a double click maximises or restores it, and a right click opens the parent's
// system menu (with its about item).
//
// The buttons are drawn by the bar itself, each a 45 x 35 cell with its icon from img0.json and
// the flat colours of normal, hovered and pressed.
//
// Threads: the UI thread.
#pragma once

#include <tzwin/Afx.h>

#include <memory>
#include <string>

namespace Gdiplus {
class Bitmap;
}

#define SSWM_SSBUTTONEX_BUTTONUP 2153

class CBrowserTitleWnd : public CWnd {
    DECLARE_DYNAMIC(CBrowserTitleWnd)
public:
    CBrowserTitleWnd();
    ~CBrowserTitleWnd() override;

    enum { kButtons = 3, kButtonWidth = 45, kButtonHeight = 35 };
    // The button's cell in client coordinates (index 0 minimise, 1 maximise/restore, 2 close).
    CRect ButtonRect(int index) const;
    COLORREF Background() const { return m_background; }

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnRButtonUp(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnMouseLeave() override;
    LRESULT OnButtonUp(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    int HitButton(CPoint point) const;
    bool ParentMaximised() const;
    void LoadImages();
    void DrawGlyph(CDC& dc, const CRect& cell, int index) const;

    COLORREF m_background = RGB(232, 234, 237);
    std::unique_ptr<Gdiplus::Bitmap> m_min, m_max, m_close, m_restore;
    int m_hover = -1;
    int m_pressed = -1;
    bool m_tracking = false;
};
