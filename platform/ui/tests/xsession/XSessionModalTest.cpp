// A modal dialog opened from inside a button's mouse-press handler, on a real X server with input
// sent through the X server: the pressed button held the pointer (its capture, Qt's grab), and
// the dialog must still take clicks and keys, as the system's modal loop cancels that capture;
// once it ends, the keys go where they went before it.
#include "FilledWnd.h"

#include <tzwin/Afx.h>

#include <tztesting/MessagePump.h>
#include <tztesting/XSessionTest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr UINT kDlg = 4101;
constexpr UINT kOpen = WM_USER + 7;
constexpr UINT kEditId = 100;
// The dialog's background, one per round so that the screen never shows a stale one.
constexpr COLORREF kDialogBack[2] = {RGB(200, 0, 200), RGB(0, 190, 190)};
constexpr COLORREF kFrameBack = RGB(70, 70, 70);

// Where things are on the screen, told by the UI thread to the thread that sends the input.
struct Screen {
    std::atomic<int> round{0};
    std::atomic<bool> dialogShown{false};
    std::atomic<int> okX{0}, okY{0}, backX{0}, backY{0};
    // Pointer moves the dialog heard: one after a click tells that the click was handled.
    std::atomic<int> dialogMoves{0};
};

// The bracket dialog's kind: a template dialog whose controls are made in WM_INITDIALOG.
class PressDialog : public CDialogEx {
public:
    PressDialog(CWnd* parent, Screen& screen) : CDialogEx(kDlg, parent), m_screen(screen) {}
    CEdit edit;
    CButton ok;
    CString typed;
    bool okPressed = false, cancelled = false;

protected:
    BOOL OnInitDialog() override {
        CDialogEx::OnInitDialog();
        SetBackgroundColor(kDialogBack[m_screen.round % 2], FALSE);
        edit.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER, CRect(10, 10, 150, 34), this,
                    kEditId);
        ok.Create(L"OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, CRect(10, 60, 110, 90),
                  this, IDOK);
        CRect b;
        ok.GetWindowRect(&b);
        m_screen.okX = b.CenterPoint().x;
        m_screen.okY = b.CenterPoint().y;
        CRect w;
        GetWindowRect(&w);
        m_screen.backX = w.right - 15;
        m_screen.backY = w.bottom - 15;
        return TRUE;  // the focus goes to the edit
    }
    void OnShowWindow(BOOL show, UINT status) override {
        CDialogEx::OnShowWindow(show, status);
        if (show) m_screen.dialogShown = true;
    }
    void OnMouseMove(UINT, CPoint) override { ++m_screen.dialogMoves; }
    void OnOK() override {
        okPressed = true;
        edit.GetWindowText(typed);
        CDialogEx::OnOK();
    }
    void OnCancel() override {
        cancelled = true;
        CDialogEx::OnCancel();
    }

private:
    Screen& m_screen;
};

// A button in the manner of the skin's: it takes the capture on the press and tells its parent,
// which opens the dialog from inside the press.
class PressButton : public CWnd {
public:
    bool pressed = false;
    std::vector<UINT> log;

protected:
    void OnLButtonDown(UINT, CPoint) override {
        pressed = true;
        SetCapture();
        GetParent()->SendMessage(kOpen);
    }
    void OnLButtonUp(UINT, CPoint) override {
        pressed = false;
        if (GetCapture() == this) ReleaseCapture();
    }
    void OnCaptureChanged(CWnd*) override {
        log.push_back(WM_CAPTURECHANGED);
        pressed = false;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_CANCELMODE) log.push_back(WM_CANCELMODE);
        return CWnd::WindowProc(message, wParam, lParam);
    }
    void OnPaint() override {
        CPaintDC dc(this);
        CRect rc;
        GetClientRect(&rc);
        dc.FillSolidRect(&rc, RGB(0, 120, 0));
    }
};

// Had the focus before the dialogs; hears the keys typed after them.
class KeyTarget : public CWnd {
public:
    std::vector<UINT> chars;
    std::atomic<int> focusGained{0};

protected:
    void OnChar(UINT c, UINT, UINT) override { chars.push_back(c); }
    void OnSetFocus(CWnd*) override { ++focusGained; }
};

class Frame : public FilledWnd {
public:
    explicit Frame(Screen& screen) : FilledWnd(kFrameBack), m_screen(screen) {}
    std::vector<INT_PTR> results;
    std::vector<CString> typed;
    std::vector<bool> okPressed, cancelled;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message != kOpen) return CWnd::WindowProc(message, wParam, lParam);
        PressDialog dlg(this, m_screen);
        const INT_PTR result = dlg.DoModal();
        m_screen.dialogShown = false;
        ++m_screen.round;
        results.push_back(result);
        typed.push_back(dlg.typed);
        okPressed.push_back(dlg.okPressed);
        cancelled.push_back(dlg.cancelled);
        return 0;
    }

private:
    Screen& m_screen;
};

class XSessionModalTest : public tztesting::XSessionTest {
protected:
    void SetUp() override {
        XSessionTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        tzwin::DialogTemplate t;
        t.cx = 120;  // 180 x 130 pixels
        t.cy = 80;
        t.style = WS_POPUP | WS_BORDER;
        tzwin::RegisterDialogTemplate("xsession", kDlg, t);
    }
};

bool Near(COLORREF a, COLORREF b) {
    return std::abs(GetRValue(a) - GetRValue(b)) <= 2 &&
           std::abs(GetGValue(a) - GetGValue(b)) <= 2 && std::abs(GetBValue(a) - GetBValue(b)) <= 2;
}

// Waits (on the input thread) until the dialog is on the screen; false after the patience.
bool WaitForDialog(tztesting::XTestDisplay& x, const Screen& screen) {
    return tztesting::Eventually([&] {
        return screen.dialogShown &&
               Near(x.PixelAt(screen.backX, screen.backY), kDialogBack[screen.round % 2]);
    });
}

TEST_F(XSessionModalTest, ADialogOpenedFromAPressTakesClicksAndKeysAndGivesTheFocusBack) {
    tzwin::ResourceScope scope("xsession");
    Screen screen;
    Frame frame(screen);
    ASSERT_TRUE(frame.CreateEx(0, nullptr, L"frame", WS_POPUP | WS_VISIBLE,
                               CRect(100, 100, 600, 500), nullptr, 0));
    PressButton button;
    ASSERT_TRUE(
        button.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(20, 20, 120, 50), &frame, 1));
    KeyTarget keys;
    ASSERT_TRUE(
        keys.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(20, 300, 120, 330), &frame, 2));
    keys.SetFocus();
    ASSERT_TRUE(ScreenShows(100 + 70, 100 + 35, RGB(0, 120, 0)));
    tztesting::PumpUntilIdle();
    const int focusBefore = keys.focusGained;

    // The person: a press on the button (the dialog opens inside the press), then the digits into
    // the dialog's edit and a click on its OK; a click on the button again, and Escape.
    const std::string display = DisplayName();
    std::thread person([&] {
        tztesting::XTestDisplay x(display);
        if (!x.IsOpen()) return;
        // The button held down until the dialog is on the screen (the server's own grab of the
        // pressed window lasts until the release), then let go.
        x.MoveTo(100 + 70, 100 + 35);
        x.ButtonDown();
        if (!WaitForDialog(x, screen)) return;
        x.ButtonUp();
        x.Key("4");
        x.Key("2");
        x.Click(screen.okX, screen.okY);
        if (!tztesting::Eventually([&] { return screen.round == 1; })) return;
        x.Click(100 + 70, 100 + 35);
        if (!WaitForDialog(x, screen)) return;
        x.Key("Escape");
        // Back in the frame: the keys go where the focus was before the dialogs.
        if (!tztesting::Eventually([&] { return screen.round == 2; })) return;
        tztesting::Eventually([&] { return keys.focusGained > focusBefore; });
        x.Key("a");
    });
    EXPECT_TRUE(tztesting::PumpUntil([&] { return frame.results.size() >= 2; }));
    EXPECT_TRUE(tztesting::PumpUntil([&] { return !keys.chars.empty(); }))
        << "the key after the dialogs did not reach the frame";
    person.join();

    ASSERT_EQ(frame.results.size(), 2u);
    EXPECT_EQ(frame.results[0], IDOK);
    EXPECT_TRUE(frame.okPressed[0]) << "the click on OK did not reach the dialog";
    EXPECT_STREQ(frame.typed[0].GetString(), L"42") << "the keys did not reach the dialog's edit";
    EXPECT_EQ(frame.results[1], IDCANCEL);
    EXPECT_TRUE(frame.cancelled[1]) << "Escape did not reach the dialog";
    // The capture was cancelled as the loop began: the button heard WM_CANCELMODE and lost it.
    EXPECT_NE(std::find(button.log.begin(), button.log.end(), (UINT)WM_CANCELMODE),
              button.log.end());
    EXPECT_FALSE(button.pressed);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(keys.chars, std::vector<UINT>{'a'});
    EXPECT_EQ(CWnd::GetFocus(), &keys);
    frame.DestroyWindow();
}

// A click on the window a dialog blocks (the X server gives that window its focus, as a person
// would) leaves the keys with the dialog, and a key typed the moment the dialog ends goes to the
// window that had the focus before it, with no wait for the focus in between.
TEST_F(XSessionModalTest, TheDialogKeepsTheKeysWhenTheBlockedWindowIsClickedAndHandsThemBack) {
    tzwin::ResourceScope scope("xsession");
    Screen screen;
    Frame frame(screen);
    ASSERT_TRUE(frame.CreateEx(0, nullptr, L"frame", WS_POPUP | WS_VISIBLE,
                               CRect(100, 100, 600, 500), nullptr, 0));
    KeyTarget keys;
    ASSERT_TRUE(
        keys.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(20, 300, 120, 330), &frame, 2));
    keys.SetFocus();
    ASSERT_TRUE(ScreenShows(100 + 250, 100 + 30, kFrameBack));
    tztesting::PumpUntilIdle();

    const std::string display = DisplayName();
    std::thread person([&] {
        tztesting::XTestDisplay x(display);
        if (!x.IsOpen()) return;
        for (int round = 0; round < 2; ++round) {
            if (!WaitForDialog(x, screen)) return;
            // The frame outside the dialog, then (once the click was handled: the pointer's
            // move onto the dialog comes after it) keys meant for the dialog.
            x.Click(100 + 40, 100 + 380);
            const int moves = screen.dialogMoves;
            x.MoveTo(screen.backX, screen.backY);
            if (!tztesting::Eventually([&] { return screen.dialogMoves > moves; })) return;
            x.Key("7");
            x.Key(round == 0 ? "Return" : "Escape");
            if (!tztesting::Eventually([&] { return screen.round == round + 1; })) return;
            x.Key("a");
        }
    });
    for (int round = 0; round < 2; ++round) {
        frame.PostMessage(kOpen);
        EXPECT_TRUE(tztesting::PumpUntil([&] { return (int)frame.results.size() > round; }))
            << "round " << round << ": the dialog did not end";
        EXPECT_TRUE(tztesting::PumpUntil([&] { return (int)keys.chars.size() > round; }))
            << "round " << round << ": the key after the dialog did not reach the frame";
    }
    person.join();

    ASSERT_EQ(frame.results.size(), 2u);
    EXPECT_EQ(frame.results[0], IDOK) << "Enter did not reach the dialog";
    EXPECT_STREQ(frame.typed[0].GetString(), L"7") << "the key did not reach the dialog's edit";
    EXPECT_EQ(frame.results[1], IDCANCEL);
    EXPECT_TRUE(frame.cancelled[1]) << "Escape did not reach the dialog";
    EXPECT_EQ(keys.chars, (std::vector<UINT>{'a', 'a'}));
    EXPECT_EQ(CWnd::GetFocus(), &keys);
    frame.DestroyWindow();
}

// Opens the dialog with no parent (the main window's), as the terminal's message boxes are.
class Opener : public FilledWnd {
public:
    explicit Opener(Screen& screen) : FilledWnd(kFrameBack), m_screen(screen) {}
    std::vector<INT_PTR> results;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message != kOpen) return CWnd::WindowProc(message, wParam, lParam);
        PressDialog dlg(nullptr, m_screen);
        results.push_back(dlg.DoModal());
        m_screen.dialogShown = false;
        ++m_screen.round;
        return 0;
    }

private:
    Screen& m_screen;
};

// A dialog without a parent, opened from a top-level window of the application's other than the
// main window: that window is blocked too, so a click on it leaves Enter with the dialog.
TEST_F(XSessionModalTest, AParentlessDialogAlsoBlocksTheWindowThePersonWorksIn) {
    tzwin::ResourceScope scope("xsession");
    CWinApp app(L"modal");
    Screen screen;
    Frame main(screen);
    ASSERT_TRUE(main.CreateEx(0, nullptr, L"main", WS_POPUP | WS_VISIBLE, CRect(100, 100, 600, 500),
                              nullptr, 0));
    app.m_pMainWnd = &main;
    Opener working(screen);
    ASSERT_TRUE(working.CreateEx(0, nullptr, L"working", WS_POPUP | WS_VISIBLE,
                                 CRect(700, 100, 1100, 400), nullptr, 0));
    KeyTarget keys;
    ASSERT_TRUE(keys.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(20, 200, 120, 230),
                            &working, 2));
    keys.SetFocus();
    ASSERT_TRUE(ScreenShows(700 + 200, 100 + 30, kFrameBack));
    tztesting::PumpUntilIdle();

    const std::string display = DisplayName();
    std::thread person([&] {
        tztesting::XTestDisplay x(display);
        if (!x.IsOpen()) return;
        if (!WaitForDialog(x, screen)) return;
        x.Click(700 + 50, 100 + 250);
        const int moves = screen.dialogMoves;
        x.MoveTo(screen.backX, screen.backY);
        if (!tztesting::Eventually([&] { return screen.dialogMoves > moves; })) return;
        x.Key("Return");
    });
    working.PostMessage(kOpen);
    EXPECT_TRUE(tztesting::PumpUntil([&] { return !working.results.empty(); }));
    person.join();
    ASSERT_EQ(working.results.size(), 1u);
    EXPECT_EQ(working.results[0], IDOK) << "Enter did not reach the dialog";
    EXPECT_TRUE(keys.chars.empty()) << "a key reached the window behind the dialog";
    EXPECT_TRUE(working.IsWindowEnabled());
    EXPECT_TRUE(main.IsWindowEnabled());
    EXPECT_EQ(CWnd::GetFocus(), &keys);
    app.m_pMainWnd = nullptr;
    working.DestroyWindow();
    main.DestroyWindow();
}

}  // namespace
