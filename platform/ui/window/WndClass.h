// Window classes registered with AfxRegisterWndClass: the class style, cursor and background
// brush a window created under the class name starts with.
#pragma once

#include <tzbase/Windows.h>
#include <tzwin/Messages.h>

#include <string>

namespace tzwin {

struct RegisteredClass {
    UINT style;
    HCURSOR cursor;
    bool brush;  // false: the window does not erase its background
    COLORREF brushColour;
};

// Null when no class of that name was registered. UI thread.
const RegisteredClass* FindRegisteredClass(const std::wstring& name);

}  // namespace tzwin
