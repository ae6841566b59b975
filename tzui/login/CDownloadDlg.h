// The update download dialog: a modeless borderless progress window over CUpdateDownload. It
// shows the transfer's progress, offers "立即更新" only once a package verified, and on that
// button hands the package to the updater and ends the program. A failed download is told by a
// message box on the UI thread, after which the dialog hides.
//
// Threads: the window lives on the UI thread; the download's callbacks run on its worker and only
// post to the window. Ownership: ShowUpdateDownloadDlg makes the one dialog and keeps it;
// closing hides it and the next call shows it again with a new download.
#pragma once

#include "CUpdateDownload.h"

#include <CTZButton.h>

#include <tzwin/CDialog.h>

#include <functional>
#include <memory>

class CDownloadDlg : public CDialog {
    DECLARE_DYNAMIC(CDownloadDlg)
public:
    enum { IDD = 2016 };
    enum : UINT { kClose = 1001, kInstall = 1002 };

    CDownloadDlg();
    ~CDownloadDlg() override;

    // The one dialog (made on first use).
    static CDownloadDlg& Instance();

    CUpdateDownload& Download() { return m_download; }
    // What ends the program after the hand-over (default: quit the application); called only
    // when the updater started.
    void SetQuit(std::function<void()> quit) { m_quit = std::move(quit); }

    void StartDownload();
    int GetProgress() const { return m_progress; }
    bool IsDone() const { return m_done; }
    CTZButton* GetButton(UINT id);
    const CString& GetLine(int n) const { return m_lines[n]; }  // 0 title, 1..4 the lines

    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnDestroy() override;

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnCancel() override;
    void OnOK() override;
    LRESULT OnButtonUp(WPARAM wParam, LPARAM lParam);
    LRESULT OnProgress(WPARAM wParam, LPARAM lParam);
    LRESULT OnFinished(WPARAM wParam, LPARAM lParam);
    void SetDownloadingTexts();
    DECLARE_MESSAGE_MAP()

private:
    CUpdateDownload m_download;
    std::function<void()> m_quit;
    std::unique_ptr<CTZButton> m_close, m_install;
    // The skin's pictures (img0/updater/), held from creation to destruction.
    Gdiplus::Image* m_logo = nullptr;
    Gdiplus::Image* m_back = nullptr;
    Gdiplus::Image* m_closeNormal = nullptr;
    Gdiplus::Image* m_closeHover = nullptr;
    CString m_lines[5];
    int m_progress = 0;  // percent, 0..100
    bool m_done = false;
};

// Makes or shows the download dialog and starts a download (UI thread).
void ShowUpdateDownloadDlg();
