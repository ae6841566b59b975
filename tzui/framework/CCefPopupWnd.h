// CCefPopupWnd: the modal browser popup (template 2004 of tzui). It shows one page; the
// program's own links ("gw://" and "gm://") do not navigate: "login" (with "user", the user
// name as UTF-8, URL-encoded) records the user name and closes the popup with IDOK, and every
// other own link goes to the command centre as a command. Esc closes the popup.
#pragma once

#include <memory>
#include <string>

#include <tzwin/Afx.h>

class ITzBrowserHost;

class CCefPopupWnd : public CDialog {
public:
    enum { IDD = 2004 };
    // url: the page address as 8-bit (UTF-8) text.
    CCefPopupWnd(UINT nIDTemplate, const std::string& url, CWnd* pParent);
    ~CCefPopupWnd() override;

    // The user name the page passed with its "login" link (GBK), empty when none.
    std::string GetUser() const { return m_user; }
    const std::string& GetUrl() const { return m_url; }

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
    DECLARE_MESSAGE_MAP()

private:
    std::string m_url;
    std::string m_user;
    std::unique_ptr<ITzBrowserHost> m_browser;
};
