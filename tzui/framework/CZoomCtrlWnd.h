// CZoomCtrlWnd: a thin bar with one button that folds a pane of the current page step: type 1
// lies under the chart and folds the lower information (bDownInfoShow); type 0 lies beside the
// right-hand information and folds it (bRightInfoShow of the current page's record). The step is
// written over the current one and WM_STEP_CHANGED tells every window.
#pragma once

#include <tzwin/Afx.h>

#include "STEP_CONF.h"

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

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnMouseLeave() override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    LRESULT OnStepChanged(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    bool* PaneFlag(STEP_CONF& step) const;

    EmType m_type;
    bool m_hot = false;
    bool m_tracking = false;
};
