// The framework's popups on the real browser control: an ITzBrowserHost that makes a
// CTzCefBrowser child of the popup. The program installs it once with InstallTzBrowserHost; the
// control offers each navigation to the popup as WM_BROWSERBEFORENAVIGATE.
//
// Threads: the UI thread.
#pragma once

#include "ITzBrowserHost.h"

#include <memory>

class CTzCefBrowser;

class CTzBrowserHost : public ITzBrowserHost {
public:
    // The child id of the browser inside its popup.
    enum { kBrowserId = 3001 };

    CTzBrowserHost();
    ~CTzBrowserHost() override;

    bool Create(CWnd* parent, const RECT& rect, const std::string& url) override;
    void Resize(const RECT& rect) override;
    void Destroy() override;

    // Makes every later popup show its page in a CTzCefBrowser.
    static void InstallTzBrowserHost();

private:
    std::unique_ptr<CTzCefBrowser> m_browser;
};
