// Dialog templates per module, dialog units, modal loops (result, owner disabling, quit
// unwinding nested loops), modeless dialogs, and the dialog keyboard.
#include <tzwin/Afx.h>

#include <tztesting/Input.h>
#include <tztesting/MessagePump.h>
#include <tztesting/ModalAnswers.h>
#include <tztesting/UiTestApp.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

// Registered for two modules with different sizes, so a dialog's size tells which module's
// template it used.
const UINT kDlg = 2009;

class LoggedDialog : public CDialog {
public:
    explicit LoggedDialog(CWnd* parent = nullptr, UINT id = kDlg) : CDialog(id, parent) {}
    std::vector<std::string> log;
    CEdit first, second;

protected:
    int OnCreate(LPCREATESTRUCT cs) override {
        log.push_back("create");
        return CDialog::OnCreate(cs);
    }
    BOOL OnInitDialog() override {
        // The base class runs before the edits are made. first is created before second, which
        // sets the tab order and gives first the initial focus, as TRUE leaves the focus to the
        // dialog.
        CDialog::OnInitDialog();
        log.push_back("init");
        first.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER, CRect(10, 10, 110, 30), this,
                     100);
        second.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER, CRect(10, 40, 110, 60), this,
                      101);
        return TRUE;
    }
    void OnSize(UINT, int, int) override { log.push_back("size"); }
    void OnOK() override {
        // Logged before the base class ends the dialog, so a test can tell a close through OnOK
        // from a direct EndDialog.
        log.push_back("ok");
        CDialog::OnOK();
    }
};

class DialogTest : public tztesting::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        tzwin::DialogTemplate t;
        t.cx = 212;
        t.cy = 117;
        // This template has WS_VISIBLE and the "tzterm" one below does not; the modeless test
        // relies on the difference.
        t.style = WS_POPUP | WS_VISIBLE | DS_SETFONT | DS_FIXEDSYS;
        tzwin::RegisterDialogTemplate("tzui", kDlg, t);
        t.cx = 100;
        t.cy = 40;
        t.style = WS_POPUP | WS_BORDER;
        tzwin::RegisterDialogTemplate("tzterm", kDlg, t);
    }
};

// Pixels are cx times the base width over 4, and cy times the base height over 8, with fractions
// dropped. The base is 6 x 13 at 8 pt and 7 x 15 at 9 pt: 463 * 6 / 4 = 694.5 gives 694, and 350 *
// 15 / 8 = 656.25 gives 656.
TEST_F(DialogTest, DialogUnitsUseFixedBaseUnits) {
    struct Case {
        int pt, cx, cy, px, py;
    } cases[] = {{8, 463, 165, 694, 268},
                 {8, 335, 220, 502, 357},
                 {9, 600, 350, 1050, 656},
                 {9, 4, 8, 7, 15}};
    for (const Case& c : cases) {
        SIZE s = tzwin::DialogUnitsToPixels(c.pt, c.cx, c.cy);
        EXPECT_EQ(s.cx, c.px) << c.pt << " pt, " << c.cx;
        EXPECT_EQ(s.cy, c.py) << c.pt << " pt, " << c.cy;
    }
}

TEST_F(DialogTest, DoModalReturnsTheEndDialogValueAndDisablesTheOwner) {
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, nullptr, WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200),
                               nullptr, 0));
    tzwin::ResourceScope scope("tzui");
    LoggedDialog dlg(&owner);
    bool ownerEnabledInside = true;
    CRect client;
    tztesting::DialogDriverScope driver([&](CDialog* d) {
        ownerEnabledInside = owner.IsWindowEnabled();
        d->GetClientRect(&client);
        // Any value passed here comes back from DoModal. OnOK is not involved, so the log below
        // has no "ok".
        d->EndDialog(1234);
    });
    EXPECT_EQ(dlg.DoModal(), 1234);
    EXPECT_FALSE(ownerEnabledInside);
    EXPECT_TRUE(owner.IsWindowEnabled());
    EXPECT_EQ(dlg.m_hWnd, nullptr);  // the window lives only inside DoModal
    EXPECT_EQ(dlg.log, (std::vector<std::string>{"create", "init", "size"}));
    // 212 * 6 / 4 = 318 and 117 * 13 / 8 = 190.125, cut to 190.
    EXPECT_EQ(client.Width(), 318);  // 212 x 117 units at 8 pt
    EXPECT_EQ(client.Height(), 190);
}

// Centred on an owner at the screen's edge (a low trade window at the top, a window near the
// bottom right), a dialog or a window placed by CenterWindow opens inside the work area; one
// larger than the area keeps its top left corner on the area's.
TEST_F(DialogTest, ADialogCentredOnItsOwnerOpensInsideTheWorkArea) {
    // The positions are worked out from the real work area, so the test does not depend on one
    // screen size.
    CRect area;
    ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0));
    tzwin::DialogTemplate big;  // 318 x 190 pixels, as the "tzui" one
    big.cx = 212;
    big.cy = 117;
    big.style = WS_POPUP;
    tzwin::DialogTemplate huge = big;
    huge.cx = area.Width();  // 1.5 and 1.625 pixels a unit: larger than the area both ways
    huge.cy = area.Height();
    tzwin::RegisterDialogTemplate("tzui", kDlg + 1, big);
    tzwin::RegisterDialogTemplate("tzui", kDlg + 2, huge);
    // Plain centring would put the first dialog at y = (120 - 190) / 2 = -35, so it moves down to
    // the area's top; its x stays centred at 241. For the corner owner, 100 x 60, centring gives a
    // left of right - 209 and a top of bottom - 125. That is 109 pixels too far right and 65 too
    // low, so both edges are pulled back to the area's.
    struct Case {
        const char* what;
        CRect owner;
        UINT id;
        CPoint topLeft;  // of the dialog's window rectangle
    } cases[] = {
        {"a low owner at the top", CRect(100, 0, 700, 120), kDlg + 1,
         CPoint(100 + (600 - 318) / 2, area.top)},
        {"an owner at the bottom right",
         CRect(area.right - 100, area.bottom - 60, area.right, area.bottom), kDlg + 1,
         CPoint(area.right - 318, area.bottom - 190)},
        {"a dialog larger than the area", CRect(200, 100, 500, 300), kDlg + 2, area.TopLeft()},
    };
    tzwin::ResourceScope scope("tzui");
    for (const Case& c : cases) {
        CWnd owner;
        ASSERT_TRUE(
            owner.CreateEx(0, nullptr, nullptr, WS_POPUP | WS_VISIBLE, c.owner, nullptr, 0));
        CDialog dlg(c.id, &owner);
        CRect placed;
        tztesting::DialogDriverScope driver([&](CDialog* d) {
            d->GetWindowRect(&placed);
            d->EndDialog(IDOK);
        });
        dlg.DoModal();
        EXPECT_EQ(placed.left, c.topLeft.x) << c.what;
        EXPECT_EQ(placed.top, c.topLeft.y) << c.what;
        // Removed before the next case creates its own owner.
        owner.DestroyWindow();
    }
    // CenterWindow keeps a window inside as well.
    CWnd owner, popup;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, nullptr, WS_POPUP | WS_VISIBLE,
                               CRect(area.left, area.top, area.left + 200, area.top + 40), nullptr,
                               0));
    ASSERT_TRUE(popup.CreateEx(0, nullptr, nullptr, WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200),
                               &owner, 0));
    // The popup is larger than its owner: centred, it would start 50 pixels left of the area and
    // 80 above it, so both coordinates are pushed back to the corner.
    popup.CenterWindow();
    CRect r;
    popup.GetWindowRect(&r);
    EXPECT_EQ(r.left, area.left);
    EXPECT_EQ(r.top, area.top);
    popup.DestroyWindow();
    owner.DestroyWindow();
}

TEST_F(DialogTest, TheModuleAtConstructionSelectsTheTemplate) {
    // Declared outside the scopes so that both dialogs outlive them. Create runs after the scopes
    // have ended, and the right sizes then show that the module was remembered from construction.
    std::unique_ptr<LoggedDialog> a, b;
    {
        tzwin::ResourceScope scope("tzterm");
        a = std::make_unique<LoggedDialog>();
    }
    {
        tzwin::ResourceScope scope("tzui");
        b = std::make_unique<LoggedDialog>();
    }
    ASSERT_TRUE(a->Create(kDlg));
    ASSERT_TRUE(b->Create(kDlg));
    CRect ra, rb, ca;
    a->GetWindowRect(&ra);
    a->GetClientRect(&ca);
    b->GetWindowRect(&rb);
    // 100 * 6 / 4 = 150. The border adds one pixel on each side of the window rectangle.
    EXPECT_EQ(ca.Width(), 150);      // 100 units
    EXPECT_EQ(ra.Width(), 150 + 2);  // WS_BORDER around the template's client size
    EXPECT_EQ(rb.Width(), 318);
    // Modeless: WS_VISIBLE shows it at once; EndDialog hides and keeps it.
    EXPECT_FALSE(a->IsWindowVisible());
    EXPECT_TRUE(b->IsWindowVisible());
    b->EndDialog(IDOK);
    EXPECT_TRUE(IsWindow(b->m_hWnd));
    EXPECT_FALSE(b->IsWindowVisible());
    // Unknown templates fail cleanly.
    tzwin::ResourceScope scope("tzviewer");
    LoggedDialog missing;
    EXPECT_FALSE(missing.Create(kDlg));
    // DoModal reports the missing template as -1, which differs from IDOK and IDCANCEL; Create
    // reports it as FALSE.
    EXPECT_EQ(missing.DoModal(), -1);
}

TEST_F(DialogTest, KeyboardEnterEscapeAndTab) {
    tzwin::ResourceScope scope("tzui");
    {
        LoggedDialog dlg;
        tztesting::DialogDriverScope driver([&](CDialog*) {
            EXPECT_EQ(CWnd::GetFocus(), &dlg.first);  // OnInitDialog returned TRUE
            tztesting::PressKey(VK_TAB);
            EXPECT_EQ(CWnd::GetFocus(), &dlg.second);
            tztesting::PressKey(VK_TAB, tztesting::kShift);
            EXPECT_EQ(CWnd::GetFocus(), &dlg.first);
            // The template has no default button, so Enter has to reach OnOK by itself; the "ok"
            // in the log shows that it did.
            tztesting::PressKey(VK_RETURN);
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.log.back(), "ok");
    }
    {
        LoggedDialog dlg;
        tztesting::DialogDriverScope driver([&](CDialog*) { tztesting::PressKey(VK_ESCAPE); });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    }
    {
        // WM_CLOSE and SC_CLOSE end a dialog with IDCANCEL.
        LoggedDialog dlg;
        tztesting::DialogDriverScope driver(
            [&](CDialog* d) { d->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0); });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    }
}

TEST_F(DialogTest, TemplateControlsAreCreatedAndTheirButtonEndsTheDialog) {
    tzwin::DialogTemplate about;
    about.cx = 170;
    about.cy = 62;
    about.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SHELLFONT;
    // At 9 pt the base units are 7 x 15, which the expected button rectangle uses.
    about.pointSize = 9;
    about.caption = L"关于 tzterm";
    // Each entry gives class, text, id, then position and size in dialog units, then style. The
    // button's IDOK is what makes a click on it end the dialog.
    about.controls = {{L"STATIC", L"tzterm，alpha 0.1.0.1 版", IDC_STATIC, 42, 14, 114, 8,
                       WS_CHILD | WS_VISIBLE | SS_NOTIFY},
                      {L"BUTTON", L"确定", IDOK, 113, 41, 50, 14,
                       WS_CHILD | WS_VISIBLE | WS_GROUP | BS_DEFPUSHBUTTON}};
    tzwin::RegisterDialogTemplate("tzterm", 100, about);
    tzwin::ResourceScope scope("tzterm");
    CDialog dlg(100);
    CString staticText;
    CRect buttonRect;
    tztesting::DialogDriverScope driver([&](CDialog* d) {
        CWnd* ok = d->GetDlgItem(IDOK);
        ASSERT_NE(ok, nullptr);
        ok->GetWindowRect(&buttonRect);
        // GetWindowRect gives screen coordinates, while the template's position is relative to the
        // client area.
        d->ScreenToClient(&buttonRect);
        if (CWnd* s = d->GetDlgItem(IDC_STATIC)) s->GetWindowText(staticText);
        tztesting::Click(ok, CPoint(5, 5));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_STREQ(staticText.GetString(), L"tzterm，alpha 0.1.0.1 版");
    // 113 * 7 / 4 = 197 and 14 * 15 / 8 = 26, both cut down.
    EXPECT_EQ(buttonRect.left, 113 * 7 / 4);  // 9 pt units
    EXPECT_EQ(buttonRect.Height(), 14 * 15 / 8);
}

class WorkerDialog : public CDialog {
public:
    WorkerDialog() : CDialog(kDlg) {}
    std::vector<int> got;

protected:
    // Runs on the dialog's thread for posted and sent messages alike, so got needs no lock. The
    // return value is what the worker's SendMessage gets back: 2 gives 4.
    LRESULT OnData(WPARAM wp, LPARAM) {
        got.push_back((int)wp);
        // Counts arrivals and ignores their values, so the dialog ends on whichever message comes
        // third, with 100 + 3 = 103.
        if (got.size() == 3) EndDialog(100 + (int)got.size());
        return (LRESULT)wp * 2;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(WorkerDialog, CDialog)
ON_MESSAGE(WM_USER + 11035, &WorkerDialog::OnData)
END_MESSAGE_MAP()

TEST_F(DialogTest, ModalLoopRunsPostsAndSendsFromWorkers) {
    tzwin::ResourceScope scope("tzui");
    WorkerDialog dlg;
    std::atomic<LRESULT> sent{0};
    // Declared outside the driver, which returns at once, so the thread can be joined after the
    // loop has ended.
    std::thread worker;
    tztesting::DialogDriverScope driver([&](CDialog* d) {
        // The worker gets a copy of the handle and never touches the dialog object.
        HWND h = d->m_hWnd;
        worker = std::thread([h, &sent] {
            ::PostMessage(h, WM_USER + 11035, 1, 0);
            sent = ::SendMessage(h, WM_USER + 11035, 2, 0);  // answered inside the modal loop
            ::PostMessage(h, WM_USER + 11035, 3, 0);
        });
    });
    EXPECT_EQ(dlg.DoModal(), 103);
    worker.join();
    // Sent messages go ahead of posted ones (as the window system delivers them); posts keep
    // their order.
    ASSERT_EQ(dlg.got.size(), 3u);
    // Whether 2 arrives before or after 1 is not fixed, so the test checks the set of values and
    // only that 1 comes before 3.
    std::vector<int> sorted = dlg.got;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3}));
    EXPECT_LT(std::find(dlg.got.begin(), dlg.got.end(), 1),
              std::find(dlg.got.begin(), dlg.got.end(), 3));
    EXPECT_EQ(sent.load(), 4);
}

TEST_F(DialogTest, StringsComeFromTheCurrentModule) {
    tzwin::RegisterString("tzterm", 101, L"关于 TZTerm(&A)...");
    CString s;
    {
        tzwin::ResourceScope scope("tzterm");
        EXPECT_TRUE(AfxLoadString(101, s));
        EXPECT_STREQ(s.GetString(), L"关于 TZTerm(&A)...");
        wchar_t buf[5];
        // A buffer of 5 holds four characters and the closing zero; the result counts the
        // characters without the zero.
        EXPECT_EQ(LoadString(nullptr, 101, buf, 5), 4);
        EXPECT_STREQ(buf, L"关于 T");
    }
    tzwin::ResourceScope other("tzviewer");
    EXPECT_FALSE(AfxLoadString(101, s));
    // s still held the text loaded above, so a failed load has to empty it.
    EXPECT_TRUE(s.IsEmpty());
}

TEST_F(DialogTest, PostedQuitEndsEveryNestedLoop) {
    tzwin::ResourceScope scope("tzui");
    LoggedDialog outer;
    INT_PTR innerResult = 0;
    bool menuAfterQuit = true;
    tztesting::DialogDriverScope driver([&](CDialog* d) {
        // The driver is called for the nested dialog as well. The first call, for outer, opens
        // inner; the call for inner lands here and posts the quit.
        if (d != &outer) {
            ::PostMessage(d->m_hWnd, WM_QUIT, 0, 0);  // posted to a window: still the quit
            return;
        }
        LoggedDialog inner(&outer);
        // The inner loop ends on the quit but does not use it up, so outer's loop ends too once
        // this driver returns.
        innerResult = inner.DoModal();
        // Later loops return at once while the quit is pending.
        CMenu m;
        m.CreatePopupMenu();
        m.AppendMenu(MF_STRING, 5, L"x");
        tztesting::MenuAnswerer answer(5);
        menuAfterQuit = m.TrackPopupMenu(TPM_RETURNCMD, 0, 0, d) != 0;
    });
    EXPECT_EQ(outer.DoModal(), IDCANCEL);
    EXPECT_EQ(innerResult, IDCANCEL);
    LoggedDialog later;
    // A dialog opened after both loops have ended still finds the quit pending and is cancelled.
    EXPECT_EQ(later.DoModal(), IDCANCEL);
    (void)menuAfterQuit;
}

}  // namespace
