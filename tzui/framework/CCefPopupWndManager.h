// CCefPopupWndManager: the main dialog's hidden owner of browser popups. WM_CEF_POPUP_OPEN
// (wParam: the narrow link text, borrowed for the call) copies the text and shows it in a modal
// CCefPopupWnd.
#pragma once

#include <string>

#include <tzwin/Afx.h>

class CCefPopupWndManager : public CWnd {
public:
    CCefPopupWndManager();
    ~CCefPopupWndManager() override;

    // The address of the popup shown last (empty before the first).
    const std::string& GetLastUrl() const { return m_lastUrl; }

protected:
    LRESULT OnPopupOpen(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    std::string m_lastUrl;
};
