// The soft keyboard window: its keys, what they type into the target and when it hides.
#include "CSoftKeyboard.h"

#include "CEditEx.h"

#include <tztesting/Input.h>
#include <tztesting/MessagePump.h>
#include <tztesting/UiTestApp.h>
#include <tztesting/WindowImage.h>

#include <gtest/gtest.h>

namespace {

// Runs the keypad as a real window beside a host with two edits, one that receives its digits and
// one that only draws the focus away. The fixed random source lets a test choose a digit by its
// key id. A key press ends in a change of the target's text, which the tests read back from the
// target itself. The host is created first, because the edits and the keypad are all created with
// it.
class SoftKeyboardWndTest : public tztesting::UiTest {
protected:
    void SetUp() override {
        tztesting::UiTest::SetUp();
        ASSERT_TRUE(host.CreateEx(0, nullptr, L"host", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200,
                                  nullptr, nullptr));
        ASSERT_TRUE(target.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 200, 35), &host, 7));
        ASSERT_TRUE(other.Create(WS_CHILD | WS_VISIBLE, CRect(10, 50, 200, 75), &host, 8));
        // "Always the first left" puts the digits in order: key 1001 + d shows d.
        ASSERT_TRUE(pad.Create(host.GetSafeHwnd()));
        pad.SetTarget(target.GetSafeHwnd());
    }
    void TearDown() override {
        // The keypad goes before the host whose handle it was created with; destroying the host
        // also destroys its child edits.
        pad.DestroyWindow();
        host.DestroyWindow();
        tztesting::PumpUntilIdle();
        tztesting::UiTest::TearDown();
    }
    CString Text() {
        CString s;
        target.GetWindowText(s);
        return s;
    }
    // Takes a key id: 1001 to 1010 are the digits 0 to 9, 1011 is backspace. Messages are pumped
    // so that the caller can read the text at once.
    void Press(int id) {
        tztesting::Click(pad.GetKey(id), {5, 5});
        tztesting::PumpUntilIdle();
    }
    CWnd host;
    CEdit target, other;
    CSoftKeyboard pad{[](unsigned) { return 0u; }};
};

TEST_F(SoftKeyboardWndTest, KeysAreLaidOutHiddenWithTheirCaptions) {
    EXPECT_FALSE(pad.IsWindowVisible());
    EXPECT_TRUE(pad.GetExStyle() & WS_EX_TOPMOST);
    CRect r;
    pad.GetClientRect(&r);
    // Matches keys of 30 by 30 pixels with gaps of 2: three columns make 3 * 30 + 2 * 2 = 94, four
    // rows make 4 * 30 + 3 * 2 = 126.
    EXPECT_EQ(r.Size(), CSize(94, 126));
    for (int k = 0; k < 10; ++k) {
        CString caption;
        pad.GetKey(1001 + k)->GetWindowText(caption);
        EXPECT_EQ(caption, CString(static_cast<wchar_t>(L'0' + k))) << k;
    }
    CString back;
    pad.GetKey(1011)->GetWindowText(back);
    EXPECT_EQ(back, CString(L"←退格"));
    CRect key;
    pad.GetKey(1011)->GetWindowRect(&key);
    pad.ScreenToClient(&key);
    // Backspace covers the second and third columns of the last row, from 32 to 94, gap included.
    EXPECT_EQ(key, CRect(32, 96, 94, 126));

    // SW_SHOWNA shows the keypad without activating it.
    pad.ShowWindow(SW_SHOWNA);
    tztesting::PumpUntilIdle();
    tztesting::WindowImage shot = tztesting::RenderWindow(&pad);
    // Pixels 30 and 31 lie between the first key and the next, across as well as down.
    EXPECT_EQ(shot.Pixel(31, 10), RGB(0, 0, 0)) << "the gap between keys is black";
    EXPECT_EQ(shot.Pixel(10, 31), RGB(0, 0, 0));
    EXPECT_TRUE(
        tztesting::RenderWindowToPng(&pad, tztesting::GalleryDir() + "login_softkeyboard.png"));
}

TEST_F(SoftKeyboardWndTest, KeysTypeIntoTheTarget) {
    const CString thirty(L"123456789012345678901234567890");
    struct Case {
        const char* name;
        CString before;
        int key;
        // The second press of a quick pair can reach a window as a double-click message instead of
        // a button press. A key must type for both, so 1005 gives 44.
        bool doubleClick;
        CString after;
    } cases[] = {
        {"digit appended", L"12", 1007, false, L"126"},
        {"30 characters take one more", thirty, 1001, false, thirty + L"0"},
        {"31 characters take no more", thirty + L"0", 1002, false, thirty + L"0"},
        {"double click types twice", L"", 1005, true, L"44"},
        {"backspace removes the last", L"9", 1011, false, L""},
        {"backspace on empty", L"", 1011, false, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        target.SetWindowText(c.before);
        if (c.doubleClick) {
            tztesting::DoubleClick(pad.GetKey(c.key), {5, 5});
            tztesting::PumpUntilIdle();
        } else {
            Press(c.key);
        }
        EXPECT_EQ(Text(), c.after);
    }
}

// A password edit shows its mask as window text: the keys type into its real text.
TEST_F(SoftKeyboardWndTest, APasswordEditGetsTheDigitsAndNotItsMask) {
    CEditEx secret;
    secret.SetExType(EDITEX_TYPE_PASSWORD);
    ASSERT_TRUE(secret.Create(WS_CHILD | WS_VISIBLE, CRect(10, 90, 200, 115), &host, 9));
    secret.SetInputString(L"12");
    pad.SetTarget(secret.GetSafeHwnd());
    // The text goes from 12 to 126, back to 12, then to 128.
    Press(1007);
    Press(1011);
    Press(1009);
    EXPECT_EQ(secret.GetOriginalPsw(), CString(L"128"));
    CString shown;
    secret.GetWindowText(shown);
    EXPECT_EQ(shown, CString(L"***"));
    const CString thirtyOne(L"1234567890123456789012345678901");
    secret.SetInputString(thirtyOne);
    // The limit of 31 counts the characters of the password itself, and a full one stays
    // unchanged.
    Press(1003);
    EXPECT_EQ(secret.GetOriginalPsw(), thirtyOne) << "31 real characters take no more";
    // Taken off the keypad before the edit is destroyed, so that no handle to a dead window stays
    // behind as target.
    pad.SetTarget(nullptr);
    secret.DestroyWindow();
}

TEST_F(SoftKeyboardWndTest, NoTargetOrADisabledOneTakesNothing) {
    target.SetWindowText(L"1");
    pad.SetTarget(nullptr);
    // OnKey is called directly, without a mouse click, so the refusal is tested in the key
    // handling itself.
    pad.OnKey(1003);
    EXPECT_EQ(Text(), CString(L"1"));
    pad.SetTarget(target.GetSafeHwnd());
    target.EnableWindow(FALSE);
    tztesting::PumpUntilIdle();
    pad.OnKey(1003);
    EXPECT_EQ(Text(), CString(L"1"));
}

TEST_F(SoftKeyboardWndTest, FocusLeavingForAnotherWindowHidesIt) {
    pad.ShowWindow(SW_SHOWNA);
    tztesting::PumpUntilIdle();
    // The focus has to be on a key first, since the test is about where it goes from there.
    pad.GetKey(1003)->SetFocus();
    target.SetFocus();
    tztesting::PumpUntilIdle();
    EXPECT_TRUE(pad.IsWindowVisible()) << "focus went to the target";
    pad.GetKey(1003)->SetFocus();
    pad.GetKey(1004)->SetFocus();
    tztesting::PumpUntilIdle();
    EXPECT_TRUE(pad.IsWindowVisible()) << "focus went to another key";
    // The focus leaves key 1004 for a window that is neither the target nor a key, the one move
    // here that hides the keypad.
    other.SetFocus();
    tztesting::PumpUntilIdle();
    EXPECT_FALSE(pad.IsWindowVisible());
}

}  // namespace
