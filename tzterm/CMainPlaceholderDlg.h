// Stands in for the main dialog until it is on main: a 1200 x 720 dialog titled "Varesto". It
// answers the power message of a resume from sleep as the main dialog does, by reconnecting the
// market-data centre. Construct it inside tzwin::ResourceScope("tzterm").
//
// Threads: the UI thread.
#pragma once

#include <tzwin/Afx.h>

class CMainPlaceholderDlg : public CDialogEx {
public:
    enum { IDD = 30001, kWidth = 1200, kHeight = 720 };
    explicit CMainPlaceholderDlg(CWnd* pParent = nullptr);

protected:
    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
