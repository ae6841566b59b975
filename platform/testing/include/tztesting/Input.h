// Input injection: mouse and keyboard events delivered to the windows' widgets as the window
// system would, so they take the same path as real input (messages, pre-translation, defaults).
#pragma once

#include <tzwin/CWnd.h>

#include <QString>

namespace tztesting {

// Client coordinates of wnd. Moves the pointer there first (enter/leave as needed).
void MouseMove(CWnd* wnd, CPoint client);
void MouseDown(CWnd* wnd, CPoint client, Qt::MouseButton button = Qt::LeftButton);
void MouseUp(CWnd* wnd, CPoint client, Qt::MouseButton button = Qt::LeftButton);
void Click(CWnd* wnd, CPoint client, Qt::MouseButton button = Qt::LeftButton);
// Press, release, double click, release: the sequence of a real double click.
void DoubleClick(CWnd* wnd, CPoint client);
void Wheel(CWnd* wnd, CPoint client, int delta);
// The pointer leaves the window it is over.
void MouseLeave();

// Keys go to the window that has the focus.
void KeyDown(int qtKey, Qt::KeyboardModifiers mods = Qt::NoModifier,
             const QString& text = QString());
void KeyUp(int qtKey, Qt::KeyboardModifiers mods = Qt::NoModifier);
void PressKey(int qtKey, Qt::KeyboardModifiers mods = Qt::NoModifier,
              const QString& text = QString());
// Types each character (letters, digits, signs, and any other text such as Chinese).
void TypeText(const CString& text);

}  // namespace tztesting
