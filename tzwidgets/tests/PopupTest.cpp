// CPopupWindow with its title bar, and CTZMessageBox from the UI thread and from a worker.
#include "WidgetTestSupport.h"

#include <CEditEx.h>
#include <CGridCtrlEx.h>
#include <CPopupWindow.h>
#include <CTZButton.h>
#include <CTZMessageBox.h>
#include <CTZMessageBoxAnswerer.h>
#include <CTZMessageBoxWnd.h>
#include <CWidgetSkin.h>
#include <WidgetMessages.h>

#include <tztesting/MessagePump.h>
#include <tztesting/ModalAnswers.h>

#include <CImageOpt.h>

#include <gtest/gtest.h>

#include <thread>

namespace {

using wtest::Msg;

// The number under which the fixture registers the template; both popup classes here are built
// from it.
constexpr UINT kPopupTemplate = 1;

class TestPopup : public CPopupWindow {
public:
    explicit TestPopup(CWnd* parent) : CPopupWindow(kPopupTemplate, parent) {}
    // The popup keeps the icon's pointer and deletes it here, after the modal run is over and the
    // button no longer draws it.
    ~TestPopup() override { CImageOpt::DelImage(helpIcon); }
    CTZButton info;
    Gdiplus::Image* helpIcon = nullptr;
    // The title bar's button messages in order of arrival, read by the driver while the popup is
    // still open.
    std::vector<Msg> got;
    int titleHeightAtInit = 0;

protected:
    BOOL OnInitDialog() override {
        // The base class goes first: what follows uses the title bar as a parent and reads its
        // height.
        CPopupWindow::OnInitDialog();
        titleHeightAtInit = GetTitleHeight();
        SetTitleText(L"交易登录");
        // A help button beside the close button, with the skin's help icon as the trade
        // login's.
        info.Create(L"", WS_VISIBLE, CRect(238, 5, 263, 30), GetTitleBar(), 1007);
        info.SetIndex(1007);
        info.SetBackColor(CWidgetSkin::kPopupTitle);  // on the band, as the popups' own buttons
        helpIcon = CImageOpt::AddImage(CWidgetSkin::ImagePath("img0/Trade_help.png"));
        info.SetIconImg(helpIcon, 1, 0, 0);
        // The same number is the control id, the button's index and the key in the title bar, and
        // it comes back in both parameters of the button message.
        GetTitleBar()->AddBtn(1007, &info);
        GetTitleBar()->SetBtnToolTip(1007, L"说明");
        return TRUE;
    }
    LRESULT OnTitleButton(WPARAM wParam, LPARAM lParam) {
        got.push_back({SSWM_TITLEBAR_BUTTONUP, wParam, lParam});
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
// Sends the title bar's button message to the handler above; messages without an entry here go on
// to CPopupWindow's map.
BEGIN_MESSAGE_MAP(TestPopup, CPopupWindow)
ON_MESSAGE(SSWM_TITLEBAR_BUTTONUP, &TestPopup::OnTitleButton)
END_MESSAGE_MAP()

class PopupTest : public tztesting::UiTest {
protected:
    void SetUp() override {
        tztesting::UiTest::SetUp();
        // Template sizes are in dialog units, a quarter of the font's base width and an eighth of
        // its height. With a base of 6 x 13 pixels, 200 gives 300 and 123 gives just under 200.
        // The name must match the ResourceScope that the tests open before they show a popup.
        tzwin::DialogTemplate t;
        t.cx = 200;  // 300 x 200 pixels
        t.cy = 123;
        t.style = WS_POPUP | WS_BORDER;
        tzwin::RegisterDialogTemplate("widgets-test", kPopupTemplate, t);
        ASSERT_TRUE(host.CreateHost());
    }
    wtest::Recorder host;
};

TEST_F(PopupTest, TitleButtonsReachThePopupAndCloseCancels) {
    tzwin::ResourceScope scope("widgets-test");
    TestPopup popup(&host);
    bool drove = false;
    // DoModal does not return until the popup closes, so the checks run in this callback while it
    // is open. The last click must close it, or DoModal would never return.
    tztesting::DialogDriverScope driver([&](CDialog* d) {
        auto* p = static_cast<TestPopup*>(d);
        CTitleBar* bar = p->GetTitleBar();
        CRect barRect, client;
        bar->GetClientRect(&barRect);
        p->GetClientRect(&client);
        // The title height is 35 with the frame's top pixel included, so the bar itself has 34;
        // across, the frame takes one pixel on either side.
        EXPECT_EQ(barRect.Height(), 35 - 1);  // under the 1-pixel frame
        EXPECT_EQ(barRect.Width(), client.Width() - 2);
        EXPECT_EQ(bar->GetBtnToolTip(1007), CString(L"说明"));
        wtest::Click(&p->info, {5, 5});
        EXPECT_EQ(p->got, (std::vector<Msg>{{SSWM_TITLEBAR_BUTTONUP, 1007, 1007}}));
        // Pressing the bar elsewhere starts moving the popup.
        tztesting::ResetCaptionDragTarget();
        wtest::Down(bar, {60, 10});
        wtest::Up(bar, {60, 10});
        wtest::Pump();
        EXPECT_EQ(tztesting::LastCaptionDragTarget(), p->m_hWnd);
        wtest::SaveGallery(p, "popup");
        drove = true;
        wtest::Click(bar->GetCloseButton(), {5, 5});
    });
    EXPECT_EQ(popup.DoModal(), IDCANCEL);
    // Shows that the callback ran to its end; if it had not run, its checks would have been
    // skipped without a failure.
    EXPECT_TRUE(drove);
    EXPECT_EQ(popup.titleHeightAtInit, 35);
}

TEST_F(PopupTest, MessageBoxTypesShowTheirButtons) {
    // The low digit of the type picks the buttons and the icon bits are added to it: 49 is 48, the
    // warning icon, plus 1, OK and Cancel.
    struct Case {
        UINT type;
        int answer;
        int buttons;
        bool warning;
    } cases[] = {{0, IDOK, 1, false}, {1, IDCANCEL, 2, false}, {49, IDOK, 2, true}};
    for (const Case& c : cases) {
        // Must exist before the box opens, because the call below blocks until something answers
        // it. Each case has its own, so one recorded box is expected each time.
        CTZMessageBoxAnswerer answers({c.answer});
        EXPECT_EQ(CTZMessageBox(&host, L"确认下单?\r\n价格 412.50", L"提示", c.type), c.answer);
        ASSERT_EQ(answers.Boxes().size(), 1u);
        const auto& asked = answers.Boxes()[0];
        EXPECT_EQ(asked.buttons, c.buttons);
        EXPECT_EQ(asked.warning, c.warning);
        EXPECT_TRUE(asked.ownerDisabled);
        EXPECT_EQ(asked.caption, CString(L"提示"));
    }
    // The owner was disabled while a box was open, and must be usable again after the last one.
    EXPECT_TRUE(host.IsWindowEnabled());
}

TEST_F(PopupTest, MessageBoxButtonsAndCloseGiveTheirIds) {
    struct Case {
        const char* name;
        std::function<void(CTZMessageBoxWnd&)> press;
        int expected;
    } cases[] = {
        {"OK",
         [](CTZMessageBoxWnd& b) {
             wtest::Click(b.GetButton(IDOK), {5, 5});
         },
         IDOK},
        {"Cancel",
         [](CTZMessageBoxWnd& b) {
             wtest::Click(b.GetButton(IDCANCEL), {5, 5});
         },
         IDCANCEL},
        {"close button",
         [](CTZMessageBoxWnd& b) {
             wtest::Click(b.GetTitleBar()->GetCloseButton(), {5, 5});
         },
         IDCANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This form is handed the live box and presses a real button. It returns 0, which is
        // neither IDOK nor IDCANCEL, so the expected result has to come from the press.
        CTZMessageBoxAnswerer answers([&](CTZMessageBoxWnd& box) {
            wtest::SaveGallery(&box, "messagebox_warning");
            c.press(box);
            return 0;
        });
        // The close button must give the same answer as Cancel.
        EXPECT_EQ(CTZMessageBox(L"第一行\n第二行", L"提示", 0x31), c.expected);
    }
}

TEST_F(PopupTest, MessageBoxFromAWorkerRunsOnTheUiThread) {
    CTZMessageBoxAnswerer answers({IDOK});
    int result = 0;
    bool done = false;
    // The worker stays inside the call until the box has been answered, and it writes to locals of
    // this test, so it has to be joined before they go away.
    std::thread worker([&] {
        result = CTZMessageBox(L"连接已断开", L"提示", 1);
        done = true;  // read after join
    });
    // This thread must go on handling messages for the box to appear here. Joining first would
    // leave both threads waiting for each other.
    ASSERT_TRUE(wtest::PumpUntil([&] { return !answers.Boxes().empty(); }));
    worker.join();
    EXPECT_TRUE(done);
    EXPECT_EQ(result, IDOK);
    ASSERT_EQ(answers.Boxes().size(), 1u);
    // The call came from the worker, yet the box itself must have run on this thread.
    EXPECT_TRUE(answers.Boxes()[0].onUiThread);
    EXPECT_EQ(answers.Boxes()[0].buttons, 2);
}

}  // namespace

namespace {

// A popup holding a grid and an edit, as the trade and warning windows do.
class GridPopup : public CPopupWindow {
public:
    explicit GridPopup(CWnd* parent) : CPopupWindow(kPopupTemplate, parent) {}
    CGridCtrlEx grid;
    CEditEx edit;

protected:
    BOOL OnInitDialog() override {
        CPopupWindow::OnInitDialog();
        // Both controls are tab stops, so a dialog would normally use Tab to go from the grid to
        // the edit. That is the competition the test below needs.
        grid.Create(CRect(10, 40, 290, 150), this, 60, WS_CHILD | WS_VISIBLE | WS_TABSTOP);
        grid.SetRowCount(6);
        grid.SetColumnCount(3);
        grid.SetFixedRowCount(1);
        edit.Create(WS_VISIBLE | WS_TABSTOP, CRect(10, 160, 290, 185), this, 61);
        return TRUE;
    }
};

TEST_F(PopupTest, InsideADialogTheGridKeepsTabAndArrowsAndEnterStillEndsIt) {
    tzwin::ResourceScope scope("widgets-test");
    GridPopup popup(&host);
    // Filled in while the popup is open and compared afterwards, when its windows are gone.
    CCellID afterTab, afterDown;
    bool gridKeptFocus = false;
    tztesting::DialogDriverScope driver([&](CDialog* d) {
        auto* p = static_cast<GridPopup*>(d);
        // The click gives the grid the focus and sets the starting cell. Tab must then lead to (1,
        // 1) and Down to (2, 1); had the dialog taken Tab, the cell would still be (1, 0) and the
        // edit would have the focus.
        wtest::Click(&p->grid, {10, 40});  // row 1, column 0
        wtest::Key(VK_TAB);
        afterTab = p->grid.GetFocusCell();
        wtest::Key(VK_DOWN);
        afterDown = p->grid.GetFocusCell();
        // Has to be read before the edit is given the focus on the next line.
        gridKeptFocus = CWnd::GetFocus() == &p->grid;
        p->edit.SetFocus();
        wtest::Key(VK_RETURN);  // the edit leaves Enter to the dialog
    });
    EXPECT_EQ(popup.DoModal(), IDOK);
    EXPECT_EQ(afterTab, CCellID(1, 1));
    EXPECT_EQ(afterDown, CCellID(2, 1));
    EXPECT_TRUE(gridKeptFocus);
}

}  // namespace
