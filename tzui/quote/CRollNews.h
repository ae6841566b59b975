// The rolling news strip of the status bar: a browser over the configured news ticker page
// ("footRoll" of urlCfg.json). The program's own links ("gw://", "gm://") that the page opens are
// never followed here: they go to the owner (the browser popup manager) as WM_CEF_POPUP_OPEN
// with an owned copy of the link, and every other address loads in the strip.
//
// The browser offers own links only from the main frame of a page whose origin is one of the
// configured page addresses; links of other pages are cancelled before they reach this window.
//
// Threads: the UI thread.
#pragma once

#include <string>

#include <tzwin/Afx.h>

class CTzCefBrowser;

class CRollNews : public CWnd {
public:
    enum { kBrowserId = 12388 };

    explicit CRollNews(CWnd* owner);
    ~CRollNews() override;

    CTzCefBrowser* GetBrowser() const { return m_pBrowser; }
    // The own link handed to the owner last (UTF-8).
    const std::string& GetLastLink() const { return m_strLastLink; }

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnPaint() override;
    void OnDestroy() override;
    LRESULT OnBrowserBeforeNavigate(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    CTzCefBrowser* m_pBrowser = nullptr;
    CWnd* m_pOwner;
    std::string m_strLastLink;
};
