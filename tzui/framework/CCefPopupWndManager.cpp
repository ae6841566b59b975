/*
 * Turns a posted link into a modal browser popup on the window's own thread, dropping links that
 * name no web page.
 */
#include "CCefPopupWndManager.h"

#include <memory>

#include "CCefPopupWnd.h"
#include "TzUiMessages.h"

BEGIN_MESSAGE_MAP(CCefPopupWndManager, CWnd)
ON_MESSAGE(WM_CEF_POPUP_OPEN, &CCefPopupWndManager::OnPopupOpen)
END_MESSAGE_MAP()

CCefPopupWndManager::CCefPopupWndManager() = default;

CCefPopupWndManager::~CCefPopupWndManager() {
    if (m_hWnd) DestroyWindow();
}

bool CCefPopupWndManager::PostOpen(HWND manager, const std::string& link) {
    auto copy = std::make_unique<std::string>(link);
    if (!::PostMessage(manager, WM_CEF_POPUP_OPEN, reinterpret_cast<WPARAM>(copy.get()), 0))
        return false;
    // Ownership passes only after a successful post; on the failure return above, the unique_ptr
    // still frees the copy.
    copy.release();  // the manager's handler frees it
    return true;
}

LRESULT CCefPopupWndManager::OnPopupOpen(WPARAM wParam, LPARAM) {
    std::unique_ptr<std::string> link(reinterpret_cast<std::string*>(wParam));
    if (!link || link->empty()) return 0;
    // Pages may post own links here, so only web pages are shown.
    if (!CCefPopupWnd::IsWebAddress(CCefPopupWnd::ResolvePage(*link).url)) return 0;
    // Set before DoModal, which returns only when the popup closes, so GetLastUrl already names
    // the popup while it is open.
    m_lastUrl = *link;
    CCefPopupWnd popup(CCefPopupWnd::IDD, m_lastUrl, GetParent() ? GetParent() : this);
    return popup.DoModal();
}
