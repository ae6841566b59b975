// Keyboard state and accelerator tables.
#pragma once

#include <tzwin/Messages.h>

// Bit 15 set while the key is down; bit 0 toggles (Caps Lock and friends).
short GetKeyState(int nVirtKey);
short GetAsyncKeyState(int vKey);

HACCEL CreateAcceleratorTable(LPACCEL paccel, int cAccel);
BOOL DestroyAcceleratorTable(HACCEL hAccel);
// On a matching WM_KEYDOWN/WM_SYSKEYDOWN (or WM_CHAR for character entries) sends WM_COMMAND
// with HIWORD(wParam) = 1 and LOWORD(wParam) = the command to hWnd; returns non-zero then.
int TranslateAccelerator(HWND hWnd, HACCEL hAccTable, LPMSG lpMsg);
