// The viewer's title bar: a band of the background colour with three skinned buttons
// (CTZButton) at its right end (minimise, maximise or restore, close) whose clicks (2153) send
// the parent WM_SYSCOMMAND; a press elsewhere drags the parent, a double click maximises or
// restores it, and a right click opens the parent's system menu (with its about item).
//
// The buttons are 45 x 35 cells with their icons from img0.json and the flat colours of
// normal, hovered and pressed; the images come from the shared cache (CImageOpt) and are given
// back when the bar is destroyed.
//
// Threads: the UI thread.
#pragma once

#include <tzwin/Afx.h>
#include <tzwin/Gdiplus.h>

#include <memory>
#include <vector>

class CTZButton;

#define SSWM_SSBUTTONEX_BUTTONUP 2153

class CBrowserTitleWnd : public CWnd {
    DECLARE_DYNAMIC(CBrowserTitleWnd)
public:
    CBrowserTitleWnd();
    ~CBrowserTitleWnd() override;

    enum { kButtons = 3, kButtonWidth = 45, kButtonHeight = 35, kFirstButtonId = 1000 };
    // The button's cell in client coordinates (index 0 minimise, 1 maximise/restore, 2 close).
    CRect ButtonRect(int index) const;
    // The button of an index, null before WM_CREATE or for another index.
    CTZButton* Button(int index) const;
    COLORREF Background() const { return m_background; }

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnPaint() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnRButtonUp(UINT nFlags, CPoint point) override;
    LRESULT OnButtonUp(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    bool ParentMaximised() const;
    void LoadImages();
    void ReleaseImages();

    COLORREF m_background = RGB(232, 234, 237);
    UINT m_nextId = kFirstButtonId;
    std::vector<std::unique_ptr<CTZButton>> m_buttons;
    CTZButton* m_maxButton = nullptr;
    Gdiplus::Image* m_min = nullptr;
    Gdiplus::Image* m_max = nullptr;
    Gdiplus::Image* m_close = nullptr;
    Gdiplus::Image* m_restore = nullptr;
};
