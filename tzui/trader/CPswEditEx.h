// CPswEditEx: the password edit of the password change views: a CEditEx in password mode with a
// keyboard area along its right 30 pixels. A press in the area posts WM_PSWEDIT_KEYBOARD
// (lParam the edit's child id) to the parent; the area shows the keyboard image, the hot one
// while the mouse is over it.
//
// Threads: the UI thread only. Ownership: the two images are cache references, given back when
// the edit is destroyed.
#pragma once

#include "CEditEx.h"

class CPswEditEx : public CEditEx {
public:
    static constexpr int kKeyboardWidth = 30;

    CPswEditEx();
    ~CPswEditEx() override;

    // The keyboard area in client coordinates; empty until the edit has been sized.
    CRect KeyboardRect() const { return m_keyboard; }
    bool KeyboardHot() const { return m_hover; }

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnDestroy() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;
    void DrawOver(CDC* dc) override;

private:
    void ReleaseImages();

    bool m_hover = false;
    Gdiplus::Image* m_normal = nullptr;
    Gdiplus::Image* m_hot = nullptr;
    CRect m_keyboard;
};
