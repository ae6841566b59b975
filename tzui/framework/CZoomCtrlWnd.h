// CZoomCtrlWnd: a thin bar with one button (CZoomButton) that folds a pane of the current page
// step: type 1 lies under the chart and folds the lower information (bDownInfoShow); type 0 lies
// beside the right-hand information and folds it (bRightInfoShow of the current page's record).
// A fold is a new step (GoStep), so the back button unfolds it again; WM_STEP_CHANGED tells every
// window. The button shows the skin's indent image of the way the pane would go.
#pragma once

#include <tzwin/Afx.h>

#include <memory>

#include "STEP_CONF.h"

class CZoomButton;

class CZoomCtrlWnd : public CWnd {
public:
    enum EmType { ZOOM_RIGHT = 0, ZOOM_DOWN = 1 };
    enum { kThickness = 6, kButtonLength = 48 };

    explicit CZoomCtrlWnd(EmType type);
    ~CZoomCtrlWnd() override;

    EmType GetType() const { return m_type; }
    // Whether the pane this bar folds is shown in the step.
    bool IsPaneShown(const STEP_CONF& step) const;
    void SetPaneShown(STEP_CONF& step, bool shown) const;
    CRect GetButtonRect() const;
    // Folds or unfolds the pane (what a click on the button does).
    void Toggle();
    CZoomButton* GetButton() const { return m_button.get(); }

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnSize(UINT nType, int cx, int cy) override;
    LRESULT OnButtonUp(WPARAM wParam, LPARAM lParam);
    LRESULT OnStepChanged(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    bool* PaneFlag(STEP_CONF& step) const;

    void ShowDirection();

    EmType m_type;
    std::unique_ptr<CZoomButton> m_button;
    Gdiplus::Image* m_images[4] = {};  // left, right, up, down (cache references)
};
