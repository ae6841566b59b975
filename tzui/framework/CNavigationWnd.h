// CNavigationWnd: the navigation bar on the left of the main window. Its seven buttons post
// WM_NAV_BUTTON (2152) to the parent with the button's index in lParam: 0 自选, 1 行情, 2 直播,
// 3 资讯, 4 特色F10, 5 特色, 6 客服. The button of the current page step stays marked.
#pragma once

#include <tzwin/Afx.h>

#include "CTzBarButtons.h"

class CNavigationWnd : public CWnd {
public:
    enum { kButtons = 7, kWidth = 64, kButtonHeight = 52 };

    CNavigationWnd();
    ~CNavigationWnd() override;

    // tzui's folder with a trailing separator; relative image names are appended to it.
    static CString GetModulePath();
    // The button that belongs to a page type, -1 for none.
    static int ButtonOfPage(int pageType);

    void SetSelected(int index);
    int GetSelected() const { return m_buttons.GetSelected(); }
    CRect GetButtonRect(int index);

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnMouseLeave() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    LRESULT OnStepChanged(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void Layout();

    CTzBarButtons m_buttons;
    CFont m_font;
    TzBarColors m_colors;
    bool m_tracking = false;
};
