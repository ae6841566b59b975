// Dialogs ask the focused control which keys it takes (WM_GETDLGCODE) before they use Enter,
// Escape and Tab themselves; a modal dialog takes input although its owner is disabled.
#include <tzwin/Afx.h>

#include <tztesting/Input.h>
#include <tztesting/MessagePump.h>
#include <tztesting/ModalAnswers.h>
#include <tztesting/UiTestApp.h>

#include <functional>
#include <type_traits>
#include <vector>

namespace {

// The harness takes virtual-key codes, or (in its older form) the toolkit's key numbers.
void PressVk(UINT vk) {
    // Decided at compile time from the type of PressKey. The test below is a plain if, so both
    // forms must still compile.
    constexpr bool takesVk =
        std::is_same_v<decltype(&tztesting::PressKey), void (*)(UINT, unsigned, const CString&)>;
    unsigned key = vk;
    if (!takesVk) {
        // Covers the four keys that the cases in this file press. Another key would go through
        // unchanged, so it needs its own entry here if its two numbers differ.
        switch (vk) {
            case VK_ESCAPE:
                key = 0x01000000;
                break;
            case VK_TAB:
                key = 0x01000001;
                break;
            case VK_RETURN:
                key = 0x01000004;
                break;
            case VK_DOWN:
                key = 0x01000015;
                break;
            default:
                break;
        }
    }
    tztesting::PressKey(key);
}

// A focusable control that answers a fixed dialog code and records its keys and queries.
class KeyControl : public CWnd {
public:
    UINT code = 0;
    std::vector<UINT> keys;
    std::vector<UINT> queried;
    // Starts true and stays false after one bad query. It is also true when no query came at all,
    // so the test first checks that queried is not empty.
    bool queryHadMsg = true;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // Answered without the base class, so the dialog sees exactly the flags in code. wParam is
        // the key being asked about, and lParam points to its message or is null.
        if (message == WM_GETDLGCODE) {
            queried.push_back((UINT)wParam);
            const MSG* m = reinterpret_cast<const MSG*>(lParam);
            if (!m || m->wParam != wParam) queryHadMsg = false;
            return code;
        }
        if (message == WM_KEYDOWN) keys.push_back((UINT)wParam);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class KeyDialog : public CDialog {
public:
    KeyDialog(CWnd* owner) : CDialog(1, owner) {}
    KeyControl control;
    CButton other;

protected:
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        // Created before the button, so it comes first in the tab order and Tab moves from it to
        // other. Both windows are members and live as long as the dialog object.
        control.Create(nullptr, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(10, 10, 110, 40),
                       this, 100);
        other.Create(L"other", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(10, 50, 110, 80), this,
                     101);
        return TRUE;
    }
};

class DialogCodeTest : public tztesting::UiTest {
protected:
    // The template has no controls of its own; KeyDialog adds them in OnInitDialog. Its id, 1, is
    // the one KeyDialog passes to CDialog.
    void SetUp() override {
        tztesting::UiTest::SetUp();
        tzwin::DialogTemplate t;
        t.cx = 160;
        t.cy = 80;
        t.style = WS_POPUP | WS_BORDER;
        tzwin::RegisterDialogTemplate("dlgcode", 1, t);
        ASSERT_TRUE(owner.CreateEx(0, nullptr, nullptr, WS_POPUP | WS_VISIBLE,
                                   CRect(0, 0, 400, 300), nullptr, 0));
    }
    CWnd owner;
};

TEST_F(DialogCodeTest, TheFocusedControlKeepsTheKeysItAsksFor) {
    struct Case {
        const char* name;
        UINT code;
        UINT vk;
        bool controlGetsKey;
        INT_PTR result;  // of DoModal; 0: still running after the key
        bool focusMoved;
    } cases[] = {
        {"Enter ends the dialog", 0, VK_RETURN, false, IDOK, false},
        {"Escape cancels it", DLGC_WANTARROWS, VK_ESCAPE, false, IDCANCEL, false},
        {"Tab moves the focus", DLGC_WANTARROWS | DLGC_WANTCHARS, VK_TAB, false, 0, true},
        {"a control that wants Tab keeps it", DLGC_WANTTAB, VK_TAB, true, 0, false},
        {"a control that wants all keys gets Enter", DLGC_WANTALLKEYS, VK_RETURN, true, 0, false},
        {"and Escape", DLGC_WANTALLKEYS, VK_ESCAPE, true, 0, false},
        {"arrows always reach the control", 0, VK_DOWN, true, 0, false},
    };
    // Each case builds a fresh dialog, so no keys or queries carry over.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tzwin::ResourceScope scope("dlgcode");
        KeyDialog dlg(&owner);
        bool focusMoved = false;
        // Copies kept outside the dialog, to be checked once DoModal has returned.
        std::vector<UINT> keys, queried;
        bool hadMsg = false;
        // Runs while the dialog is up. The code is set before the focus and the key, so that the
        // key's query already gets the answer of this case.
        tztesting::DialogDriverScope driver([&](CDialog* d) {
            auto* k = static_cast<KeyDialog*>(d);
            k->control.code = c.code;
            k->control.SetFocus();
            // Taken before the key is pressed, since the dialog may have lost its window by the
            // time it is checked.
            HWND h = d->m_hWnd;
            PressVk(c.vk);
            tztesting::PumpUntilIdle();
            if (!IsWindow(h) || !d->IsWindowVisible()) return;  // the key ended it
            keys = k->control.keys;
            queried = k->control.queried;
            hadMsg = k->control.queryHadMsg;
            focusMoved = CWnd::GetFocus() == &k->other;
            // 0 differs from both IDOK (1) and IDCANCEL (2), so the result tells whether the key
            // or the driver ended the dialog.
            d->EndDialog(0);
        });
        INT_PTR result = dlg.DoModal();
        EXPECT_EQ(result, c.result);
        // When the key ended the dialog, the driver left before copying anything, so there is
        // nothing more to compare.
        if (c.result != 0) continue;
        EXPECT_EQ(!keys.empty() && keys.back() == c.vk, c.controlGetsKey);
        EXPECT_EQ(focusMoved, c.focusMoved);
        // For the arrow key no query is demanded, only that the key arrives.
        if (c.vk != VK_DOWN) {
            ASSERT_FALSE(queried.empty());
            EXPECT_EQ(queried.front(), c.vk);
            EXPECT_TRUE(hadMsg);
        }
    }
}

TEST_F(DialogCodeTest, AModalDialogOverADisabledOwnerTakesClicks) {
    tzwin::ResourceScope scope("dlgcode");
    KeyDialog dlg(&owner);
    // Both start at the opposite of what is expected, so a driver that never ran would fail the
    // test.
    bool enabledInside = false, ownerEnabledInside = true;
    tztesting::DialogDriverScope driver([&](CDialog* d) {
        auto* k = static_cast<KeyDialog*>(d);
        enabledInside = d->IsWindowEnabled() && k->other.IsWindowEnabled();
        ownerEnabledInside = owner.IsWindowEnabled();
        // With this id a click on the button ends the dialog with IDOK, so the result itself
        // proves that the click arrived.
        k->other.SetDlgCtrlID(IDOK);
        tztesting::Click(&k->other, CPoint(5, 5));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(enabledInside);
    EXPECT_FALSE(ownerEnabledInside);
    EXPECT_TRUE(owner.IsWindowEnabled());
}

}  // namespace
