// The title bar of a CPopupWindow: a child window along the top of the popup's client area with
// the product logo, the title, the close button and the buttons the owner adds. A released
// button added with AddBtn sends 2135 (bar id, the button's index) to the popup; the close button
// sends WM_SYSCOMMAND SC_CLOSE. Pressing the bar elsewhere starts moving the popup.
#pragma once

#include "CTZButton.h"

#include <tzwin/CToolTipCtrl.h>
#include <tzwin/CWnd.h>

#include <map>

class CPopupWindow;

class CTitleBar : public CWnd {
    DECLARE_DYNAMIC(CTitleBar)
public:
    CTitleBar();
    ~CTitleBar() override;

    using CWnd::Create;
    BOOL Create(CPopupWindow* pPopup, int height);

    // The button is created by the caller as a child of the bar.
    void AddBtn(int barId, CTZButton* pButton);
    void ShowBtn(int barId, bool show);
    void SetBtnRc(int barId, const CRect& rect);
    void SetBtnToolTip(int barId, const CString& tip);
    CTZButton* GetBtn(int barId) const;
    CTZButton* GetCloseButton() { return &m_close; }
    CString GetBtnToolTip(int barId);

    static constexpr int kCloseIndex = -0x7E10;

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    LRESULT OnButtonUp(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    CPopupWindow* m_pPopup = nullptr;
    std::map<int, CTZButton*> m_buttons;
    CTZButton m_close;
    CToolTipCtrl m_tips;
    Gdiplus::Image* m_logo = nullptr;
    Gdiplus::Image* m_closeImages[3] = {nullptr, nullptr, nullptr};
};
