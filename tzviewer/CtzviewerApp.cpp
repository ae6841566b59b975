/*
 * Readies the resources, the skin and the browser engine before the dialog that needs them, then
 * runs that dialog modally.
 */
#include "CtzviewerApp.h"

#include "CTzCefBrowser.h"
#include "CtzviewerDlg.h"
#include "TzCfg.h"
#include "ViewerResources.h"

CtzviewerApp::CtzviewerApp() = default;

BOOL CtzviewerApp::InitInstance() {
    CWinApp::InitInstance();
    tzviewer::RegisterResources();
    tzwin::ResourceScope resources(tzviewer::kModule);
    // The skin gives the title bar its images; urlCfg.json the default size.
    TzCfg cfg;
    cfg.LoadLayOutFile("layout.json");
    cfg.LoadOtherFile();
    CTzCefBrowser::GlobInit();
    CtzviewerDlg dlg;
    m_pMainWnd = &dlg;
    dlg.DoModal();
    m_pMainWnd = nullptr;
    // The dialog has already closed, so FALSE ends the program instead of starting the message
    // loop.
    return FALSE;
}

int CtzviewerApp::ExitInstance() {
    return CWinApp::ExitInstance();
}
