// Qt keys and virtual-key codes, and the key state the input path keeps.
#pragma once

#include <tzwin/Messages.h>

namespace tzwin {

// Qt key code and modifier bits (Qt::KeyboardModifiers as an int) to a virtual-key code; 0 when
// the key has no code.
UINT VirtualKeyFromQt(int qtKey, int qtModifiers);
// The other way (for input injection): the Qt key of a virtual-key code, 0 when there is none;
// *keypad tells whether it is the key of the number pad.
int QtKeyFromVirtualKey(UINT vk, bool* keypad);
// The character message a virtual key produces on its own (Backspace 8, Tab 9, Enter 13,
// Esc 27), or 0.
UINT ControlCharForVirtualKey(UINT vk);
// Kept by the input path (and by input injection in tests).
void SetKeyDown(UINT vk, bool down);
void SetModifierState(bool shift, bool control, bool alt);

}  // namespace tzwin
