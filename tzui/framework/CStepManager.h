// CStepManager: the navigation history of page steps. Windows register their handle and receive
// WM_STEP_CHANGED (posted) after every change; they read the new step with GetCurrentStep.
//
// Threads: the UI thread only (every window that registers and every caller lives there).
#pragma once

#include <vector>

#include <tzbase/Windows.h>

#include "STEP_CONF.h"

class CStepManager {
public:
    static constexpr size_t kMaxSteps = 50;

    CStepManager();

    void AddHwnd(HWND hWnd);
    void RemoveHwnd(HWND hWnd);

    STEP_CONF GetCurrentStep() const;
    // Drops the steps after the current one, drops the oldest when 50 are held, appends the
    // step, makes it current and posts WM_STEP_CHANGED.
    void GoStep(const STEP_CONF& step);
    // Writes the step over the current one; posts WM_STEP_CHANGED only when post is true.
    void SetStep(const STEP_CONF& step, bool post);
    // Back and forward through the history; false (nothing posted) at either end.
    bool CanGoBack() const;
    bool GoBack();
    bool CanGoForward() const;
    bool GoForward();
    // Posts WM_STEP_CHANGED again for the current step.
    void PostMsg();

    size_t GetStepCount() const { return m_steps.size(); }
    size_t GetCurrentIndex() const { return m_current; }

private:
    std::vector<STEP_CONF> m_steps;  // never empty
    size_t m_current = 0;
    std::vector<HWND> m_wnds;
};

// The process-wide step manager.
CStepManager* AfxGetStepManager();
