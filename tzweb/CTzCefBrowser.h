// The browser control: a child window showing one web page. It offers every navigation to its
// parent (WM_BROWSERBEFORENAVIGATE, answer 1 cancels), so the program's own links ("gw://",
// "gm://") become commands of the host; tells the parent the page's title
// (WM_BROWSERTITLECHANGE); forwards the keys the page leaves unused as WM_KEYDOWN of its own; and
// sets and deletes the site's login cookie.
//
// A host calls GlobInit once, constructs the control, sets the start address (SetMainURL) and
// creates the window as a child with an id of its own.
//
// Threads: the UI thread only; the messages to the parent are sent on it.
#pragma once

#include "CBrowserBackend.h"
#include "CUrlHandle.h"
#include "CWebClient.h"

#include <tzwin/Afx.h>

#include <functional>
#include <memory>
#include <string>

class CTzCefBrowser : public CWnd {
    DECLARE_DYNAMIC(CTzCefBrowser)
public:
    CTzCefBrowser();
    ~CTzCefBrowser() override;

    // Readies the engine once per process, before the first control is created.
    static void GlobInit();
    // What makes each control's browser (the web engine unless a test sets another); an empty
    // function restores the web engine.
    using BackendFactory = std::function<std::unique_ptr<CBrowserBackend>()>;
    static void SetBackendFactory(BackendFactory factory);
    // A colour of the skin, or fallback where it names none: the terminal's colours around its
    // pages (the fill where no page shows, the web view's background and scroll bars).
    static COLORREF SkinColor(const char* name, COLORREF fallback);

    // The start address, loaded when the window is created; later calls change only IsSetUrl.
    void SetMainURL(LPCWSTR url);
    void SetMainURL(CUrlHandle::URL_TYPE type);
    // Loads the address of a page type (with param appended for f10 only), or an address given as
    // UTF-8, and keeps it as the start address. Nothing before the window exists.
    void Navigate(CUrlHandle::URL_TYPE type, std::string param);
    void Navigate(std::string url);
    void Reload();
    bool IsSetUrl();
    void SetInModalFlag();
    bool CanGoBack();
    // The login cookie (name, domain and site of the page types cookieName, cookieDomain,
    // cookieUrl; path "/"): HTTP-only, and secure when the site is https.
    void SetCookie(std::string value);
    // Deletes the login cookie and "PHPSESSID" for the site.
    void DeleteCookie();
    void SetEnglishInPut();

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnDestroy() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    LRESULT OnNewBrowserCreated(WPARAM wParam, LPARAM lParam);
    LRESULT OnBrowserTitleChange(WPARAM wParam, LPARAM lParam);
    LRESULT OnCefBrowserGoBack(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void Resize();
    void Load(const std::wstring& url);

    CString m_strMainUrl;
    std::unique_ptr<CWebClient> m_client;
    std::unique_ptr<CBrowserBackend> m_backend;  // ends before the client
};
