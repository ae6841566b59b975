// The terminal's about box (template 100): the icon, "tzterm，alpha 0.1.0.1 版" and OK.
#pragma once

#include <tzwin/Afx.h>

class CAboutDlg : public CDialogEx {
public:
    CAboutDlg();
};
