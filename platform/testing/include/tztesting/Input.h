// Input injection: mouse and keyboard events delivered to the windows' widgets as the window
// system would, so they take the same path as real input (messages, pre-translation, defaults).
#pragma once

#include <tzwin/CWnd.h>

namespace tztesting {

enum class MouseButton { Left, Right, Middle };

// Modifier keys held with a key (bit flags).
enum KeyModifiers : unsigned { kNoModifier = 0, kShift = 1, kControl = 2, kAlt = 4 };

// Client coordinates of wnd. Moves the pointer there first (enter/leave as needed).
void MouseMove(CWnd* wnd, CPoint client);
void MouseDown(CWnd* wnd, CPoint client, MouseButton button = MouseButton::Left);
void MouseUp(CWnd* wnd, CPoint client, MouseButton button = MouseButton::Left);
void Click(CWnd* wnd, CPoint client, MouseButton button = MouseButton::Left);
// Press, release, double click, release: the sequence of a real double click.
void DoubleClick(CWnd* wnd, CPoint client);
void Wheel(CWnd* wnd, CPoint client, int delta);
// The pointer leaves the window it is over.
void MouseLeave();

// Keys (virtual-key codes: VK_RETURN, 'A', '7'...) go to the window that has the focus. text is
// what the key types (none: no character).
void KeyDown(UINT vk, unsigned modifiers = kNoModifier, const CString& text = CString());
void KeyUp(UINT vk, unsigned modifiers = kNoModifier);
// Down and up. Without text, Enter, Esc, Tab, Backspace and Ctrl+letter type their control
// character; other keys type nothing.
void PressKey(UINT vk, unsigned modifiers = kNoModifier, const CString& text = CString());
// Types each character (letters, digits, signs, and any other text such as Chinese).
void TypeText(const CString& text);

}  // namespace tztesting
