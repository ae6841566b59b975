// A popup shown again after a window was made while it was hidden, on a real X server with no
// window manager: the server maps a window where it stands in the stack, under every window made
// since, so a popup shown with activation has to come to the top itself, as the window system
// brings an activated window there.
#include "FilledWnd.h"

#include <tzwin/Afx.h>

#include <tztesting/MessagePump.h>
#include <tztesting/XSessionTest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

constexpr COLORREF kOwner = RGB(90, 90, 90);
constexpr COLORREF kLater = RGB(0, 0, 200);
constexpr COLORREF kPopup = RGB(0, 200, 0);

// Keeps the characters it is given.
class KeyWnd : public FilledWnd {
public:
    using FilledWnd::FilledWnd;
    std::vector<UINT> chars;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_CHAR) chars.push_back(static_cast<UINT>(wParam));
        return FilledWnd::WindowProc(message, wParam, lParam);
    }
};

// The owner, and the popup it owns (hidden) over the owner's right half.
class XSessionPopupStackTest : public tztesting::XSessionTest {
protected:
    void SetUp() override {
        tztesting::XSessionTest::SetUp();
        ASSERT_TRUE(owner.CreateEx(0, nullptr, L"owner", WS_POPUP | WS_VISIBLE,
                                   CRect(100, 100, 700, 500), nullptr, 0));
        ASSERT_TRUE(
            popup.CreateEx(0, nullptr, L"popup", WS_POPUP, CRect(400, 250, 600, 450), &owner, 0));
    }
    void TearDown() override {
        popup.DestroyWindow();
        owner.DestroyWindow();
        tztesting::XSessionTest::TearDown();
    }
    FilledWnd owner{kOwner};
    KeyWnd popup{kPopup};
};

TEST_F(XSessionPopupStackTest, APopupShownAgainOverAWindowMadeSinceComesOnTop) {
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

    later.DestroyWindow();
}

// A popup that took the focus and is hidden again gives the keys back to the window that had
// them, as the window system activates the owner again and the owner its focus.
TEST_F(XSessionPopupStackTest, KeysGoBackToTheWindowBeforeOnceAPopupWithTheFocusHides) {
    KeyWnd page(kLater);
    ASSERT_TRUE(
        page.Create(nullptr, L"page", WS_CHILD | WS_VISIBLE, CRect(10, 10, 300, 300), &owner, 1));
    KeyWnd field(RGB(250, 250, 250));
    ASSERT_TRUE(
        field.Create(nullptr, L"field", WS_CHILD | WS_VISIBLE, CRect(10, 10, 190, 40), &popup, 2));
    page.SetFocus();
    ASSERT_TRUE(ScreenShows(200, 200, kLater));

    const std::string display = DisplayName();
    auto type = [&](const char* key) {
        std::thread person([&] {
            tztesting::XTestDisplay x(display);
            if (!x.IsOpen()) return;
            x.Key(key);
            x.Sync();
        });
        person.join();
    };
    popup.ShowWindow(SW_SHOW);
    field.SetFocus();
    ASSERT_TRUE(ScreenShows(500, 350, kPopup));
    type("a");
    ASSERT_TRUE(tztesting::PumpUntil([&] { return !field.chars.empty(); }));

    popup.ShowWindow(SW_HIDE);
    ASSERT_TRUE(ScreenShows(500, 350, kOwner));
    EXPECT_EQ(CWnd::GetFocus(), &page);
    type("b");
    EXPECT_TRUE(tztesting::PumpUntil([&] { return !page.chars.empty(); }))
        << "the key went nowhere";
    EXPECT_EQ(page.chars, std::vector<UINT>{'b'});
    EXPECT_EQ(field.chars, std::vector<UINT>{'a'});
}

}  // namespace
