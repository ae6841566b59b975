// The one place where tzcrashrep asks the user: the skinned message box of the custom controls,
// in the terminal's skin (the program loads the terminal's configuration first).
#pragma once

#include <tzbase/CString.h>

// The box's answer (IDOK = 1 is consent).
int ShowReportPrompt(const CString& text, const CString& caption, UINT type);
