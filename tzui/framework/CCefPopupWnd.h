// CCefPopupWnd: the modal browser popup (template 2004 of tzui). It shows one page; the
// program's own links ("gw://" and "gm://") do not navigate: "login" (with "user", the user
// name as UTF-8, URL-encoded) records the user name and closes the popup with IDOK, and every
// other own link goes to the command centre as a command. The title bar's close button and Esc
// (also while the page has the keyboard) close the popup.
//
// The address it is opened with is either a page address or an own link whose parameters give
// the page ("url="), the popup's size ("width=", "height=") and its title ("title="; without one
// the page's own title shows).
//
// The page is shown in the browser control (CTzCefBrowser, child kBrowserId below the popup's
// title bar, in modal mode), which offers every navigation to the popup
// (WM_BROWSERBEFORENAVIGATE; an answer of 1 cancels it).
#pragma once

#include <memory>
#include <string>

#include <tzwin/Afx.h>

#include "CPopupWindow.h"

class CTzCefBrowser;

class CCefPopupWnd : public CPopupWindow {
public:
    enum { IDD = 2004, kBrowserId = 1000 };
    // url: the page address, or an own link naming it, as 8-bit (UTF-8) text.
    CCefPopupWnd(UINT nIDTemplate, const std::string& url, CWnd* pParent);

    struct Page {
        std::string url;  // the page address (UTF-8)
        int width = 0;    // the page's size; 0 keeps the template's
        int height = 0;
        std::wstring title;  // the window title; empty keeps none
    };
    // The page that an address or own link ("gw://", "gm://", any case) opens.
    static Page ResolvePage(const std::string& link);
    // Whether the popup may show an address: http and https pages only.
    static bool IsWebAddress(const std::string& url);
    ~CCefPopupWnd() override;

    // The user name the page passed with its "login" link (GBK), empty when none.
    std::string GetUser() const { return m_user; }
    const std::string& GetUrl() const { return m_url; }
    CTzCefBrowser* GetBrowser() const { return m_browser.get(); }

    // Registers template 2004 in tzui's module (done once; the library does it when it loads).
    static void RegisterTemplate();
    // What the popup does with an address the browser offers: true when it was an own link
    // (the navigation is cancelled).
    bool HandleNavigation(const std::wstring& url);

protected:
    BOOL OnInitDialog() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnDestroy() override;
    LRESULT OnBeforeNavigate(WPARAM wParam, LPARAM lParam);
    LRESULT OnTitleChange(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // Where the page shows: the client area inside the frame, below the title bar.
    CRect PageRect();

    std::string m_url;
    Page m_page;
    std::string m_user;
    std::unique_ptr<CTzCefBrowser> m_browser;
};
