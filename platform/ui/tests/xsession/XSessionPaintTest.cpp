// What a real display shows (Xvfb, Qt's xcb platform, the screen read back from the server) after
// a child window is invalidated or drawn on, with no other window appearing to repaint it.
#include <tzwin/Afx.h>

#include <tztesting/MessagePump.h>
#include <tztesting/XSessionTest.h>

#include "FilledWnd.h"

namespace {

constexpr COLORREF kBack = RGB(90, 90, 90);
constexpr COLORREF kGreen = RGB(0, 200, 0);
constexpr COLORREF kRed = RGB(220, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 230);
constexpr COLORREF kYellow = RGB(230, 230, 0);
constexpr UINT kDrawNow = WM_USER + 1;

// Keeps a client DC for its whole life, as a chart keeps its surface, and draws through it both
// outside WM_PAINT (kDrawNow) and, whole, from WM_PAINT.
class KeptSurface : public CWnd {
public:
    COLORREF colour = kBlue;

protected:
    int OnCreate(LPCREATESTRUCT cs) override {
        m_dc = GetDC();
        return CWnd::OnCreate(cs);
    }
    void OnDestroy() override {
        if (m_dc) ReleaseDC(m_dc);
        m_dc = nullptr;
        CWnd::OnDestroy();
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == kDrawNow) {
            colour = static_cast<COLORREF>(wParam);
            Present();
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    void OnPaint() override {
        CPaintDC dc(this);
        Present();
    }
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }

private:
    void Present() {
        if (!m_dc) return;
        CRect rc;
        GetClientRect(&rc);
        m_dc->FillSolidRect(&rc, colour);
    }
    CDC* m_dc = nullptr;
};

class XSessionPaintTest : public tztesting::XSessionTest {};

// The frame at (100, 100); the painted child at (20, 20, 180, 140) of its client, the surface
// with the kept DC at (200, 20, 380, 140).
TEST_F(XSessionPaintTest, AnInvalidatedOrDrawnChildIsOnScreenWithoutAnotherWindow) {
    FilledWnd frame(kBack);
    ASSERT_TRUE(frame.CreateEx(0, nullptr, L"frame", WS_POPUP | WS_VISIBLE,
                               CRect(100, 100, 500, 400), nullptr, 0));
    FilledWnd painted(kGreen);
    ASSERT_TRUE(painted.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(20, 20, 180, 140),
                               &frame, 1));
    KeptSurface surface;
    ASSERT_TRUE(surface.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(200, 20, 380, 140),
                               &frame, 2));
    ASSERT_TRUE(ScreenShows(100 + 100, 100 + 80, kGreen));
    ASSERT_TRUE(ScreenShows(100 + 290, 100 + 80, kBlue));
    ASSERT_TRUE(ScreenShows(100 + 5, 100 + 5, kBack));

    // An invalidated child repaints, on screen.
    painted.colour = kRed;
    painted.Invalidate(FALSE);
    EXPECT_TRUE(ScreenShows(100 + 100, 100 + 80, kRed)) << "the invalidated child";
    // Invalidated and painted at once.
    painted.colour = kYellow;
    painted.InvalidateRect(CRect(0, 0, 80, 60), FALSE);
    painted.UpdateWindow();
    EXPECT_TRUE(ScreenShows(100 + 20 + 10, 100 + 20 + 10, kYellow)) << "UpdateWindow";

    // Drawn through the kept DC outside WM_PAINT, as a chart's redraw draws.
    surface.PostMessage(kDrawNow, kRed);
    EXPECT_TRUE(ScreenShows(100 + 290, 100 + 80, kRed)) << "drawn outside WM_PAINT";
    surface.SendMessage(kDrawNow, kGreen);
    EXPECT_TRUE(ScreenShows(100 + 290, 100 + 80, kGreen)) << "drawn in a sent message";

    // Part of the surface invalidated: its WM_PAINT draws the whole client through the kept DC,
    // and the whole of it is shown, not only the invalid part.
    surface.colour = kYellow;
    surface.InvalidateRect(CRect(0, 0, 20, 20), FALSE);
    EXPECT_TRUE(ScreenShows(100 + 200 + 10, 100 + 20 + 10, kYellow)) << "the invalid part";
    EXPECT_TRUE(ScreenShows(100 + 290, 100 + 80, kYellow)) << "the rest drawn in WM_PAINT";
    frame.DestroyWindow();
}

}  // namespace
