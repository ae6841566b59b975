#include "CCefPopupWndManager.h"

#include "CCefPopupWnd.h"
#include "TzUiMessages.h"

BEGIN_MESSAGE_MAP(CCefPopupWndManager, CWnd)
ON_MESSAGE(WM_CEF_POPUP_OPEN, &CCefPopupWndManager::OnPopupOpen)
END_MESSAGE_MAP()

CCefPopupWndManager::CCefPopupWndManager() = default;

CCefPopupWndManager::~CCefPopupWndManager() {
    if (m_hWnd) DestroyWindow();
}

LRESULT CCefPopupWndManager::OnPopupOpen(WPARAM wParam, LPARAM) {
    const char* text = reinterpret_cast<const char*>(wParam);
    if (!text || !*text) return 0;
    // The sender's text lives only during the call; the popup runs on a copy. Pages may post
    // own links here, so only web pages are shown.
    std::string link = text;
    if (!CCefPopupWnd::IsWebAddress(CCefPopupWnd::ResolvePage(link).url)) return 0;
    m_lastUrl = link;
    CCefPopupWnd popup(CCefPopupWnd::IDD, m_lastUrl, GetParent() ? GetParent() : this);
    return popup.DoModal();
}
