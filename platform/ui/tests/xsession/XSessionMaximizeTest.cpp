// Maximising a top-level window on a real X server with no window manager (as the session tests
// run and as a bare display is): the window takes the work area itself, and a restore puts it
// back where it was.
#include <tzwin/Afx.h>

#include <tztesting/XSessionTest.h>

#include "FilledWnd.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

constexpr COLORREF kFill = RGB(30, 140, 210);
constexpr COLORREF kOther = RGB(240, 120, 20);

class XSessionMaximizeTest : public tztesting::XSessionTest {};

TEST_F(XSessionMaximizeTest, AMaximisedWindowFillsTheWorkAreaAndARestorePutsItBack) {
    // A window under the test window's corner shows where the test window is not.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const int farX = screen.right() - 10, farY = screen.bottom() - 10;
    FilledWnd under(kOther);
    ASSERT_TRUE(under.CreateEx(0, nullptr, L"under", WS_POPUP | WS_VISIBLE,
                               CRect(farX - 40, farY - 40, farX + 5, farY + 5), nullptr, 0));
    ASSERT_TRUE(ScreenShows(farX, farY, kOther));
    FilledWnd wnd(kFill);
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, L"main", WS_POPUP | WS_VISIBLE, CRect(100, 100, 400, 300),
                             nullptr, 0));
    ASSERT_TRUE(ScreenShows(150, 150, kFill));

    wnd.ShowWindow(SW_SHOWMAXIMIZED);
    EXPECT_TRUE(wnd.IsZoomed());
    EXPECT_TRUE(ScreenShows(farX, farY, kFill)) << "the far corner of the work area";
    CRect r;
    wnd.GetWindowRect(&r);
    EXPECT_EQ(r, CRect(screen.left(), screen.top(), screen.right() + 1, screen.bottom() + 1));

    wnd.ShowWindow(SW_RESTORE);
    EXPECT_FALSE(wnd.IsZoomed());
    EXPECT_TRUE(ScreenShows(farX, farY, kOther)) << "restored, the far corner is free again";
    wnd.GetWindowRect(&r);
    EXPECT_EQ(r, CRect(100, 100, 400, 300));
    // The system command maximises the same way.
    wnd.SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    EXPECT_TRUE(ScreenShows(farX, farY, kFill)) << "SC_MAXIMIZE";
    wnd.DestroyWindow();
    under.DestroyWindow();
}

}  // namespace
