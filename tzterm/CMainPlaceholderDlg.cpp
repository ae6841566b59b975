/*
 * Builds a dialog from a template made in memory instead of a resource script. The constructor
 * registers the template, OnInitDialog gives the window its real size, and WindowProc passes a
 * resume from sleep to the data centre.
 */
#include "CMainPlaceholderDlg.h"

#include "CDataCenter.h"

namespace {
void RegisterTemplate() {
    // The static initialiser runs once per process, so further dialogs reuse the registered
    // template.
    static const bool registered = [] {
        tzwin::DialogTemplate tmpl;
        tmpl.cx = 400;
        tmpl.cy = 240;
        tmpl.style = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX |
                     WS_MAXIMIZEBOX | DS_SETFONT;
        tmpl.exStyle = WS_EX_APPWINDOW;
        tmpl.pointSize = 9;
        tmpl.caption = L"Varesto";
        tzwin::RegisterDialogTemplate("tzterm", CMainPlaceholderDlg::IDD, tmpl);
        return true;
    }();
    (void)registered;
}
}  // namespace

CMainPlaceholderDlg::CMainPlaceholderDlg(CWnd* pParent) : CDialogEx(IDD, pParent) {
    // The template is looked up in the module "tzterm" (the caller's resource scope) when the
    // dialog is created.
    RegisterTemplate();
}

BOOL CMainPlaceholderDlg::OnInitDialog() {
    CDialogEx::OnInitDialog();
    SetWindowText(L"Varesto");
    // Replaces the template's 400 by 240 dialog units with pixels; centring follows because it
    // depends on the final size.
    SetWindowPos(static_cast<const CWnd*>(nullptr), 0, 0, kWidth, kHeight,
                 SWP_NOMOVE | SWP_NOZORDER);
    CenterWindow();
    return TRUE;
}

LRESULT CMainPlaceholderDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_POWERBROADCAST && wParam == PBT_APMRESUMEAUTOMATIC) {
        CDataCenter::getInstance()->resetNet();
        return TRUE;
    }
    return CDialogEx::WindowProc(message, wParam, lParam);
}
