// Translation of Qt keys to virtual keys (and back, for injected input) and characters, context
// menus after a right click, the wheel, capture.
#include <tzwin/Afx.h>
#include <tzwin/CComboBox.h>
#include <tzwin/CEdit.h>
#include <tzwin/private/QtKeys.h>

#include <Qt>

#include <tztesting/Input.h>
#include <tztesting/MessagePump.h>
#include <tztesting/UiTestApp.h>

#include <vector>

namespace {

// Checks how keyboard and mouse input turns into window messages and which window receives them.
// The first test is a plain table of key codes that creates no window. The others build real
// windows, inject input through the tztesting helpers, and read back what the recording classes
// stored. Target logs keys, characters, clicks and moves but takes no wheel, while WheelParent
// takes the wheel and nothing else, so together they show whether a wheel message was handled in
// place or handed up to a parent.
TEST(VirtualKeys, QtKeysMapToTheWindowSystemsCodes) {
    struct Case {
        int qt;
        int mods;
        UINT vk;
    } cases[] = {
        {Qt::Key_Return, 0, VK_RETURN},
        {Qt::Key_Enter, Qt::KeypadModifier, VK_RETURN},
        {Qt::Key_Escape, 0, VK_ESCAPE},
        {Qt::Key_Tab, 0, VK_TAB},
        {Qt::Key_Backtab, Qt::ShiftModifier, VK_TAB},
        {Qt::Key_Backspace, 0, VK_BACK},
        {Qt::Key_PageUp, 0, VK_PRIOR},
        {Qt::Key_PageDown, 0, VK_NEXT},
        {Qt::Key_End, 0, VK_END},
        {Qt::Key_Home, 0, VK_HOME},
        {Qt::Key_Left, 0, VK_LEFT},
        {Qt::Key_Up, 0, VK_UP},
        {Qt::Key_Right, 0, VK_RIGHT},
        {Qt::Key_Down, 0, VK_DOWN},
        {Qt::Key_F5, 0, VK_F5},
        {Qt::Key_F12, 0, VK_F12},
        {Qt::Key_A, 0, 'A'},
        {Qt::Key_Z, Qt::ShiftModifier, 'Z'},
        {Qt::Key_0, 0, '0'},
        {Qt::Key_7, Qt::KeypadModifier, VK_NUMPAD7},
        {Qt::Key_Period, Qt::KeypadModifier, VK_DECIMAL},
        {Qt::Key_Shift, 0, VK_SHIFT},
        {Qt::Key_Control, 0, VK_CONTROL},
        {Qt::Key_Alt, 0, VK_MENU},
        {Qt::Key_Comma, 0, VK_OEM_COMMA},
        {Qt::Key_Minus, 0, VK_OEM_MINUS},
        {Qt::Key_Slash, Qt::KeypadModifier, VK_DIVIDE},
        {Qt::Key_unknown, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tzwin::VirtualKeyFromQt(c.qt, c.mods), c.vk) << c.qt;
        // Key_unknown maps to 0, meaning no virtual key, so there is nothing to translate back.
        if (!c.vk) continue;
        bool keypad = false;
        int back = tzwin::QtKeyFromVirtualKey(c.vk, &keypad);  // injected keys take this way
        // The round trip compares virtual keys, not Qt keys, because several Qt keys share one
        // code: Key_Return and Key_Enter both give VK_RETURN. The keypad flag must go back in as a
        // modifier, otherwise VK_NUMPAD7 could not be told from the '7' of the main row.
        EXPECT_EQ(tzwin::VirtualKeyFromQt(back, keypad ? (int)Qt::KeypadModifier : 0), c.vk)
            << c.vk;
    }
}

// Logs input in arrival order so that a test can compare the whole sequence at once. The key and
// character handlers do not call the base class, so default processing adds nothing after them.
class Target : public CWnd {
public:
    // Key downs and mouse messages are stored as they are; system keys carry 0x10000 and
    // characters 0x20000. Thus Alt+X is 0x10058 and cannot be mistaken for a plain X. Message
    // numbers and plain key codes share the untagged range, so keep clicks and keys in separate
    // checks.
    std::vector<UINT> seen;
    CPoint contextAt;
    short wheel = 0;

protected:
    void OnContextMenu(CWnd*, CPoint pos) override {
        seen.push_back(WM_CONTEXTMENU);
        contextAt = pos;
    }
    void OnRButtonUp(UINT f, CPoint p) override {
        seen.push_back(WM_RBUTTONUP);
        CWnd::OnRButtonUp(f, p);  // the default processing sends WM_CONTEXTMENU
    }
    void OnKeyDown(UINT vk, UINT, UINT) override { seen.push_back(vk); }
    void OnSysKeyDown(UINT vk, UINT, UINT) override { seen.push_back(0x10000 | vk); }
    void OnChar(UINT ch, UINT, UINT) override { seen.push_back(0x20000 | ch); }
    void OnMouseMove(UINT, CPoint p) override { moves.push_back(p); }

public:
    std::vector<CPoint> moves;
};

class WheelParent : public CWnd {
public:
    short delta = 0;

protected:
    BOOL OnMouseWheel(UINT, short zDelta, CPoint) override {
        // Stays 0 until a wheel message gets here, which is how the tests prove that a window was
        // passed by.
        delta = zDelta;
        // TRUE marks the wheel as handled, so it goes no further up the parent chain.
        return TRUE;
    }
};

class KeyboardMouseTest : public tztesting::UiTest {};

TEST_F(KeyboardMouseTest, RightClickGivesAContextMenuAtTheScreenPoint) {
    Target t;
    ASSERT_TRUE(t.CreateEx(0, nullptr, nullptr, WS_POPUP | WS_VISIBLE, CRect(100, 50, 300, 150),
                           nullptr, 0));
    tztesting::Click(&t, CPoint(10, 20), tztesting::MouseButton::Right);
    ASSERT_EQ(t.seen, (std::vector<UINT>{WM_RBUTTONUP, WM_CONTEXTMENU}));
    // The handler gets screen coordinates: the popup's corner (100, 50) plus the client point (10,
    // 20) gives (110, 70).
    EXPECT_EQ(t.contextAt.x, 110);
    EXPECT_EQ(t.contextAt.y, 70);
}

TEST_F(KeyboardMouseTest, KeysCharactersAndAltKeys) {
    Target t;
    ASSERT_TRUE(
        t.CreateEx(0, nullptr, nullptr, WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 100), nullptr, 0));
    // PressKey names no window, so the focus decides who receives the keys.
    t.SetFocus();
    tztesting::PressKey(VK_F5);
    tztesting::PressKey('C', tztesting::kControl);
    tztesting::PressKey('X', tztesting::kAlt);
    tztesting::PressKey(VK_RETURN);
    // F5 yields no character. Ctrl+C yields the key and then control character 3, Alt+X only a
    // system key down, and Return the key and then character 13. The presses of Ctrl and Alt
    // themselves are not expected in the log.
    std::vector<UINT> want = {VK_F5, 'C', 0x20000 | 3, 0x10000 | 'X', VK_RETURN, 0x20000 | 13};
    EXPECT_EQ(t.seen, want);
    // A posted key takes the same path (pre-translation, then the window).
    t.seen.clear();
    t.PostMessage(WM_KEYDOWN, VK_DOWN, 0);
    tztesting::PumpUntilIdle();
    EXPECT_EQ(t.seen, (std::vector<UINT>{VK_DOWN}));
}

TEST_F(KeyboardMouseTest, WheelGoesUpToAParentThatHandlesIt) {
    WheelParent p;
    ASSERT_TRUE(
        p.CreateEx(0, nullptr, nullptr, WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 200), nullptr, 0));
    Target child;
    ASSERT_TRUE(
        child.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(10, 10, 110, 110), &p, 1));
    tztesting::Wheel(&child, CPoint(5, 5), -120);
    EXPECT_EQ(p.delta, -120);
}

// The wheel scrolls the window under the pointer, not the one with the focus: a list beside the
// focused one scrolls without a click first. A window that does not take it hands it up to its
// parent, never to the focus window.
TEST_F(KeyboardMouseTest, WheelGoesToTheWindowUnderThePointerNotTheFocus) {
    WheelParent top;
    ASSERT_TRUE(top.CreateEx(0, nullptr, nullptr, WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 200),
                             nullptr, 0));
    // Both siblings would accept the wheel, so a delta left at 0 shows that the message never
    // reached that window.
    WheelParent focused, under;
    ASSERT_TRUE(
        focused.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), &top, 1));
    ASSERT_TRUE(
        under.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(150, 0, 250, 100), &top, 2));
    Target plain;  // takes no wheel
    ASSERT_TRUE(
        plain.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(300, 0, 400, 100), &top, 3));
    focused.SetFocus();
    ASSERT_EQ(CWnd::GetFocus(), &focused);
    tztesting::Wheel(&under, CPoint(10, 10), -120);
    EXPECT_EQ(under.delta, -120);
    EXPECT_EQ(focused.delta, 0);
    EXPECT_EQ(top.delta, 0);
    // A different amount and sign from the first turn, so this value cannot be left over from it.
    tztesting::Wheel(&plain, CPoint(10, 10), 240);
    EXPECT_EQ(top.delta, 240);
    EXPECT_EQ(focused.delta, 0);
    EXPECT_EQ(CWnd::GetFocus(), &focused) << "the wheel moved the focus";
}

// Native controls under the pointer: a one-line edit does not scroll, so the wheel goes on to its
// parent; a combo box changes its choice only while it has the focus.
TEST_F(KeyboardMouseTest, WheelOverNativeControlsThatDoNotTakeIt) {
    WheelParent top;
    ASSERT_TRUE(top.CreateEx(0, nullptr, nullptr, WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 200),
                             nullptr, 0));
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 120, 24), &top, 1));
    CComboBox combo;
    ASSERT_TRUE(
        combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(150, 0, 300, 150), &top, 2));
    for (const wchar_t* item : {L"a", L"b", L"c"}) combo.AddString(item);
    // Start on the middle item, so that a step in either direction would show.
    combo.SetCurSel(1);
    tztesting::Wheel(&edit, CPoint(10, 10), -120);
    EXPECT_EQ(top.delta, -120);
    // Reset, because the next turn is expected to leave the same -120 and would otherwise pass on
    // the old value.
    top.delta = 0;
    edit.SetFocus();
    tztesting::Wheel(&combo, CPoint(10, 10), -120);
    EXPECT_EQ(top.delta, -120);
    EXPECT_EQ(combo.GetCurSel(), 1) << "a combo box passed over changed its choice";
    top.delta = 0;
    combo.SetFocus();
    tztesting::Wheel(&combo, CPoint(10, 10), -120);
    // A turn of -120 moves one item down the list, from 1 to 2, and the combo box keeps the
    // message, so the parent's delta stays 0.
    EXPECT_EQ(combo.GetCurSel(), 2);
    EXPECT_EQ(top.delta, 0);
}

TEST_F(KeyboardMouseTest, CaptureSendsMouseMessagesToTheCapturingWindow) {
    CWnd top;
    ASSERT_TRUE(top.CreateEx(0, nullptr, nullptr, WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200),
                             nullptr, 0));
    Target a, b;
    ASSERT_TRUE(a.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), &top, 1));
    ASSERT_TRUE(
        b.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(150, 0, 250, 100), &top, 2));
    a.SetCapture();
    EXPECT_EQ(CWnd::GetCapture(), &a);
    tztesting::MouseMove(&b, CPoint(10, 10));
    ASSERT_FALSE(a.moves.empty());
    // The pointer is over b, whose left edge is at 150 in the parent; 150 + 10 = 160 measured from
    // a, which starts at 0. Captured moves may therefore lie outside the capturing window, here
    // only 100 wide.
    EXPECT_EQ(a.moves.back().x, 160);  // a's client coordinates
    EXPECT_TRUE(b.moves.empty());
    // Once the capture is gone, the window under the pointer gets the moves again.
    ReleaseCapture();
    tztesting::MouseMove(&b, CPoint(11, 10));
    EXPECT_FALSE(b.moves.empty());
}

}  // namespace
