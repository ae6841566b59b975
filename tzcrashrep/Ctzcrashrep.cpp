/*
 * Runs the whole program inside InitInstance: configuration and skin are loaded first, then the
 * window libraries start, then the user is asked and the dumps are sent. ExitInstance ends what
 * InitInstance started, so the two belong together as a pair.
 */
#include "Ctzcrashrep.h"

#include <vector>

#include "CrashReport.h"
#include "ReportPrompt.h"
#include "TzButtonStyle.h"
#include "TzCfg.h"
#include "TzGlobal.h"

Ctzcrashrep::Ctzcrashrep() : CWinApp(L"tzcrashrep") {}

BOOL Ctzcrashrep::InitInstance() {
    // The terminal's configuration, as the terminal loads it, so that the message box has its
    // skin.
    TzCfg cfg;
    cfg.LoadConfigFile("config.json");
    cfg.LoadLayOutFile("layout.json");
    cfg.LoadOtherFile();
    TzButtonStyle buttons;
    buttons.LoadButtonColorFile("buttoncolor.json");
    TzGlobal::GetInstance()->LoadGlobalFile();

    INITCOMMONCONTROLSEX controls;
    controls.dwSize = sizeof(controls);
    controls.dwICC = ICC_WIN95_CLASSES;
    InitCommonControlsEx(&controls);
    CWinApp::InitInstance();
    Gdiplus::GdiplusStartupInput gdiplusInput;
    Gdiplus::GdiplusStartup(&m_gdiplusToken, &gdiplusInput, nullptr);

    AfxEnableControlContainer();
    CShellManager* shellManager = new CShellManager;
    CMFCVisualManager::SetDefaultManager(RUNTIME_CLASS(CMFCVisualManagerWindows));
    SetRegistryKey(L"应用程序向导生成的本地应用程序");

    std::vector<CStringA> items;
    ReadBugReportConfig(items, m_programFolder);
    CString prompt = BuildReportPrompt(items);
    // Only the answer 1 starts the upload; cancelling, closing or any other value leaves the dumps
    // untouched.
    if (ShowReportPrompt(prompt, L"错误报告", 0) == 1)
        UploadAllDumps(m_programFolder, m_dumpFolder);

    delete shellManager;
    // FALSE tells MFC not to enter the message loop, so the program ends here.
    return FALSE;
}

int Ctzcrashrep::ExitInstance() {
    Gdiplus::GdiplusShutdown(m_gdiplusToken);
    return CWinApp::ExitInstance();
}
