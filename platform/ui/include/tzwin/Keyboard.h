// Keyboard state, Qt key to virtual-key translation, and accelerator tables.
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

namespace tzwin {
// Qt key code and modifier bits (Qt::KeyboardModifiers as an int) to a virtual-key code; 0 when
// the key has no code.
UINT VirtualKeyFromQt(int qtKey, int qtModifiers);
// The character message a virtual key produces on its own (Backspace 8, Tab 9, Enter 13,
// Esc 27), or 0.
UINT ControlCharForVirtualKey(UINT vk);
// Kept by the input path (and by input injection in tests).
void SetKeyDown(UINT vk, bool down);
void SetModifierState(bool shift, bool control, bool alt);
}  // namespace tzwin
