// The application object and the UI thread's message loop.
//
// A program defines one static CWinApp-derived object and lets the layer's entry point run it:
// put TZ_IMPLEMENT_WINMAIN() in one source file. AfxWinMain builds the Qt application, calls
// InitInstance and then, when it returned TRUE and a main window is set, runs the message loop
// until a quit is posted (or the main window is destroyed). ExitInstance runs on every path and
// its result is the process's exit code.
#pragma once

#include <tzwin/CWnd.h>

// The UI thread's object: the application. (Worker threads are the base layer's CWinThread.)
class CWinApp : public CCmdTarget {
    DECLARE_DYNAMIC(CWinApp)
public:
    explicit CWinApp(LPCWSTR lpszAppName = nullptr);
    ~CWinApp() override;

    CWnd* m_pMainWnd = nullptr;
    virtual CWnd* GetMainWnd() { return m_pMainWnd; }

    virtual BOOL InitInstance();
    virtual int ExitInstance();
    // Runs the message loop until a quit; returns ExitInstance's result.
    virtual int Run();
    // Called for every input message after the window chain declined it.
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual BOOL OnIdle(LONG lCount);

    LPCWSTR m_pszAppName = nullptr;
    LPCWSTR m_pszExeName = nullptr;
    HINSTANCE m_hInstance = nullptr;
    LPWSTR m_lpCmdLine = nullptr;
    int m_nCmdShow = SW_SHOWNORMAL;
    // AFX_RESTART_MANAGER_* flags (AppStartup.h): kept, never acted on.
    DWORD m_dwRestartManagerSupportFlags = 0;

    HICON LoadIcon(UINT nIDResource) const;
    HICON LoadIcon(LPCWSTR lpszResourceName) const;
    HCURSOR LoadStandardCursor(LPCWSTR lpszCursorName) const;
    void SetRegistryKey(LPCWSTR) {}
    BOOL Enable3dControls() { return TRUE; }
    void InitCommonControls() {}

    DECLARE_MESSAGE_MAP()
};

CWinApp* AfxGetApp();
// The UI thread's object (the application).
CWinApp* AfxGetThread();
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();

// The layer's entry point: see the note at the top.
int AfxWinMain(int argc, char** argv);
#define TZ_IMPLEMENT_WINMAIN()         \
    int main(int argc, char** argv) {  \
        return AfxWinMain(argc, argv); \
    }

// Starting and stopping common controls and GDI+ need no work here.
inline BOOL AfxInitRichEdit2() {
    return TRUE;
}
