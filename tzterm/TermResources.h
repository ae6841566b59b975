// The resources of tzterm, registered in code under the module "tzterm": the main dialog (102),
// the about box (100) with its menu text (101), the icon (128) and the blank templates of the
// windows the main dialog creates by id (the trading window 2000, the keyboard wizard 2002, the
// user login window 2006, the cross-hair dialog 2007).
#pragma once

#include <tzwin/Afx.h>

#define IDD_ABOUTBOX 100
#define IDS_ABOUTBOX 101
#define IDD_TZTERM_DIALOG 102
#define IDR_MAINFRAME 128
#define IDM_ABOUTBOX 0x0010
#define IDD_TRADESYS_WND 2000
#define IDD_WIZARD_WND 2002
#define IDD_USERLOGIN_WND 2006
#define IDD_CROSSINFO_DLG 2007

namespace tzterm {
inline constexpr char kModule[] = "tzterm";
// Registers the templates and strings once; any later call does nothing.
void RegisterResources();
}  // namespace tzterm
