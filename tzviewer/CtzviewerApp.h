// The viewer program: readies the browser engine and runs the viewer's dialog; the program ends
// with it.
#pragma once

#include <tzwin/Afx.h>

class CtzviewerApp : public CWinApp {
public:
    CtzviewerApp();
    BOOL InitInstance() override;
    int ExitInstance() override;
};
