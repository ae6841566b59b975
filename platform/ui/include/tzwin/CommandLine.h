// The process's command line as one text, the way the window system reports it: the program path
// in quotes, then the arguments separated by spaces (an argument with a space or tab, or an empty
// one, in quotes). Read from the process itself, so it is there before and without AfxWinMain.
#pragma once

#include <tzbase/Windows.h>

#include <string>

// The whole line; the text lives as long as the process.
LPWSTR GetCommandLineW();
#define GetCommandLine GetCommandLineW

namespace tzwin {
// The arguments alone (what CWinApp::m_lpCmdLine holds): the line after the program path.
std::wstring CommandLineArguments();
}  // namespace tzwin
