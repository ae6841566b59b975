// The start-up calls of a desktop program that have nothing to do on Linux: common controls,
// control containers, the shell manager, the visual manager and the restart manager. They exist
// so that InitInstance reads as it does on Windows; none of them changes how windows look or
// behave here.
#pragma once

#include <tzbase/Windows.h>

#include <tzwin/CMFCVisualManager.h>
#include <tzwin/CMFCVisualManagerWindows.h>
#include <tzwin/CShellManager.h>

struct INITCOMMONCONTROLSEX {
    DWORD dwSize;
    DWORD dwICC;
};
typedef INITCOMMONCONTROLSEX* LPINITCOMMONCONTROLSEX;

#define ICC_LISTVIEW_CLASSES 0x00000001
#define ICC_TREEVIEW_CLASSES 0x00000002
#define ICC_BAR_CLASSES 0x00000004
#define ICC_TAB_CLASSES 0x00000008
#define ICC_UPDOWN_CLASS 0x00000010
#define ICC_PROGRESS_CLASS 0x00000020
#define ICC_HOTKEY_CLASS 0x00000040
#define ICC_ANIMATE_CLASS 0x00000080
#define ICC_WIN95_CLASSES 0x000000FF
#define ICC_DATE_CLASSES 0x00000100
#define ICC_USEREX_CLASSES 0x00000200
#define ICC_COOL_CLASSES 0x00000400
#define ICC_INTERNET_CLASSES 0x00000800
#define ICC_PAGESCROLLER_CLASS 0x00001000
#define ICC_NATIVEFNTCTL_CLASS 0x00002000
#define ICC_STANDARD_CLASSES 0x00004000
#define ICC_LINK_CLASS 0x00008000

// TRUE for a structure whose dwSize is its size (8), FALSE otherwise, as on Windows; nothing
// else happens (every control is always available).
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* picce);

// Control containers (ActiveX hosting) do not exist here; the call does nothing.
void AfxEnableControlContainer(void* pOccManager = nullptr);

// CWinApp::m_dwRestartManagerSupportFlags: recorded, never acted on (no restart manager).
#define AFX_RESTART_MANAGER_SUPPORT_RESTART 0x01
#define AFX_RESTART_MANAGER_SUPPORT_RECOVERY 0x02
#define AFX_RESTART_MANAGER_AUTOSAVE_AT_RESTART 0x04
#define AFX_RESTART_MANAGER_AUTOSAVE_AT_INTERVAL 0x08
#define AFX_RESTART_MANAGER_REOPEN_PREVIOUS_FILES 0x10
#define AFX_RESTART_MANAGER_RESTORE_AUTOSAVED_FILES 0x20
#define AFX_RESTART_MANAGER_SUPPORT_NO_AUTOSAVE \
    (AFX_RESTART_MANAGER_SUPPORT_RESTART | AFX_RESTART_MANAGER_SUPPORT_RECOVERY)
#define AFX_RESTART_MANAGER_SUPPORT_ALL_ASPECTS                                             \
    (AFX_RESTART_MANAGER_SUPPORT_NO_AUTOSAVE | AFX_RESTART_MANAGER_AUTOSAVE_AT_RESTART |    \
     AFX_RESTART_MANAGER_AUTOSAVE_AT_INTERVAL | AFX_RESTART_MANAGER_REOPEN_PREVIOUS_FILES | \
     AFX_RESTART_MANAGER_RESTORE_AUTOSAVED_FILES)
