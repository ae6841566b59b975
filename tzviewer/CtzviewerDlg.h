// The viewer's window: a borderless dialog with the drawn title bar over the browser control. The
// page address and the window's size come from the program's own link on the command line
// (CUrlHandle::GetParam); the window keeps that size centred, 20 pixels above the screen's middle,
// whenever it is not maximised. Own links in the page are kept from loading.
//
// Threads: the UI thread.
#pragma once

#include "CBrowserTitleWnd.h"
#include "CTzCefBrowser.h"
#include "CUrlHandle.h"

#include <tzwin/Afx.h>

#include <memory>
#include <string>

#define IDC_VIEWER_TITLE 12387
#define IDC_VIEWER_BROWSER 12388
#define WM_VIEWER_FITBROWSER 32868  // the browser over the whole client area

class CtzviewerDlg : public CDialogEx {
public:
    // commandLine: the process's own (GetCommandLineW) when null.
    explicit CtzviewerDlg(CWnd* pParent = nullptr, LPCWSTR commandLine = nullptr);
    ~CtzviewerDlg() override;

    const URL_HANDLE_RESULT& Link() const { return *m_link; }
    CBrowserTitleWnd* TitleBar() const { return m_title.get(); }
    CTzCefBrowser* Browser() const { return m_browser.get(); }

    enum { kTitleHeight = 40 };

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    BOOL OnInitDialog() override;
    void OnSysCommand(UINT nID, LPARAM lParam) override;
    void OnPaint() override;
    HCURSOR OnQueryDragIcon() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnDestroy() override;
    LRESULT OnFitBrowser(WPARAM wParam, LPARAM lParam);
    LRESULT OnWebCommand(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    HICON m_hIcon;
    std::wstring m_commandLine;
    std::unique_ptr<URL_HANDLE_RESULT> m_link;
    std::unique_ptr<CBrowserTitleWnd> m_title;
    std::unique_ptr<CTzCefBrowser> m_browser;
};
