// The handlers of one browser: what the engine reports of navigations, titles, keys and menus,
// decided for the control and its host window. Made by CTzCefBrowser with the control's window.
//
// Threads: the UI thread (the engine calls the handlers there).
#pragma once

#include <tzwin/Afx.h>

#include <string>

// Window messages of the browser control.
#define WM_NEWBROWSERCREATED 2024       // client to the control: the browser exists
#define WM_BROWSERBEFORENAVIGATE 32870  // control to its parent: wParam the address; 1 cancels
#define WM_BROWSERTITLECHANGE 32871     // control to its parent: wParam the page's title
#define WM_CEFBROWSERGOBACK 1246        // host to the control (posted): one page back

class CWebClient {
public:
    // The kinds of key event the engine offers.
    enum KeyEventType { KEYEVENT_RAWKEYDOWN, KEYEVENT_KEYDOWN, KEYEVENT_KEYUP, KEYEVENT_CHAR };

    explicit CWebClient(HWND control);

    // The browser was made: the control fits it (WM_NEWBROWSERCREATED).
    void OnAfterCreated();
    bool HasBrowser() const { return m_hasBrowser; }
    // Every navigation of every frame, before the engine follows it; true cancels it. pageUrl is
    // the address of the page in the main frame. The program's own links ("gw://", "gm://") that
    // report an input field's focus are handled here; the others are offered to the host (32870)
    // only from the main frame of a page whose origin the configured page addresses list, and
    // cancelled without a word otherwise, so that no foreign page or frame drives the terminal.
    bool OnBeforeBrowse(const std::wstring& url, bool mainFrame, const std::wstring& pageUrl);
    // The page's title changed: the host hears it (32871).
    void OnTitleChange(const std::wstring& title);
    // A key event; true when it was forwarded to the control (posted WM_KEYDOWN): a raw key-down
    // after the page's scripts saw it, while no input field has the focus and the control is not
    // in a modal host.
    bool OnKeyEvent(KeyEventType type, int keyCode, bool afterScript);
    // The engine's context menu: always handled, so none shows.
    bool OnBeforeContextMenu() const { return true; }

    void SetInModalFlag() { m_inModal = true; }
    bool InModal() const { return m_inModal; }
    bool InputFocused() const { return m_inputFocus; }

    // An address of the program's own schemes: "gw://" or "gm://" in any case.
    static bool IsOwnLink(const std::wstring& url);
    // "scheme://host[:port]" of an http or https address, lower case and without a default port;
    // empty for anything else.
    static std::wstring OriginOf(const std::wstring& url);
    // Whether a page at this address may hand own links to the host: its origin is https, or
    // plain http on this machine (127.0.0.1, [::1], localhost), and among the origins of the
    // configured page addresses (urlCfg.json).
    static bool IsTrustedPage(const std::wstring& pageUrl);
    // Whether an origin (OriginOf) is https, or plain http on this machine.
    static bool IsSecureOrLoopbackOrigin(const std::wstring& origin);

private:
    HWND ParentWindow() const;

    HWND m_control;
    bool m_hasBrowser = false;
    bool m_inputFocus = false;
    bool m_inModal = false;
};
