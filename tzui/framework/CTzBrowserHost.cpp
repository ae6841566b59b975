/*
 * Holds one browser child window for a popup: Create makes it, Resize moves it and Destroy ends
 * it, after which Create may run again.
 */
#include "CTzBrowserHost.h"

#include "CTzCefBrowser.h"
#include "TzCfg.h"

CTzBrowserHost::CTzBrowserHost() = default;

CTzBrowserHost::~CTzBrowserHost() {
    Destroy();
}

bool CTzBrowserHost::Create(CWnd* parent, const RECT& rect, const std::string& url) {
    if (!parent || !parent->GetSafeHwnd() || m_browser) return false;
    CTzCefBrowser::GlobInit();
    auto browser = std::make_unique<CTzCefBrowser>();
    browser->SetMainURL(TzCfg::UTF8toUNICODE(url).c_str());
    // On failure the local pointer frees the control and m_browser stays null, so a later Create
    // is still possible.
    if (!browser->Create(nullptr, L"", WS_CHILD | WS_VISIBLE, rect, parent, kBrowserId))
        return false;
    m_browser = std::move(browser);
    return true;
}

void CTzBrowserHost::Resize(const RECT& rect) {
    if (m_browser && m_browser->GetSafeHwnd())
        m_browser->MoveWindow(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

void CTzBrowserHost::Destroy() {
    // The window goes before the object that stands behind it.
    if (m_browser && m_browser->GetSafeHwnd()) m_browser->DestroyWindow();
    m_browser.reset();
}

void CTzBrowserHost::InstallTzBrowserHost() {
    SetTzBrowserHostFactory([] { return std::make_unique<CTzBrowserHost>(); });
}
