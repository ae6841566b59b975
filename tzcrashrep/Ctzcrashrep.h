// The crash report program: loads the terminal's configuration, asks the user with the prompt of
// "cfg/bugreport.json" and, on consent, uploads every dump of the dump folder. It has no window
// of its own; InitInstance does everything and returns FALSE.
#pragma once

#include <string>

#include <tzwin/Afx.h>

class Ctzcrashrep : public CWinApp {
public:
    Ctzcrashrep();

    BOOL InitInstance() override;
    int ExitInstance() override;

    // Where bugreport.json and the dumps are looked for; empty: the program's folder and the
    // private dump folder. Tests point them elsewhere.
    std::wstring m_programFolder;
    std::wstring m_dumpFolder;

private:
    ULONG_PTR m_gdiplusToken = 0;
};
