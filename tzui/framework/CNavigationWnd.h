// CNavigationWnd: the navigation bar on the left of the main window: seven CTZButton children
// whose press (2152, the button's index in lParam) the bar posts on to its parent as
// WM_NAV_BUTTON (2152): 0 自选, 1 行情, 2 直播, 3 资讯, 4 特色F10, 5 特色, 6 客服. The button of
// the current page step stays marked (none on a page no button opens). Command target
// "navigationWnd": Event=QuoteLoginEvent (sent after every login) marks the button of the current
// step again.
//
// Each button shows its icon from the "navigation" images of img0.json above its caption (the
// "down" image while marked); a button whose images the skin lacks shows its caption alone.
// The images are cache references, given back when the bar is destroyed.
#pragma once

#include <tzwin/Afx.h>
#include <tzwin/Gdiplus.h>

#include <memory>
#include <vector>

#include "TzBarColors.h"

class CTZButton;

class CNavigationWnd : public CWnd {
public:
    enum { kButtons = 7, kWidth = 70, kButtonHeight = 52 };

    CNavigationWnd();
    ~CNavigationWnd() override;

    // tzui's folder with a trailing separator; relative image names are appended to it.
    static CString GetModulePath();
    // The button that belongs to a page type, -1 for none.
    static int ButtonOfPage(int pageType);

    void SetSelected(int index);
    int GetSelected() const { return m_selected; }
    // The button's cell in client coordinates, empty for another index.
    CRect GetButtonRect(int index);
    // The button of an index, null before WM_CREATE or for another index.
    CTZButton* GetButton(int index) const;
    // The icon the button shows now (null: the skin has none for it).
    Gdiplus::Image* GetIcon(int index) const;

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    LRESULT OnButtonDown(WPARAM wParam, LPARAM lParam);
    LRESULT OnStepChanged(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void Layout();
    void Restyle();

    struct Icons {
        Gdiplus::Image* normal = nullptr;
        Gdiplus::Image* marked = nullptr;
    };
    std::vector<std::unique_ptr<CTZButton>> m_buttons;
    std::vector<Icons> m_icons;
    int m_selected = -1;
    bool m_registered = false;
    CFont m_font;
    TzBarColors m_colors;
};
