// The browser over the platform's web view (CNativeView of the kind tzwebview::kWebViewKind).
// The library readies the engine when it is loaded, before the application object exists: the
// program's own schemes "gw" and "gm" become schemes of the engine. The platform ends the pages
// as the program ends.
//
// Threads: the UI thread.
#pragma once

#include "CBrowserBackend.h"

#include <tzwin/Afx.h>

#include <string>

class CWebEngineBackend : public CBrowserBackend {
public:
    CWebEngineBackend();
    ~CWebEngineBackend() override;

    // False when the engine could not be readied before the application object existed.
    static bool EngineReady();
    // The skin's colours the view takes (its "skin" operation): background, then the scroll bars'
    // track, thumb and thumb under the pointer.
    static std::wstring SkinColours();
    // The text every page's user agent carries after the engine's own.
    static const wchar_t* UserAgentSuffix() { return L" velmarin"; }

    bool Create(CWnd* control, const RECT& rect, const std::wstring& startUrl,
                CWebClient* client) override;
    void Load(const std::wstring& url) override;
    void Reload() override;
    void Stop() override;
    void GoBack() override;
    bool CanGoBack() override;
    void Fit(const RECT& rect) override;
    void Repaint() override;
    void Close() override;
    void SetCookie(const BrowserCookie& cookie) override;
    void DeleteCookie(const std::wstring& site, const std::wstring& name) override;
    void SetEnglishInput() override;
    bool OnNotify(const NMHDR* header, LRESULT* result) override;

    // The control id of the view inside the control.
    static constexpr UINT kViewId = 100;

private:
    CNativeView m_view;
    CWebClient* m_client = nullptr;
};
