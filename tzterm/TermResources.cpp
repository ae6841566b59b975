/*
 * Builds the dialog templates and the menu string in memory and registers them under one module
 * name, so windows can later be created by id. The main dialog and about box are described in full
 * here; the other four windows get empty templates and fill themselves in code.
 */
#include "TermResources.h"

namespace tzterm {

namespace {

tzwin::DialogTemplate Blank(int cx, int cy, DWORD style, int pointSize) {
    tzwin::DialogTemplate t;
    t.cx = cx;
    t.cy = cy;
    // DS_SETFONT tells the dialog manager that the template carries a font, without which the
    // point size would not count.
    t.style = style | DS_SETFONT;
    t.pointSize = pointSize;
    return t;
}

}  // namespace

void RegisterResources() {
    // A function-local static runs its initialiser once, even with concurrent first calls; later
    // calls only pass over it.
    static const bool registered = [] {
        tzwin::DialogTemplate main = Blank(600, 350,
                                           WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN | WS_THICKFRAME |
                                               WS_MINIMIZEBOX | WS_MAXIMIZEBOX,
                                           9);
        // A layered window stays invisible until its layer attributes or content are set;
        // WS_EX_APPWINDOW gives this captionless popup a taskbar button.
        main.exStyle = WS_EX_LAYERED | WS_EX_APPWINDOW;
        tzwin::RegisterDialogTemplate(kModule, IDD_TZTERM_DIALOG, main);

        tzwin::DialogTemplate about =
            Blank(170, 62, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 9);
        about.caption = L"关于 TZTerm";
        about.controls = {
            {L"STATIC", L"", 1000, 14, 14, 21, 20, WS_CHILD | WS_VISIBLE | SS_ICON},
            {L"STATIC", L"tzterm，alpha 0.1.0.1 版", 1001, 42, 14, 114, 8, WS_CHILD | WS_VISIBLE},
            {L"STATIC", L"", 1002, 42, 26, 114, 8, WS_CHILD | WS_VISIBLE},
            {L"BUTTON", L"确定", IDOK, 113, 41, 50, 14,
             WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON}};
        tzwin::RegisterDialogTemplate(kModule, IDD_ABOUTBOX, about);

        // These calls bypass Blank, so each style names DS_SETFONT itself.
        tzwin::RegisterEmptyDialogTemplate(
            kModule, IDD_TRADESYS_WND, 850, 318,
            WS_POPUP | WS_VISIBLE | WS_BORDER | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | DS_SETFONT);
        tzwin::RegisterEmptyDialogTemplate(kModule, IDD_WIZARD_WND, 137, 173,
                                           WS_POPUP | WS_SYSMENU | DS_SETFONT);
        tzwin::RegisterEmptyDialogTemplate(kModule, IDD_USERLOGIN_WND, 228, 224,
                                           WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX | DS_SETFONT, 9);
        tzwin::RegisterEmptyDialogTemplate(kModule, IDD_CROSSINFO_DLG, 319, 199,
                                           WS_POPUP | WS_BORDER | WS_SYSMENU | DS_SETFONT, 9);

        tzwin::RegisterString(kModule, IDS_ABOUTBOX, L"关于 TZTerm(&A)...");
        return true;
    }();
    (void)registered;
}

}  // namespace tzterm
