// Keys typed quickly on a real X server while the first of them moves the focus to a new popup
// window (the type-to-search popup's road): the window system queues keys for the focus window
// of the moment they are read, so the second key reaches the popup's edit even while the display
// still gives the keyboard to the window before.
#include <tzwin/Afx.h>

#include <tztesting/MessagePump.h>
#include <tztesting/XSessionTest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr COLORREF kBack = RGB(60, 60, 160);

class Popup : public CWnd {
public:
    CEdit edit;

protected:
    BOOL OnEraseBkgnd(CDC* dc) override {
        CRect rc;
        GetClientRect(&rc);
        dc->FillSolidRect(&rc, RGB(200, 200, 0));
        return TRUE;
    }
};

// Takes the first character and opens the popup with it, as the main window hands a typed
// letter to the search popup.
class Typing : public CWnd {
public:
    Popup* popup = nullptr;
    std::vector<UINT> chars;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_CHAR) {
            chars.push_back(static_cast<UINT>(wParam));
            if (!popup->IsWindowVisible()) {
                popup->ShowWindow(SW_SHOW);
                popup->edit.SetFocus();
                popup->edit.SendMessage(WM_CHAR, wParam, lParam);
            }
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    BOOL OnEraseBkgnd(CDC* dc) override {
        CRect rc;
        GetClientRect(&rc);
        dc->FillSolidRect(&rc, kBack);
        return TRUE;
    }
};

class XSessionKeyFocusTest : public tztesting::XSessionTest {};

TEST_F(XSessionKeyFocusTest, AKeyTypedRightAfterTheFocusMovedToANewPopupReachesIt) {
    Typing frame;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, L"frame", WS_POPUP | WS_VISIBLE,
                               CRect(100, 100, 500, 400), nullptr, 0));
    Popup popup;
    ASSERT_TRUE(
        popup.CreateEx(0, nullptr, L"popup", WS_POPUP, CRect(600, 100, 800, 160), &frame, 0));
    ASSERT_TRUE(
        popup.edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 10, 190, 40), &popup, 100));
    frame.popup = &popup;
    frame.SetFocus();
    ASSERT_TRUE(ScreenShows(300, 250, kBack));
    tztesting::PumpUntilIdle();

    const std::string display = DisplayName();
    std::thread person([&] {
        tztesting::XTestDisplay x(display);
        if (!x.IsOpen()) return;
        x.Key("a");
        x.Sync();
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
        x.Key("u");
        x.Sync();
    });
    CString text;
    tztesting::PumpUntil([&] {
        popup.edit.GetWindowText(text);
        return text.GetLength() >= 2;
    });
    person.join();
    EXPECT_STREQ(text.GetString(), L"au");
    EXPECT_EQ(frame.chars, std::vector<UINT>{'a'}) << "a key went to the window before";
    popup.DestroyWindow();
    frame.DestroyWindow();
}

}  // namespace
