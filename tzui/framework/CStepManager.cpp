/*
 * Keeps a browser-like history as a vector of steps plus an index to the current one, and tells
 * registered windows of a change by a posted message without data. Because it is posted, a window
 * reads whichever step is current when it handles the message, so after two quick moves it may see
 * the last step twice.
 */
#include "CStepManager.h"

#include <algorithm>

#include <tzwin/CWnd.h>

#include "TzUiMessages.h"

// Until a page is chosen the history holds the watch list.
CStepManager::CStepManager() : m_steps(1) {
    m_steps[0].m_PageType = PAGE_OPTIONAL_LIST;
}

void CStepManager::AddHwnd(HWND hWnd) {
    if (hWnd && std::find(m_wnds.begin(), m_wnds.end(), hWnd) == m_wnds.end())
        m_wnds.push_back(hWnd);
}

void CStepManager::RemoveHwnd(HWND hWnd) {
    m_wnds.erase(std::remove(m_wnds.begin(), m_wnds.end(), hWnd), m_wnds.end());
}

STEP_CONF CStepManager::GetCurrentStep() const {
    return m_steps[m_current];
}

// With 5 steps and index 2 current, steps 3 and 4 go and the new one lands at index 3. With 50
// steps and the last one current, the oldest goes and the index stays 49.
void CStepManager::GoStep(const STEP_CONF& step) {
    m_steps.erase(m_steps.begin() + m_current + 1, m_steps.end());
    if (m_steps.size() >= kMaxSteps) m_steps.erase(m_steps.begin());
    m_steps.push_back(step);
    m_current = m_steps.size() - 1;
    PostMsg();
}

void CStepManager::SetStep(const STEP_CONF& step, bool post) {
    m_steps[m_current] = step;
    if (post) PostMsg();
}

bool CStepManager::CanGoBack() const {
    return m_current > 0;
}

bool CStepManager::GoBack() {
    if (!CanGoBack()) return false;
    --m_current;
    PostMsg();
    return true;
}

bool CStepManager::CanGoForward() const {
    return m_current + 1 < m_steps.size();
}

bool CStepManager::GoForward() {
    if (!CanGoForward()) return false;
    ++m_current;
    PostMsg();
    return true;
}

void CStepManager::PostMsg() {
    // Windows that died meanwhile leave the list; posting to them would be dropped anyway.
    m_wnds.erase(std::remove_if(m_wnds.begin(), m_wnds.end(), [](HWND h) { return !IsWindow(h); }),
                 m_wnds.end());
    for (HWND h : m_wnds) ::PostMessage(h, WM_STEP_CHANGED, 0, 0);
}

CStepManager* AfxGetStepManager() {
    static CStepManager manager;
    return &manager;
}
