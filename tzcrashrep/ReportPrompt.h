// The one place where tzcrashrep asks the user. For now the platform's message box; the skinned
// message box of the custom controls takes its place when it exists.
#pragma once

#include <tzbase/CString.h>

// The box's answer (IDOK = 1 is consent).
int ShowReportPrompt(const CString& text, const CString& caption, UINT type);
