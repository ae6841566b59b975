/*
 * Starts, runs and ends the application. The CWinApp constructor records the object in g_app, so
 * one must exist before AfxWinMain drives it through InitInstance and then Run or ExitInstance.
 * AfxWinMain makes a QApplication only when there is none, and tears down windows and hooks only
 * in that case.
 */
#include <tzwin/CWinApp.h>

#include "ModalLoop.h"

#include <tzwin/ApplicationEnd.h>
#include <tzwin/CommandLine.h>
#include <tzwin/PreApplication.h>
#include <tzwin/UiThread.h>

#include <QApplication>

namespace tzwin {
void DestroyAllWindows();
}

namespace {
CWinApp* g_app = nullptr;
}  // namespace

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
END_MESSAGE_MAP()

BOOL CWinApp::InitInstance() {
    // FALSE makes AfxWinMain skip the message loop, so a program that wants to run must override
    // this.
    return FALSE;
}
int CWinApp::ExitInstance() {
    return tzwin::ModalLoop::QuitCode();
}
BOOL CWinApp::PreTranslateMessage(MSG*) {
    return FALSE;
}
BOOL CWinApp::OnIdle(LONG) {
    return FALSE;
}

int CWinApp::Run() {
    // Without a main window the loop has nothing to wait for and ends at once.
    if (m_pMainWnd && IsWindow(m_pMainWnd->m_hWnd)) {
        tzwin::ModalLoop loop;
        loop.Run();
    }
    return ExitInstance();
}

CWinApp::CWinApp(LPCWSTR lpszAppName) : m_pszAppName(lpszAppName) {
    g_app = this;
}
CWinApp::~CWinApp() {
    // The test keeps a newer application object registered when an older one dies.
    if (g_app == this) g_app = nullptr;
}

HICON CWinApp::LoadIcon(UINT nIDResource) const {
    return ::LoadIcon(nullptr, MAKEINTRESOURCE(nIDResource));
}
HICON CWinApp::LoadIcon(LPCWSTR name) const {
    return ::LoadIcon(nullptr, name);
}
HCURSOR CWinApp::LoadStandardCursor(LPCWSTR name) const {
    return ::LoadCursor(nullptr, name);
}

CWinApp* AfxGetApp() {
    return g_app;
}
CWinApp* AfxGetThread() {
    return g_app;
}
HINSTANCE AfxGetInstanceHandle() {
    return reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(0x400000));
}
HINSTANCE AfxGetResourceHandle() {
    return AfxGetInstanceHandle();
}

int AfxWinMain(int argc, char** argv) {
    // QApplication keeps a reference to argc, so the variable must outlive this call.
    static int s_argc = argc;
    QApplication* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    std::unique_ptr<QApplication> owned;
    if (!app) {
        tzwin::RunPreApplicationHooks();
        owned = std::make_unique<QApplication>(s_argc, argv);
        app = owned.get();
    }
    // The end of the main window ends the loop, through PostQuitMessage in CWnd::OnNcDestroy, not
    // the closing of whichever window is last.
    QApplication::setQuitOnLastWindowClosed(false);
    tzwin::AttachUiThread();
    CWinApp* theApp = AfxGetApp();
    if (!theApp) return 1;
    // Static because m_lpCmdLine points into this string.
    static std::wstring s_arguments = tzwin::CommandLineArguments();
    theApp->m_lpCmdLine = s_arguments.data();
    int code;
    if (!theApp->InitInstance())
        code = theApp->ExitInstance();
    else
        code = theApp->Run();
    if (owned) {
        tzwin::ShutDownMessageQueue();    // pending cross-thread sends get 0
        tzwin::DestroyAllWindows();       // the windows die before the Qt application
        tzwin::RunApplicationEndHooks();  // and what must go before it after them
    }
    return code;
}
