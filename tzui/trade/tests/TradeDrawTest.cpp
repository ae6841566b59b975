// GDI+ text of the trade windows and the confirmation box's content, with its picture.
#include <gtest/gtest.h>

#include <tztesting/MessagePump.h>
#include <tztesting/UiTestApp.h>
#include <tztesting/WindowImage.h>
#include <tzwin/Afx.h>

#include <ReadableColour.h>

#include "TradeDraw.h"
#include "TzCfg.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);

// A memory device context over a white bitmap.
struct Canvas {
    Canvas(int w, int h) : width(w), height(h) {
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateCompatibleBitmap(&dc, w, h);
        old = dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, w, h, kWhite);
    }
    ~Canvas() {
        dc.SelectObject(old);
        dc.DeleteDC();
    }
    // Pixels other than white inside [x0, x1) x [y0, y1).
    int Ink(int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += dc.GetPixel(x, y) != kWhite;
        return n;
    }
    CDC dc;
    CBitmap bitmap;
    CBitmap* old = nullptr;
    int width, height;
};

// The content area of the confirmation box, painted as the box paints it.
class ContentWnd : public CWnd {
public:
    void (*painter)(CDC*, int, int, int, int) = &DrawOrderConfirmation;

protected:
    void OnPaint() override {
        CPaintDC dc(this);
        CRect rc;
        GetClientRect(&rc);
        dc.FillSolidRect(&rc, kWhite);
        painter(&dc, rc.left, rc.top, rc.right, rc.bottom);
    }
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
};

class TradeDrawTest : public tztesting::UiTest {
protected:
    void SetUp() override {
        tztesting::UiTest::SetUp();
        TzCfg cfg;
        cfg.LoadLayOutFile("layout.json");
        cfg.LoadOtherFile();
    }
};

}  // namespace

TEST_F(TradeDrawTest, TextStaysInItsRectangleAndItsWidthGrows) {
    Canvas c(200, 40);
    const RECT r{10, 5, 190, 35};
    const int shortWidth =
        DrawTextGdiPlus(L"黄金", r, -14, L"Microsoft Yahei", 0, 1, 400, &c.dc, RGB(0, 0, 0));
    EXPECT_GT(shortWidth, 0);
    EXPECT_GT(c.Ink(10, 5, 190, 35), 0);
    EXPECT_EQ(c.Ink(0, 0, 200, 5) + c.Ink(0, 35, 200, 40) + c.Ink(0, 0, 10, 40), 0);
    Canvas d(200, 40);
    const int longWidth = DrawTextGdiPlus(L"黄金延期合约", r, -14, L"Microsoft Yahei", 0, 1, 400,
                                          &d.dc, RGB(0, 0, 0));
    EXPECT_GT(longWidth, shortWidth);
    EXPECT_EQ(DrawTextGdiPlus(L"x", r, -14, L"SimSun", 0, 1, 400, nullptr, 0), 0);
    EXPECT_GT(MeasureTextGdiPlus(L"黄金", -14, L"SimSun", 400, &c.dc).cx, 0);
}

TEST_F(TradeDrawTest, ActionColours) {
    TzCfg cfg;
    struct Case {
        const wchar_t* action;
        COLORREF colour;
    } cases[] = {{L"买多", cfg.GetColor("T3")},
                 {L"开多", cfg.GetColor("T3")},
                 {L"卖空", cfg.GetColor("T2")},
                 {L"锁仓", RGB(255, 0, 0)},
                 {L"", RGB(255, 0, 0)}};
    for (const auto& c : cases) EXPECT_EQ(OrderActionColour(c.action), c.colour) << c.action;
    // The closes read on the box's white whatever the skin's text colour (a light grey on the
    // shipped dark skin).
    for (const wchar_t* close : {L"卖平", L"买平", L"平仓"})
        EXPECT_GE(ContrastRatio(OrderActionColour(close), kConfirmationBack), 4.5) << close;
}

TEST_F(TradeDrawTest, ConfirmationContentPicture) {
    ConfirmationLines() = {L"黄金延期，", L"561.00，", L"买多", L"， 1手"};
    ContentWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, L"下单确认", WS_POPUP | WS_VISIBLE, CRect(0, 0, 318, 155),
                             nullptr, 0));
    tztesting::PumpUntilIdle();
    const tztesting::WindowImage image = tztesting::RenderWindow(&wnd);
    ASSERT_FALSE(image.IsNull());
    // The action is drawn in its colour on the text line, right of the name and price.
    const int y = 155 / 2 - 35;
    EXPECT_GT(image.CountNear(RECT{100, y, 318, y + 25}, TzCfg().GetColor("T3"), 60), 0);
    EXPECT_TRUE(image.SavePng(tztesting::GalleryDir() + "trade_confirmation_order.png"));

    wnd.painter = &DrawFundsShortage;
    wnd.Invalidate();
    tztesting::PumpUntilIdle();
    EXPECT_TRUE(tztesting::RenderWindowToPng(
        &wnd, tztesting::GalleryDir() + "trade_confirmation_funds.png"));
    // Fewer than four lines paint nothing.
    ConfirmationLines() = {L"黄金延期"};
    Canvas c(318, 155);
    DrawOrderConfirmation(&c.dc, 0, 0, 318, 155);
    EXPECT_EQ(c.Ink(0, 0, 318, 155), 0);
    wnd.DestroyWindow();
}
