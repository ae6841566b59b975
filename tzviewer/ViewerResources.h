// The resources of tzviewer, registered in code under the module "tzviewer": the about box (100),
// the viewer dialog (102), the about item's text (101) and the application icon (128).
#pragma once

#include <tzwin/Afx.h>

#define IDD_ABOUTBOX 100
#define IDS_ABOUTBOX 101
#define IDD_TZVIEWER_DIALOG 102
#define IDR_MAINFRAME 128
#define IDM_ABOUTBOX 0x0010

namespace tzviewer {
inline constexpr char kModule[] = "tzviewer";
// Registers the templates and strings once; any later call does nothing.
void RegisterResources();
}  // namespace tzviewer
