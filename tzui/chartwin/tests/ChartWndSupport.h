// The chart windows' tests' host windows and keys.
#pragma once

#include <tzwin/Afx.h>

namespace charttest {

// A visible top-level window of the size given, at the screen's origin, for a chart to live in.
inline BOOL CreateHost(CWnd* host, int width, int height) {
    return host->CreateEx(0, nullptr, L"host", WS_POPUP | WS_VISIBLE, CRect(0, 0, width, height),
                          nullptr, 0);
}

// A key press offered to the window's pre-translation, as the message loop offers it; true
// when the window took it.
inline BOOL PreTranslateKey(CWnd* wnd, UINT vk) {
    MSG m{};
    m.hwnd = wnd->GetSafeHwnd();
    m.message = WM_KEYDOWN;
    m.wParam = vk;
    return wnd->PreTranslateMessage(&m);
}

}  // namespace charttest
