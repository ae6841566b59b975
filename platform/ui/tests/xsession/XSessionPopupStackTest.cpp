// A popup shown again after a window was made while it was hidden, on a real X server with no
// window manager: the server maps a window where it stands in the stack, under every window made
// since, so a popup shown with activation has to come to the top itself, as the window system
// brings an activated window there.
#include "FilledWnd.h"

#include <tzwin/Afx.h>

#include <tztesting/MessagePump.h>
#include <tztesting/XSessionTest.h>

namespace {

constexpr COLORREF kOwner = RGB(90, 90, 90);
constexpr COLORREF kLater = RGB(0, 0, 200);
constexpr COLORREF kPopup = RGB(0, 200, 0);

class XSessionPopupStackTest : public tztesting::XSessionTest {};

TEST_F(XSessionPopupStackTest, APopupShownAgainOverAWindowMadeSinceComesOnTop) {
    FilledWnd owner(kOwner);
    ASSERT_TRUE(owner.CreateEx(0, nullptr, L"owner", WS_POPUP | WS_VISIBLE,
                               CRect(100, 100, 700, 500), nullptr, 0));
    FilledWnd popup(kPopup);
    ASSERT_TRUE(
        popup.CreateEx(0, nullptr, L"popup", WS_POPUP, CRect(400, 250, 600, 450), &owner, 0));
    popup.ShowWindow(SW_SHOW);
    ASSERT_TRUE(ScreenShows(500, 350, kPopup));
    popup.ShowWindow(SW_HIDE);
    ASSERT_TRUE(ScreenShows(500, 350, kOwner));

    // Made while the popup is hidden, as the trading window comes up after a first search.
    FilledWnd later(kLater);
    ASSERT_TRUE(later.CreateEx(0, nullptr, L"later", WS_POPUP | WS_VISIBLE,
                               CRect(300, 200, 680, 480), nullptr, 0));
    ASSERT_TRUE(ScreenShows(500, 350, kLater));

    popup.ShowWindow(SW_SHOW);
    EXPECT_TRUE(ScreenShows(500, 350, kPopup)) << "the popup stayed under the later window";
    EXPECT_TRUE(ScreenShows(320, 220, kLater));

    popup.DestroyWindow();
    later.DestroyWindow();
    owner.DestroyWindow();
}

}  // namespace
