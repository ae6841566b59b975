// The about box of tzviewer (template 100): the application icon, "tzviewer，1.0 版" and OK.
#pragma once

#include <tzwin/Afx.h>

class CAboutDlg : public CDialogEx {
public:
    CAboutDlg();
};
