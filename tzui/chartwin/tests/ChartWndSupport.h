// The chart windows' tests' fixture, host windows and keys.
#pragma once

#include <memory>

#include <tztesting/UiTestApp.h>
#include <tzwin/Afx.h>

#include "ChartFixture.h"

namespace charttest {

// A chart window's test: the application, then the chart environment (the skin, the fonts and the
// current instrument). Close destroys a window the test made, if it still lives, and drops it.
class ChartWndTest : public tztesting::UiTest {
protected:
    void SetUp() override {
        tztesting::UiTest::SetUp();
        EnsureChartEnvironment();
    }
    template <class Wnd>
    static void Close(std::unique_ptr<Wnd>& wnd) {
        if (wnd && wnd->GetSafeHwnd()) wnd->DestroyWindow();
        wnd.reset();
    }
};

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
