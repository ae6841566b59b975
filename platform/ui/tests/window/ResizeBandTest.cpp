// The resize band of a frameless window: where it is, dragging its edges over the children, the
// minimum size, and no band while maximised.
#include <tzwin/Afx.h>
#include <tzwin/ResizeBand.h>

#include <tztesting/Input.h>
#include <tztesting/MessagePump.h>
#include <tztesting/UiTestApp.h>

#include <vector>

namespace {

class ResizeBandTest : public tztesting::UiTest {};

TEST_F(ResizeBandTest, HitTestNamesTheEdgeUnderThePoint) {
    const CRect client(0, 0, 200, 100);
    struct Case {
        CPoint pt;
        LRESULT hit;
    };
    const std::vector<Case> cases = {
        {{100, 50}, HTCLIENT},  {{0, 50}, HTLEFT},       {{3, 50}, HTLEFT},
        {{4, 50}, HTCLIENT},    {{199, 50}, HTRIGHT},    {{196, 50}, HTRIGHT},
        {{100, 0}, HTTOP},      {{100, 99}, HTBOTTOM},   {{1, 1}, HTTOPLEFT},
        {{198, 2}, HTTOPRIGHT}, {{2, 97}, HTBOTTOMLEFT}, {{199, 99}, HTBOTTOMRIGHT},
        {{200, 50}, HTCLIENT},  // outside the client area
    };
    for (const Case& c : cases)
        EXPECT_EQ(tzwin::ResizeBandHitTest(client, c.pt, 4), c.hit) << c.pt.x << "," << c.pt.y;
    EXPECT_EQ(tzwin::ResizeBandHitTest(client, CPoint(0, 0), 0), HTCLIENT);
}

class MinSizeWnd : public CWnd {
protected:
    void OnGetMinMaxInfo(MINMAXINFO* mmi) override {
        mmi->ptMinTrackSize.x = 300;
        mmi->ptMinTrackSize.y = 200;
    }
};

TEST_F(ResizeBandTest, DraggingTheBandOverAChildResizesWithinTheMinimum) {
    MinSizeWnd top;
    ASSERT_TRUE(top.CreateEx(0, nullptr, L"band", WS_POPUP, CRect(100, 100, 500, 400), nullptr, 0));
    CWnd child;  // covers the whole client area, as the main window's children do
    ASSERT_TRUE(
        child.CreateEx(0, nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), &top, 1));
    top.ShowWindow(SW_SHOW);
    tzwin::EnableResizeBand(&top, 4);

    // The right edge 50 px out.
    tztesting::MouseMove(&child, CPoint(398, 150));
    tztesting::MouseDown(&child, CPoint(398, 150));
    tztesting::MouseMove(&child, CPoint(448, 150));
    tztesting::MouseUp(&child, CPoint(448, 150));
    CRect r;
    top.GetWindowRect(&r);
    EXPECT_EQ(r, CRect(100, 100, 550, 400));

    // The top-left corner pulled far in stops at the minimum size, the far corner staying.
    tztesting::MouseMove(&child, CPoint(1, 1));
    tztesting::MouseDown(&child, CPoint(1, 1));
    tztesting::MouseMove(&child, CPoint(301, 201));
    tztesting::MouseUp(&child, CPoint(301, 201));
    top.GetWindowRect(&r);
    EXPECT_EQ(r, CRect(250, 200, 550, 400));

    // Away from the edges a click changes nothing.
    tztesting::Click(&child, CPoint(150, 150));
    top.GetWindowRect(&r);
    EXPECT_EQ(r, CRect(250, 200, 550, 400));

    // Maximised: no band.
    top.ShowWindow(SW_SHOWMAXIMIZED);
    tztesting::PumpUntilIdle();
    CRect maxed;
    top.GetWindowRect(&maxed);
    tztesting::MouseMove(&child, CPoint(0, 50));
    tztesting::MouseDown(&child, CPoint(0, 50));
    tztesting::MouseMove(&child, CPoint(60, 50));
    tztesting::MouseUp(&child, CPoint(60, 50));
    top.GetWindowRect(&r);
    EXPECT_EQ(r, maxed);
    top.DestroyWindow();
}

}  // namespace
