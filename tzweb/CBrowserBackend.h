// What CTzCefBrowser needs of a browser engine: one browser inside the control's window. The real
// one is CWebEngineBackend; tests of the hosts use CFakeBrowserBackend. A backend tells the
// control's client (CWebClient) of navigations, titles and keys.
//
// Threads: the UI thread.
#pragma once

#include <tzwin/Afx.h>

#include <string>

class CWebClient;

// A cookie handed to the engine: a session cookie (no expiry).
struct BrowserCookie {
    std::wstring site;  // the address the cookie is set for
    std::wstring name;
    std::wstring value;
    std::wstring domain;
    std::wstring path;
    bool secure = false;
    bool httpOnly = false;
};

class CBrowserBackend {
public:
    virtual ~CBrowserBackend() = default;
    // Makes the browser as a child of the control over rect and starts loading startUrl (nothing
    // for an empty one); client hears its events from now on. False when no browser could be made.
    virtual bool Create(CWnd* control, const RECT& rect, const std::wstring& startUrl,
                        CWebClient* client) = 0;
    virtual void Load(const std::wstring& url) = 0;
    virtual void Reload() = 0;
    virtual void Stop() = 0;
    virtual void GoBack() = 0;
    virtual bool CanGoBack() = 0;
    // Moves the browser over rect (the control's client coordinates).
    virtual void Fit(const RECT& rect) = 0;
    // Has the browser paint itself again.
    virtual void Repaint() = 0;
    // Ends the browser; nothing reaches the client afterwards.
    virtual void Close() = 0;
    virtual void SetCookie(const BrowserCookie& cookie) = 0;
    // Deletes every cookie of that name the engine would send to the site.
    virtual void DeleteCookie(const std::wstring& site, const std::wstring& name) = 0;
    // Typing into the page bypasses the input method.
    virtual void SetEnglishInput() = 0;
    // A notification the control got from a child: true when it was the browser's (*result is the
    // answer).
    virtual bool OnNotify(const NMHDR* header, LRESULT* result) {
        (void)header;
        (void)result;
        return false;
    }
};
