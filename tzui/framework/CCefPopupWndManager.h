// CCefPopupWndManager: the main dialog's hidden owner of browser popups. WM_CEF_POPUP_OPEN
// shows a link (a web page, or an own link naming one) in a modal CCefPopupWnd. The message is
// posted, so its wParam is a copy of the link made by PostOpen (a std::string on the heap) that
// the manager takes over and frees; a null wParam shows nothing.
#pragma once

#include <string>

#include <tzwin/Afx.h>

class CCefPopupWndManager : public CWnd {
public:
    CCefPopupWndManager();
    ~CCefPopupWndManager() override;

    // Posts WM_CEF_POPUP_OPEN with an owned copy of the link; false when it could not be posted
    // (the copy is freed then).
    static bool PostOpen(HWND manager, const std::string& link);

    // The address of the popup shown last (empty before the first).
    const std::string& GetLastUrl() const { return m_lastUrl; }

protected:
    LRESULT OnPopupOpen(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    std::string m_lastUrl;
};
