/*
 * Registers window classes under a name built from their arguments and looks them up by that name
 * when a window needs its style, cursor and background.
 */
#include "WndClass.h"

#include <tzwin/CBrush.h>
#include <tzwin/CWnd.h>

#include <cwchar>
#include <map>

namespace {

std::map<std::wstring, tzwin::RegisteredClass>& Classes() {
    static std::map<std::wstring, tzwin::RegisteredClass> c;
    return c;
}

}  // namespace

namespace tzwin {

const RegisteredClass* FindRegisteredClass(const std::wstring& name) {
    auto it = Classes().find(name);
    return it == Classes().end() ? nullptr : &it->second;
}

}  // namespace tzwin

LPCWSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, void* hbrBackground, HICON) {
    static std::map<std::wstring, std::wstring>* names = new std::map<std::wstring, std::wstring>;
    wchar_t buf[96];
    // Style 3 with no cursor and no brush gives "Tz:3:0:0".
    swprintf(buf, 96, L"Tz:%x:%lx:%d", nClassStyle, (unsigned long)(uintptr_t)hCursor,
             hbrBackground ? 1 : 0);
    LOGBRUSH lb{};
    bool brush = false;
    if (CBrush* b =
            hbrBackground ? CBrush::FromHandle(static_cast<HBRUSH>(hbrBackground)) : nullptr)
        brush = b->GetLogBrush(&lb) != 0 && lb.lbStyle != BS_NULL;
    Classes()[buf] = tzwin::RegisteredClass{nClassStyle, hCursor, brush, lb.lbColor};
    // Map nodes stay in place when others are added, so the returned pointer remains usable after
    // the call.
    auto& n = (*names)[buf];
    n = buf;
    return n.c_str();
}
