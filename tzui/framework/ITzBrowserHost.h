// The browser view inside the framework's popups. The program installs a factory that makes the
// real browser control; without one a popup shows no page (a stand-in host for tests and for
// builds without the browser).
//
// Threads: the UI thread. The browser offers each navigation to its parent window with
// WM_BROWSERBEFORENAVIGATE (wParam: the address as UTF-16 text, valid during the call); the
// parent answers 1 to cancel it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <tzwin/Afx.h>

#include "CWebClient.h"  // WM_BROWSERBEFORENAVIGATE

class ITzBrowserHost {
public:
    virtual ~ITzBrowserHost() = default;
    // Creates the view as a child of parent over rect and opens url (UTF-8).
    virtual bool Create(CWnd* parent, const RECT& rect, const std::string& url) = 0;
    virtual void Resize(const RECT& rect) = 0;
    virtual void Destroy() = 0;
};

using TzBrowserHostFactory = std::function<std::unique_ptr<ITzBrowserHost>()>;

// The factory popups use from now on (nullptr: no browser).
void SetTzBrowserHostFactory(TzBrowserHostFactory factory);
std::unique_ptr<ITzBrowserHost> CreateTzBrowserHost();
