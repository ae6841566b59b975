/*
 * Builds the viewer's two dialog templates in code and files them with tzwin under kModule, each
 * by its resource id, followed by the about item's text. RegisterResources has to run before the
 * viewer dialog is made, as the tests do in SetUp.
 */
#include "ViewerResources.h"

namespace tzviewer {

void RegisterResources() {
    // The initialiser of a function-local static runs once, even with concurrent first callers, so
    // nothing is registered twice. The bool exists only to carry that initialiser.
    static const bool registered = [] {
        tzwin::DialogTemplate viewer;
        viewer.cx = 465;
        viewer.cy = 314;
        viewer.style = WS_POPUP | WS_VISIBLE | WS_BORDER | DS_SETFONT | DS_FIXEDSYS;
        viewer.exStyle = WS_EX_APPWINDOW;
        viewer.pointSize = 9;
        // Neither button has WS_VISIBLE, so the viewer opens without them; the about box's button
        // below does have it.
        viewer.controls = {{L"BUTTON", L"确定", IDOK, 0, 0, 50, 14, WS_CHILD | BS_DEFPUSHBUTTON},
                           {L"BUTTON", L"取消", IDCANCEL, 0, 0, 50, 14, WS_CHILD}};
        tzwin::RegisterDialogTemplate(kModule, IDD_TZVIEWER_DIALOG, viewer);

        tzwin::DialogTemplate about;
        about.cx = 170;
        about.cy = 62;
        about.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
        about.caption = L"关于 tzviewer";
        about.controls = {
            {L"STATIC", L"", 1000, 14, 14, 21, 20, WS_CHILD | WS_VISIBLE | SS_ICON},
            {L"STATIC", L"tzviewer，1.0 版", 1001, 42, 14, 114, 8, WS_CHILD | WS_VISIBLE},
            {L"BUTTON", L"确定", IDOK, 113, 41, 50, 14,
             WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON}};
        tzwin::RegisterDialogTemplate(kModule, IDD_ABOUTBOX, about);

        tzwin::RegisterString(kModule, IDS_ABOUTBOX, L"关于 tzviewer(&A)...");
        return true;
    }();
    (void)registered;
}

}  // namespace tzviewer
