// Frames the code paints itself (WM_NCPAINT on the window DC), the caption drag, the minimum
// track size, painting over a native control, fonts on native controls.
#include <tzwin/Afx.h>
#include <tzwin/private/WndAccess.h>

#include <tztesting/Input.h>
#include <tztesting/MessagePump.h>
#include <tztesting/UiTestApp.h>
#include <tztesting/WindowImage.h>

#include <QWidget>

namespace {

const COLORREF kKey = RGB(23, 0, 0);
const COLORREF kBorder = RGB(0, 90, 200);

// Paints its own resize band in the key colour with a 1-pixel border, as the main dialog does.
class FramedWindow : public CWnd {
public:
    bool ncPainted = false;

protected:
    void OnNcPaint() override {
        ncPainted = true;
        CWindowDC dc(this);
        CRect wr;
        GetWindowRect(&wr);
        int w = wr.Width(), h = wr.Height();
        int fx = GetSystemMetrics(SM_CXFRAME) - GetSystemMetrics(SM_CXBORDER);
        dc.FillSolidRect(0, 0, w, fx + 1, kKey);
        dc.FillSolidRect(0, h - fx - 1, w, fx + 1, kKey);
        dc.FillSolidRect(0, 0, fx + 1, h, kKey);
        dc.FillSolidRect(w - fx - 1, 0, fx + 1, h, kKey);
        CPen pen;
        pen.CreatePen(PS_SOLID, 1, kBorder);
        CPen* old = dc.SelectObject(&pen);
        dc.SelectStockObject(HOLLOW_BRUSH);
        dc.Rectangle(fx, fx, w - fx, h - fx);
        dc.SelectObject(old);
    }
    BOOL OnNcActivate(BOOL) override { return TRUE; }
    void OnPaint() override {
        CPaintDC dc(this);
        CRect rc;
        GetClientRect(&rc);
        dc.FillSolidRect(&rc, RGB(255, 255, 255));
    }
    void OnGetMinMaxInfo(MINMAXINFO* mmi) override {
        mmi->ptMinTrackSize.x = 120;
        mmi->ptMinTrackSize.y = 72;
    }
};

class NonClientTest : public tztesting::UiTest {};

TEST_F(NonClientTest, OwnFrameOnTheWindowDcAroundTheClientArea) {
    FramedWindow w;
    ASSERT_TRUE(w.CreateEx(WS_EX_LAYERED, nullptr, nullptr, WS_POPUP | WS_THICKFRAME,
                           CRect(0, 0, 200, 100), nullptr, 0));
    SetLayeredWindowAttributes(w.m_hWnd, kKey, 0, LWA_COLORKEY);
    w.ShowWindow(SW_SHOW);
    tztesting::WindowImage img = tztesting::RenderWindow(&w);
    EXPECT_TRUE(w.ncPainted);
    // The band painted in the key colour is not shown (transparent), on the offscreen platform
    // too; the border and the client are.
    for (POINT p : {POINT{0, 0}, POINT{1, 50}, POINT{2, 50}, POINT{199, 99}, POINT{100, 1}})
        EXPECT_EQ(img.Alpha(p.x, p.y), 0) << p.x << "," << p.y;
    EXPECT_EQ(img.Pixel(3, 50), RGB(0, 90, 200));  // the border at fx = 3
    EXPECT_EQ(img.Alpha(3, 50), 255);
    EXPECT_EQ(img.Pixel(100, 50), RGB(255, 255, 255));  // client area
    EXPECT_EQ(img.Alpha(100, 50), 255);
    CRect cr;
    w.GetClientRect(&cr);
    EXPECT_EQ(cr.Width(), 200 - 2 * 4);
    // The minimum track size from WM_GETMINMAXINFO holds.
    w.MoveWindow(0, 0, 50, 30);
    CRect wr;
    w.GetWindowRect(&wr);
    EXPECT_EQ(wr.Width(), 120);
    EXPECT_EQ(wr.Height(), 72);
}

TEST_F(NonClientTest, CaptionDragStartsFromAPostedNcButtonDown) {
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, nullptr, WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 100),
                                nullptr, 0));
    tztesting::ResetCaptionDragTarget();
    ReleaseCapture();
    parent.PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(10, 10));
    tztesting::PumpUntilIdle();
    EXPECT_EQ(tztesting::LastCaptionDragTarget(), parent.m_hWnd);
}

// Paints over the control after the control's own painting.
class HintEdit : public CEdit {
protected:
    void OnPaint() override {
        CEdit::OnPaint();
        CClientDC dc(this);
        dc.FillSolidRect(0, 0, 4, 4, RGB(255, 0, 255));
    }
};

// A skinned edit: the native painting first (the base OnPaint), then a frame of its own.
class FramedEdit : public CEdit {
public:
    int paints = 0;

protected:
    void OnPaint() override {
        CEdit::OnPaint();
        ++paints;
        CClientDC dc(this);
        CRect rc;
        GetClientRect(&rc);
        CPen pen;
        pen.CreatePen(PS_SOLID, 1, RGB(0, 160, 0));
        CPen* old = dc.SelectObject(&pen);
        dc.SelectStockObject(HOLLOW_BRUSH);
        dc.Rectangle(&rc);
        dc.SelectObject(old);
    }
};

TEST_F(NonClientTest, NativeControlsPaintThroughWmPaint) {
    CWnd top;
    ASSERT_TRUE(
        top.CreateEx(0, nullptr, nullptr, WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 60), nullptr, 0));
    FramedEdit e;
    ASSERT_TRUE(e.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 190, 40), &top, 1));
    e.SetWindowText(L"AU9999");
    tztesting::WindowImage img = tztesting::RenderWindow(&top);
    EXPECT_GE(e.paints, 1);
    EXPECT_EQ(img.Pixel(10, 25), RGB(0, 160, 0));   // the frame's left edge
    EXPECT_EQ(img.Pixel(100, 10), RGB(0, 160, 0));  // top edge
    EXPECT_NE(img.Pixel(100, 25), RGB(0, 160, 0));
}

TEST_F(NonClientTest, PaintOverANativeControlAndItsFont) {
    CWnd top;
    ASSERT_TRUE(
        top.CreateEx(0, nullptr, nullptr, WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 60), nullptr, 0));
    HintEdit e;
    ASSERT_TRUE(e.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 10, 190, 40), &top, 1));
    LOGFONTW lf{};
    lf.lfHeight = -20;
    wcscpy(lf.lfFaceName, L"SimSun");
    CFont font;
    font.CreateFontIndirect(&lf);
    e.SetFont(&font);
    EXPECT_EQ(e.GetFont(), &font);
    EXPECT_EQ(tzwin::WidgetOf(&e)->font().pixelSize(), 20);
    tztesting::WindowImage img = tztesting::RenderWindow(&top);
    EXPECT_EQ(img.Pixel(11, 11), RGB(255, 0, 255));
}

}  // namespace
