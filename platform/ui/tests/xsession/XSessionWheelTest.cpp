// The mouse wheel on a real X server (wheel buttons sent through XTest): it reaches the window
// under the pointer, while another window of the same top-level window has the focus, and goes on
// to the parent where the window under the pointer does not take it.
#include <tzwin/Afx.h>

#include <tztesting/MessagePump.h>
#include <tztesting/XSessionTest.h>

#include "FilledWnd.h"

namespace {

constexpr COLORREF kBack = RGB(60, 60, 60);
constexpr COLORREF kUnder = RGB(0, 180, 0);

// Paints its client in one colour and adds up the wheel turns it takes (when it takes them).
class WheelTaker : public FilledWnd {
public:
    WheelTaker(COLORREF c, bool takes) : FilledWnd(c), m_takes(takes) {}
    int turned = 0;

protected:
    BOOL OnMouseWheel(UINT flags, short delta, CPoint pt) override {
        if (!m_takes) return CWnd::OnMouseWheel(flags, delta, pt);
        turned += delta;
        return TRUE;
    }

private:
    bool m_takes;
};

class XSessionWheelTest : public tztesting::XSessionTest {};

// The frame at (100, 100); the focused list at (20, 20, 180, 140) of its client, the list under
// the pointer at (200, 20, 380, 140), a window that takes no wheel at (20, 160, 180, 260).
TEST_F(XSessionWheelTest, TheWindowUnderThePointerScrollsNotTheFocusWindow) {
    WheelTaker frame(kBack, true);
    ASSERT_TRUE(frame.CreateEx(0, nullptr, L"frame", WS_POPUP | WS_VISIBLE,
                               CRect(100, 100, 500, 400), nullptr, 0));
    WheelTaker focused(RGB(0, 0, 200), true), under(kUnder, true), plain(RGB(200, 0, 0), false);
    ASSERT_TRUE(focused.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(20, 20, 180, 140),
                               &frame, 1));
    ASSERT_TRUE(
        under.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(200, 20, 380, 140), &frame, 2));
    ASSERT_TRUE(
        plain.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(20, 160, 180, 260), &frame, 3));
    ASSERT_TRUE(ScreenShows(100 + 290, 100 + 80, kUnder));
    focused.SetFocus();
    ASSERT_EQ(CWnd::GetFocus(), &focused);

    // Button 5 is a turn towards the user (-120), button 4 one away from the user (+120).
    X().MoveTo(100 + 290, 100 + 80);
    X().Click(100 + 290, 100 + 80, 5);
    X().Click(100 + 290, 100 + 80, 5);
    EXPECT_TRUE(tztesting::PumpUntil([&] { return under.turned == -240; })) << under.turned;
    X().Click(100 + 100, 100 + 210, 4);
    EXPECT_TRUE(tztesting::PumpUntil([&] { return frame.turned == 120; })) << frame.turned;
    tztesting::PumpUntilIdle();
    EXPECT_EQ(focused.turned, 0);
    EXPECT_EQ(under.turned, -240);
    EXPECT_EQ(CWnd::GetFocus(), &focused) << "the wheel moved the focus";
    frame.DestroyWindow();
}

}  // namespace
