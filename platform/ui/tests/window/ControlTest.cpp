// Native controls inside the message system (edit, button, combo box), menus and message boxes
// answered by the test hooks, the clipboard, accelerators and the pre-translate chain.
#include <tzwin/Afx.h>

#include <tztesting/Input.h>
#include <tztesting/MessagePump.h>
#include <tztesting/ModalAnswers.h>
#include <tztesting/UiTestApp.h>
#include <tztesting/WindowImage.h>

#include <QClipboard>
#include <QGuiApplication>

#include <cstring>
#include <thread>
#include <vector>

namespace {

// CheckedEdit sends this to its parent, with its own handle in lParam, before it pastes. A nonzero
// answer cancels the paste, zero lets it go on.
const UINT WM_PASTE_ASK = WM_USER + 2425;

// An edit that checks characters (digits and '.' only) and asks its parent before pasting.
class CheckedEdit : public CEdit {
public:
    // Holds refused characters and control characters as well, because OnChar records before it
    // checks. Tests that compare the whole vector clear it first.
    std::vector<UINT> chars;
    bool digitsOnly = false;

protected:
    void OnChar(UINT nChar, UINT nRep, UINT nFlags) override {
        chars.push_back(nChar);
        // Codes below 32 pass even when only digits are allowed, so Backspace (8) and Enter (13)
        // still work. 'a' (97) returns here before the base class sees it, and so never becomes
        // text.
        if (digitsOnly && nChar >= 32 && !((nChar >= '0' && nChar <= '9') || nChar == '.')) return;
        CEdit::OnChar(nChar, nRep, nFlags);
    }
    LRESULT OnPaste(WPARAM, LPARAM) {
        // SendMessage waits for the answer, so the parent decides before the text changes.
        // Returning without Default() is what stops the paste; an edit with no parent pastes
        // without asking.
        if (GetParent() && GetParent()->SendMessage(WM_PASTE_ASK, 0, (LPARAM)m_hWnd)) return 0;
        return Default();
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CheckedEdit, CEdit)
ON_MESSAGE(WM_PASTE, &CheckedEdit::OnPaste)
END_MESSAGE_MAP()

class Host : public CWnd {
public:
    LRESULT vetoPaste = 0;
    // EN_CHANGE from the edit lands here too, so tests clear the list just before the action whose
    // commands they count.
    std::vector<std::pair<UINT, UINT>> commands;  // (id, code)
    std::vector<UINT> keys;
    bool rewriteEscape = false;
    // The test that sets this owns the table. It must be null again once the table is destroyed,
    // since PreTranslateMessage uses it for each message while it is set.
    HACCEL accel = nullptr;

    BOOL PreTranslateMessage(MSG* msg) override {
        // An accelerator ends the handling here, so its key is neither recorded in keys nor passed
        // on to the focused control.
        if (accel && TranslateAccelerator(m_hWnd, accel, msg)) return TRUE;
        if (msg->message == WM_KEYDOWN) {
            keys.push_back((UINT)msg->wParam);
            // The key was recorded one line earlier, so keys shows Escape while the control gets
            // Enter.
            if (rewriteEscape && msg->wParam == VK_ESCAPE) msg->wParam = VK_RETURN;  // in place
        }
        return FALSE;
    }

protected:
    LRESULT OnPasteAsk(WPARAM, LPARAM) { return vetoPaste; }
    BOOL OnCommand(WPARAM wp, LPARAM lp) override {
        // Recorded before the base class runs, so a command that nothing handles is still seen.
        commands.emplace_back(LOWORD(wp), HIWORD(wp));
        return CWnd::OnCommand(wp, lp);
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(Host, CWnd)
ON_MESSAGE(WM_PASTE_ASK, &Host::OnPasteAsk)
END_MESSAGE_MAP()

class ControlTest : public tztesting::UiTest {
protected:
    // The host comes first because it is the edit's parent. The focus goes to the edit last, so
    // that keys sent by the tests land there; its id, 100, is what the host sees in notifications.
    void SetUp() override {
        UiTest::SetUp();
        ASSERT_TRUE(host.CreateEx(0, nullptr, nullptr, WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200),
                                  nullptr, 0));
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL,
                                CRect(10, 10, 200, 34), &host, 100));
        edit.SetFocus();
    }
    void TearDown() override {
        // Child before parent, and both before the harness is torn down: destroying the host first
        // would take the edit's window with it.
        edit.DestroyWindow();
        host.DestroyWindow();
        UiTest::TearDown();
    }
    CString Text() {
        CString s;
        edit.GetWindowText(s);
        return s;
    }
    Host host;
    CheckedEdit edit;
};

TEST_F(ControlTest, TypedCharactersReachWmCharAndTheEditsText) {
    tztesting::TypeText(L"ab1中");
    // One entry for each UTF-16 unit, so the Chinese character arrives as a single 0x4E2D and not
    // as separate bytes.
    EXPECT_EQ(edit.chars, (std::vector<UINT>{'a', 'b', '1', 0x4E2D}));
    EXPECT_STREQ(Text().GetString(), L"ab1中");
    tztesting::PressKey(VK_BACK);
    EXPECT_STREQ(Text().GetString(), L"ab1");
    // A character sent by code is inserted as if typed; the checker sees it too.
    edit.SendMessage(WM_CHAR, 'z', 1);
    EXPECT_STREQ(Text().GetString(), L"ab1z");
    // VK_BACK has the same value, 8, as the backspace character, so it can be sent as WM_CHAR.
    edit.SendMessage(WM_CHAR, VK_BACK, 1);
    EXPECT_STREQ(Text().GetString(), L"ab1");
    // The checker swallows what it refuses.
    edit.SetWindowText(L"");
    edit.digitsOnly = true;
    // Of the five characters, 'a' and 'x' are dropped by OnChar, which leaves "1.5".
    tztesting::TypeText(L"1a.5x");
    EXPECT_STREQ(Text().GetString(), L"1.5");
    // The limit holds for typed and sent characters.
    edit.LimitText(4);
    // "1.5" already has three characters and the limit is four, so only the 6 fits; 7 and 8 are
    // dropped.
    tztesting::TypeText(L"678");
    EXPECT_STREQ(Text().GetString(), L"1.56");
    EXPECT_EQ(host.commands.empty(), false);  // EN_CHANGE went to the parent
    EXPECT_EQ(host.commands.back(), std::make_pair(100u, (UINT)EN_CHANGE));
}

TEST_F(ControlTest, PasteAsksFirstAndPasswordEditsNeverPaste) {
    // Set through Qt's clipboard, so the paste below also shows that the edit reads the same one.
    QGuiApplication::clipboard()->setText("42.5");
    host.vetoPaste = 1;
    tztesting::PressKey('V', tztesting::kControl);
    EXPECT_STREQ(Text().GetString(), L"");
    host.vetoPaste = 0;
    tztesting::PressKey('V', tztesting::kControl);
    EXPECT_STREQ(Text().GetString(), L"42.5");
    // A plain CEdit, which sends no WM_PASTE_ASK: the password style alone has to keep the text
    // out. The clipboard still holds "42.5", so a paste by either route would show up next to
    // "pw".
    CEdit psw;
    ASSERT_TRUE(
        psw.Create(WS_CHILD | WS_VISIBLE | ES_PASSWORD, CRect(10, 40, 200, 64), &host, 101));
    psw.SetFocus();
    tztesting::TypeText(L"pw");
    psw.Paste();
    tztesting::PressKey('V', tztesting::kControl);
    CString s;
    psw.GetWindowText(s);
    EXPECT_STREQ(s.GetString(), L"pw");
}

TEST_F(ControlTest, ClipboardRoundTripsTextAlsoAsGbk) {
    // The space after \xF0 also ends the hex escape; an 'A' straight after it would be read as one
    // more hex digit. sizeof counts the closing zero that CF_TEXT needs: 4 + 7 + 1 = 12 bytes.
    const char gbk[] = "\xBB\xC6\xBD\xF0 AU9999";  // "黄金 AU9999" in GBK
    ASSERT_TRUE(OpenClipboard(host.m_hWnd));
    EXPECT_FALSE(OpenClipboard(host.m_hWnd));  // already open
    EmptyClipboard();
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, sizeof(gbk));
    std::memcpy(GlobalLock(h), gbk, sizeof(gbk));
    GlobalUnlock(h);
    // From here on the clipboard owns the memory, so the test does not free it.
    SetClipboardData(CF_TEXT, h);
    CloseClipboard();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromWCharArray(L"黄金 AU9999"));

    ASSERT_TRUE(OpenClipboard(nullptr));
    // Only CF_TEXT was put there, so this form has to be converted from the GBK bytes. Both
    // handles read here belong to the clipboard: they are not freed, and are not used after
    // CloseClipboard.
    HANDLE w = GetClipboardData(CF_UNICODETEXT);
    ASSERT_NE(w, nullptr);
    EXPECT_STREQ(static_cast<const wchar_t*>(GlobalLock(w)), L"黄金 AU9999");
    HANDLE a = GetClipboardData(CF_TEXT);
    ASSERT_NE(a, nullptr);
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(a)), gbk);
    CloseClipboard();
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);  // closed
}

TEST_F(ControlTest, PopupMenuIsAnsweredByTheHook) {
    CMenu sub;
    sub.CreatePopupMenu();
    sub.AppendMenu(MF_STRING, 1, L"一");
    sub.AppendMenu(MF_STRING, 2, L"二");
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING | MF_CHECKED, 22221, L"日线");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING | MF_GRAYED, 22222, L"周线");
    // With MF_POPUP the id argument carries the submenu's handle instead of a command id.
    menu.AppendMenu(MF_POPUP | MF_GRAYED, (UINT_PTR)sub.m_hMenu, L"更多");
    {
        tztesting::MenuAnswerer answer(22221);
        EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, 30, 40, &host), 22221);
        ASSERT_EQ(answer.Menus().size(), 1u);
        const auto& items = answer.Menus()[0].items;
        // The separator counts as an item, which puts the submenu at index 3.
        ASSERT_EQ(items.size(), 4u);
        EXPECT_TRUE(items[0].checked);
        EXPECT_TRUE(items[1].separator);
        EXPECT_FALSE(items[2].enabled);
        // The submenu's items are recorded although the entry that opens it is grayed.
        EXPECT_EQ(items[3].subItems.size(), 2u);
        EXPECT_EQ(answer.Menus()[0].pos.x, 30);
    }
    {
        tztesting::MenuAnswerer answer(22222);  // grayed: cannot be chosen
        // With TPM_RETURNCMD, 0 means that nothing was chosen, so a real item cannot use 0 as its
        // id.
        EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 0, 0, &host), 0);
    }
    {
        // Without TPM_RETURNCMD the choice arrives as WM_COMMAND.
        tztesting::MenuAnswerer answer(22221);
        host.commands.clear();
        // The result is now a success flag and not the id. The pump that follows gives a posted
        // command time to arrive before the count is checked.
        EXPECT_TRUE(menu.TrackPopupMenu(0, 0, 0, &host));
        tztesting::PumpUntilIdle();
        ASSERT_EQ(host.commands.size(), 1u);
        EXPECT_EQ(host.commands[0].first, 22221u);
    }
    // No hook in a test: dismissed at once, never waiting for a person.
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 0, 0, &host), 0);
}

TEST_F(ControlTest, APopupMenuTakesTheCaptureOfTheWindowThatOpenedIt) {
    // A button that opens its menu on the press holds the capture; the release goes to the menu,
    // so without this every later click would go to the button and open its menu again.
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, 7, L"对手价");
    host.SetCapture();
    ASSERT_EQ(::GetCapture(), host.m_hWnd);
    tztesting::MenuAnswerer answer(7);
    // The menu is opened for the edit while the host holds the capture, so the capture must go
    // whichever window holds it.
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 0, 0, &edit), 7);
    EXPECT_EQ(::GetCapture(), nullptr);
}

TEST_F(ControlTest, MessageBoxIsAnsweredByTheHookAlsoFromAWorker) {
    // The answers are used up in order: Cancel for the first box, OK for the worker's.
    tztesting::MessageBoxAnswerer answer({IDCANCEL, IDOK});
    EXPECT_EQ(AfxMessageBox(L"确定要退出吗？", MB_OKCANCEL | MB_ICONQUESTION), IDCANCEL);
    int fromWorker = 0;
    // Atomic because the worker sets it while this thread polls it. fromWorker can be a plain int,
    // as it is read only after the join.
    std::atomic<bool> done{false};
    std::thread t([&] {
        fromWorker = MessageBox(nullptr, L"更新包下载失败！", L"提示", MB_OK);
        done = true;
    });
    // This thread keeps handling messages while the worker waits for its box; joining first would
    // stop the pump.
    ASSERT_TRUE(tztesting::PumpUntil([&] { return done.load(); }));
    t.join();
    EXPECT_EQ(fromWorker, IDOK);
    ASSERT_EQ(answer.Boxes().size(), 2u);
    EXPECT_STREQ(answer.Boxes()[1].text.GetString(), L"更新包下载失败！");
    EXPECT_STREQ(answer.Boxes()[1].caption.GetString(), L"提示");
    EXPECT_EQ(answer.Boxes()[0].type, (UINT)(MB_OKCANCEL | MB_ICONQUESTION));
}

TEST_F(ControlTest, ButtonsNotifyTheirParent) {
    CButton key;
    // BS_NOTIFY is what makes a push button report double clicks; the second button does without
    // it.
    ASSERT_TRUE(key.Create(L"1",
                           WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_NOTIFY | BS_CENTER | BS_VCENTER,
                           CRect(10, 50, 60, 80), &host, 1001));
    CButton plain;
    ASSERT_TRUE(plain.Create(L"确定", WS_CHILD | WS_VISIBLE, CRect(70, 50, 120, 80), &host, IDOK));
    host.commands.clear();
    tztesting::Click(&plain, CPoint(5, 5));
    ASSERT_EQ(host.commands.size(), 1u);
    EXPECT_EQ(host.commands[0], std::make_pair((UINT)IDOK, (UINT)BN_CLICKED));
    host.commands.clear();
    tztesting::DoubleClick(&key, CPoint(5, 5));
    // A BS_NOTIFY button may also report focus changes, so only the click codes are kept. A double
    // click gives one BN_CLICKED and then one BN_DOUBLECLICKED, not two clicks.
    std::vector<std::pair<UINT, UINT>> clicks;
    for (auto& c : host.commands)
        if (c.second == BN_CLICKED || c.second == BN_DOUBLECLICKED) clicks.push_back(c);
    EXPECT_EQ(clicks,
              (std::vector<std::pair<UINT, UINT>>{{1001, BN_CLICKED}, {1001, BN_DOUBLECLICKED}}));
    CString t;
    key.SetWindowText(L"2");
    key.GetWindowText(t);
    EXPECT_STREQ(t.GetString(), L"2");
}

class SkinButton : public CButton {
public:
    int draws = 0;
    void DrawItem(LPDRAWITEMSTRUCT dis) override {
        ++draws;
        CDC* dc = CDC::FromHandle(dis->hDC);
        dc->FillSolidRect(&dis->rcItem,
                          (dis->itemState & ODS_SELECTED) ? RGB(0, 0, 200) : RGB(0, 200, 0));
    }
};

TEST_F(ControlTest, OwnerDrawnButtonDrawsItselfAndClicks) {
    SkinButton b;
    ASSERT_TRUE(
        b.Create(L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 130, 60, 160), &host, 300));
    // The pixel read below is in the host's coordinates: (30, 145) lies inside the button's
    // rectangle, 10 to 60 across and 130 to 160 down. The mouse points are relative to the button.
    tztesting::WindowImage img = tztesting::RenderWindow(&host);
    EXPECT_GE(b.draws, 1);  // the host does not handle WM_DRAWITEM: reflected to DrawItem
    EXPECT_EQ(img.Pixel(30, 145), RGB(0, 200, 0));
    host.commands.clear();
    // Press and release are sent apart so that the pressed look can be rendered in between. The
    // single command counted afterwards covers both halves.
    tztesting::MouseDown(&b, CPoint(5, 5));
    img = tztesting::RenderWindow(&host);
    EXPECT_EQ(img.Pixel(30, 145), RGB(0, 0, 200));  // pressed
    tztesting::MouseUp(&b, CPoint(5, 5));
    ASSERT_EQ(host.commands.size(), 1u);
    EXPECT_EQ(host.commands[0], std::make_pair(300u, (UINT)BN_CLICKED));
}

TEST_F(ControlTest, ComboBoxReportsOnlyUserSelections) {
    CComboBox box;
    ASSERT_TRUE(
        box.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(10, 90, 150, 300), &host, 200));
    // AddString returns the new index. Without CBS_SORT the order of adding stays, although "AG"
    // would sort before "AU".
    EXPECT_EQ(box.AddString(L"AU9999"), 0);
    EXPECT_EQ(box.AddString(L"AG(T+D)"), 1);
    box.SetItemData(1, 77);
    EXPECT_EQ(box.GetCurSel(), CB_ERR);
    host.commands.clear();
    box.SetCurSel(1);
    // A selection made by code sends the parent nothing.
    EXPECT_TRUE(host.commands.empty());
    EXPECT_EQ(box.GetItemData(box.GetCurSel()), 77u);
    CString s;
    box.GetLBText(1, s);
    EXPECT_STREQ(s.GetString(), L"AG(T+D)");
    // -1 searches from the first item; the whole text must match, but its case does not matter.
    EXPECT_EQ(box.FindStringExact(-1, L"au9999"), 0);
    CRect rc;
    box.GetWindowRect(&rc);
    EXPECT_LE(rc.Height(), 26);  // the list height is not the box's
}

TEST_F(ControlTest, PreTranslateSeesKeysFirstAndMayRewriteThem) {
    ACCEL table[] = {{FVIRTKEY | FCONTROL, 'K', 40001}};
    host.accel = CreateAcceleratorTable(table, 1);
    host.commands.clear();
    tztesting::PressKey('K', tztesting::kControl);
    ASSERT_FALSE(host.commands.empty());
    EXPECT_EQ(host.commands.back(), std::make_pair(40001u, 1u));  // HIWORD 1: an accelerator
    EXPECT_STREQ(Text().GetString(), L"");                        // eaten before the edit
    // The host would look up the next key in a destroyed table if the handle were left set.
    DestroyAcceleratorTable(host.accel);
    host.accel = nullptr;
    // Esc rewritten to Enter in place: the edit receives the rewritten key.
    host.rewriteEscape = true;
    edit.chars.clear();
    tztesting::PressKey(VK_ESCAPE);
    EXPECT_EQ(host.keys.back(), (UINT)VK_ESCAPE);
    // 13 is the character for Enter: the character is made from the message after
    // PreTranslateMessage has changed it.
    EXPECT_EQ(edit.chars, (std::vector<UINT>{13}));
    EXPECT_EQ(GetKeyState(VK_ESCAPE) & 0x8000, 0);  // released again
}

// An edit that colours itself (the reflected colour message), as skinned edits do.
class ColouredEdit : public CEdit {
public:
    // A member, because the handle that CtlColor returns is used for painting after the call; a
    // local brush would be gone by then.
    CBrush brush{RGB(200, 30, 30)};

protected:
    HBRUSH CtlColor(CDC* pDC, UINT) override {
        pDC->SetTextColor(RGB(255, 255, 255));
        return brush;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(ColouredEdit, CEdit)
ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

TEST_F(ControlTest, ReflectedColoursPaintTheEdit) {
    ColouredEdit e;
    ASSERT_TRUE(e.Create(WS_CHILD | WS_VISIBLE, CRect(10, 100, 200, 124), &host, 102));
    tztesting::WindowImage img = tztesting::RenderWindow(&host);
    // The edit is empty, so this point inside it shows plain background from the brush.
    EXPECT_EQ(img.Pixel(150, 112), RGB(200, 30, 30));
}

}  // namespace
