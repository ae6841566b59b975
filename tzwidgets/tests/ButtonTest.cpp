// CTZButton: the messages of each mouse gesture, the looks of its states and the drawing order.
#include "WidgetTestSupport.h"

#include <CTZButton.h>
#include <WidgetMessages.h>

#include <gtest/gtest.h>

namespace {

using wtest::Msg;

// Drives a CTZButton inside a recording host window with simulated mouse input, and checks both
// the messages the host receives and the pixels the button draws. SetUp gives each test a fresh
// host and a 100 by 30 button. Message checks empty the recorder just before the gesture, so
// earlier traffic does not count. Pixel checks pump first, so that pending painting is done, and
// then read a snapshot of the button.
class ButtonTest : public tztesting::UiTest {
protected:
    void SetUp() override {
        tztesting::UiTest::SetUp();
        ASSERT_TRUE(host.CreateHost());
        // Id 7 and the index 1002 set below differ, so an expected lParam of 1002 can only stand
        // for the index.
        ASSERT_TRUE(button.Create(L"确定", WS_VISIBLE, CRect(20, 20, 120, 50), &host, 7));
        button.SetIndex(1002);
        wtest::Pump();
    }
    wtest::Recorder host;
    CTZButton button;
};

TEST_F(ButtonTest, GesturesSendTheirMessagesWithTheIndex) {
    struct Case {
        const char* name;
        bool enabled;
        std::function<void(CTZButton&)> act;
        // What the host must hold before any pump; afterPump lists what the pump adds. The split
        // tells sent messages from posted ones.
        std::vector<Msg> sentAtOnce;
        std::vector<Msg> afterPump;
    };
    const Case cases[] = {
        {"press, move, release inside",
         true,
         [](CTZButton& b) {
             wtest::Down(&b, {10, 10});
             wtest::Move(&b, {12, 10});
             wtest::Up(&b, {12, 10});
         },
         {{SSWM_SSBUTTONEX_BUTTONDOWN, 0, 1002},
          {SSWM_SSBUTTONEX_MOUSEMOVE, 0, 1002},
          {SSWM_SSBUTTONEX_BUTTONUP, 0, 1002}},
         {}},
        {"released outside: no click",
         true,
         [](CTZButton& b) {
             wtest::Down(&b, {10, 10});
             // (300, 200) lies outside the 100 by 30 button, so only the press is reported.
             wtest::Up(&b, {300, 200});
         },
         {{SSWM_SSBUTTONEX_BUTTONDOWN, 0, 1002}},
         {}},
        {"leave is posted",
         true,
         [](CTZButton& b) {
             wtest::Move(&b, {10, 10});
             wtest::Leave();
         },
         {{SSWM_SSBUTTONEX_MOUSEMOVE, 0, 1002}},
         {{SSWM_SSBUTTONEX_MOUSELEAVE, 0, 1002}}},
        {"disabled: nothing",
         false,
         [](CTZButton& b) {
             wtest::Move(&b, {10, 10});
             wtest::Click(&b, {10, 10});
             wtest::Leave();
         },
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        button.EnableButton(c.enabled);
        wtest::Pump();
        host.Clear();
        c.act(button);
        EXPECT_EQ(host.msgs, c.sentAtOnce) << wtest::Dump(host.msgs);
        wtest::Pump();
        // The recorder is not cleared between the two checks, so the second expects both lists in
        // order: for the leave case, MOUSEMOVE and then MOUSELEAVE.
        std::vector<Msg> all = c.sentAtOnce;
        all.insert(all.end(), c.afterPump.begin(), c.afterPump.end());
        EXPECT_EQ(host.msgs, all) << wtest::Dump(host.msgs);
        // Ends the hover and delivers the posted leave now; otherwise the next case would start
        // hovered.
        wtest::Leave();
        wtest::Pump();
    }
}

TEST_F(ButtonTest, CreateExMakesTheIdTheIndex) {
    CTZButton b;
    ASSERT_TRUE(b.CreateEx(WS_VISIBLE, &host, 1007));
    // CreateEx was given no rectangle, so the button needs a size before a click at (5, 5) can hit
    // it.
    b.MoveWindow(200, 20, 60, 30);
    host.Clear();
    wtest::Click(&b, {5, 5});
    ASSERT_FALSE(host.msgs.empty());
    EXPECT_EQ(host.msgs.back(), (Msg{SSWM_SSBUTTONEX_BUTTONUP, 0, 1007}));
}

// Records the fill under the caption when CustomDraw runs, and draws a mark the caption covers.
class OrderButton : public CTZButton {
public:
    COLORREF seenFill = 0;
    bool called = false;

protected:
    void CustomDraw(CDC* pDC) override {
        called = true;
        // Must be read before the mark is drawn: (50, 15) lies inside the mark and would come back
        // green.
        seenFill = pDC->GetPixel(50, 15);
        CRect mark(30, 10, 70, 20);
        pDC->FillSolidRect(&mark, RGB(0, 200, 0));
    }
};

TEST_F(ButtonTest, StatesDrawTheirFillsAndCaptionColours) {
    // The colours are COLORREF values, blue in the high byte, in the order normal, hover, pressed,
    // disabled.
    button.SetPureButton(true, 0xF58F1A, 0xFFA32E, 0xE17B06, 0xCCCCCC);
    button.SetPureTextColor(0xFFFFFF, -1, -1, 0xFFFFFF);
    struct Case {
        const char* name;
        std::function<void()> into;
        COLORREF fill;
    };
    const Case cases[] = {
        {"normal", [] {}, 0xF58F1A},
        {"hover",
         [&] {
             wtest::Move(&button, {10, 10});
         },
         0xFFA32E},
        {"pressed",
         [&] {
             wtest::Down(&button, {10, 10});
         },
         0xE17B06},
        {"disabled", [&] { button.EnableButton(0); }, 0xCCCCCC},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.into();
        wtest::Pump();
        wtest::Shot shot(&button);
        EXPECT_EQ(shot.At(4, 15), c.fill);  // the edge, inside the rounding
        EXPECT_EQ(shot.At(50, 2), c.fill);
        // The caption is white on the fill.
        EXPECT_GT(shot.CountNear(CRect(30, 5, 70, 25), 0xFFFFFF, 40), 5);
        wtest::SaveGallery(&button, std::string("button_") + c.name);
        // Undoes whichever state the case entered: release, leave, enable. Without this the
        // pressed or hover look would carry over into the next row.
        wtest::Up(&button, {10, 10});
        wtest::Leave();
        button.EnableButton(1);
        wtest::Pump();
    }
}

TEST_F(ButtonTest, CustomDrawRunsAfterTheFillAndBeforeTheCaption) {
    OrderButton b;
    ASSERT_TRUE(b.Create(L"黄金", WS_VISIBLE, CRect(20, 80, 120, 110), &host, 8));
    // The same fill for all four states, so seenFill does not depend on where the mouse is.
    b.SetPureButton(true, 0x123456, 0x123456, 0x123456, 0x123456);
    b.SetPureTextColor(0xFFFFFF);
    b.EnableCustomDarw(true);
    wtest::Pump();
    wtest::Shot shot(&b);
    EXPECT_TRUE(b.called);
    EXPECT_EQ(b.seenFill, 0x123456u);
    // The mark is there, and the caption's glyphs lie over it.
    EXPECT_GT(shot.CountNear(CRect(30, 10, 70, 20), RGB(0, 200, 0)), 50);
    EXPECT_GT(shot.CountNear(CRect(30, 10, 70, 20), 0xFFFFFF, 60), 3);
}

TEST_F(ButtonTest, MissingStateImagesFallBackToTheNormalOne) {
    auto* normal = new Gdiplus::Bitmap(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) normal->SetPixel(x, y, Gdiplus::Color(255, 10, 120, 200));
    std::unique_ptr<Gdiplus::Image> keep(normal);
    // Without a caption no glyph can cover the sampled centre pixel.
    button.SetButtonText(L"");
    button.SetImageList(normal, nullptr, nullptr, nullptr);
    button.EnableButton(0);
    wtest::Pump();
    wtest::Shot shot(&button);
    EXPECT_EQ(shot.At(50, 15), RGB(10, 120, 200));  // stretched over the disabled button
    // The button outlives this test body, while keep frees the bitmap at its end, so the pointer
    // is taken back first.
    button.SetImageList(nullptr, nullptr, nullptr, nullptr);
}

}  // namespace

// A tab in a caption opens a gap between its parts; it is not dropped.
TEST_F(ButtonTest, ATabInTheCaptionSeparatesItsParts) {
    // Returns the x of the rightmost column holding dark pixels, or -1 when the caption left no
    // ink.
    auto inkRight = [&](const wchar_t* text) {
        button.SetPureButton(true, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF);
        button.SetPureTextColor(0x000000);
        button.SetDefAlign(0, 2, -1);
        button.SetButtonText(text);
        wtest::Pump();
        wtest::Shot shot(&button);
        int right = -1;
        for (int x = 0; x < 100; ++x)
            if (shot.CountNear(CRect(x, 0, x + 1, 30), 0x000000, 100) > 0) right = x;
        return right;
    };
    const int joined = inkRight(L"交易中12/28");
    const int tabbed = inkRight(L"交易中\t12/28");
    // Guards the comparison below: with joined at -1, any tabbed value above 7 would pass.
    ASSERT_GT(joined, 0);
    EXPECT_GT(tabbed, joined + 8);
}
