// The information popup and the proxy address checker, on real windows under the offscreen
// platform.
#include "CInformationDlg.h"
#include "CIpChecker.h"

#include <CWidgetSkin.h>

#include <tztesting/Input.h>
#include <tztesting/MessagePump.h>
#include <tztesting/ModalAnswers.h>
#include <tztesting/UiTestApp.h>
#include <tztesting/WindowImage.h>

#include <gtest/gtest.h>

namespace {

// Checks a modal popup from inside its own message loop, and an edit control on a bare host
// window. In the first test a driver callback runs while DoModal blocks, inspects the dialog and
// posts the close that lets DoModal return. In the second, typed text passes through the checker
// attached to the edit and the remainder is compared. Both pump messages after input and before
// they read the windows.
class InformationDlgWndTest : public tztesting::UiTest {};

TEST_F(InformationDlgWndTest, ShowsTheTextReadOnlyUnderTheTitle) {
    const CString text(
        L"关于调整黄金延期合约保证金的通知\r\n第二行：自下一交易日起执行。\r\n第三行");
    CInformationDlg dlg;
    dlg.SetText(text);
    dlg.SetTitle(L"会员公告");
    // Set as one of the driver's last steps; without it, a driver that never ran would leave its
    // checks silently undone.
    bool drove = false;
    tztesting::DialogDriverScope driver([&](CDialog* d) {
        auto* p = static_cast<CInformationDlg*>(d);
        CEditEx* edit = p->GetTextEdit();
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->GetText(), text);
        EXPECT_TRUE(edit->GetStyle() & ES_MULTILINE);
        EXPECT_EQ(p->GetTitleText(), CString(L"会员公告"));
        ASSERT_NE(p->GetCloseButton(), nullptr);
        EXPECT_FALSE(p->GetCloseButton()->IsWindowVisible());

        // The text area keeps 20 pixels left, 18 right, 15 below the title, and runs down to the
        // frame, also after a resize.
        for (CSize size : {CSize(0, 0), CSize(600, 300)}) {
            // A zero width stands for the size the dialog opened with, so the first pass checks
            // the initial layout. With a client width of 600 the edit's right edge falls at 582.
            if (size.cx) p->MoveWindow(CRect(0, 0, size.cx, size.cy));
            tztesting::PumpUntilIdle();
            CRect client, r;
            p->GetClientRect(&client);
            edit->GetWindowRect(&r);
            // GetWindowRect gives screen coordinates, while the expected rectangle is in the
            // dialog's client coordinates.
            p->ScreenToClient(&r);
            EXPECT_EQ(r, CRect(20, p->GetTitleHeight() + 15, client.right - 18, client.bottom - 1));
            EXPECT_FALSE(p->GetCloseButton()->IsWindowVisible());
        }
        p->MoveWindow(CRect(0, 0, 1056, 426));
        tztesting::PumpUntilIdle();

        // Typing changes nothing.
        tztesting::Click(edit, {30, 10});
        // One key would add and the other would delete, so both are tried.
        tztesting::TypeText(L"x");
        tztesting::PressKey(VK_BACK);
        tztesting::PumpUntilIdle();
        EXPECT_EQ(edit->GetText(), text);

        tztesting::WindowImage shot = tztesting::RenderWindow(p);
        // Column 10 lies left of the text area, which starts at 20, so this pixel shows the
        // dialog's own background and not the edit's.
        EXPECT_EQ(shot.Pixel(10, shot.Height() - 5), RGB(255, 255, 255)) << "white background";
        // The popup's frame shows all round, under the text too.
        const int w = shot.Width(), h = shot.Height();
        for (CPoint at : {CPoint(0, h / 2), CPoint(w - 1, h / 2), CPoint(10, h - 1),
                          CPoint(w / 2, h - 1), CPoint(w - 10, h - 1)})
            EXPECT_EQ(shot.Pixel(at), CWidgetSkin::kPopupBorder) << at.x << "," << at.y;
        EXPECT_TRUE(
            tztesting::RenderWindowToPng(p, tztesting::GalleryDir() + "login_information.png"));
        drove = true;
        // Posted, not sent, so the close is handled after the driver has returned and the dialog
        // is not ended while p is in use.
        p->PostMessage(WM_CLOSE);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(drove);
}

TEST_F(InformationDlgWndTest, TheProxyAddressTakesDigitsAndDotsOnly) {
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, L"host", WS_POPUP | WS_VISIBLE, 0, 0, 300, 100, nullptr,
                              nullptr));
    CEditEx edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 250, 35), &host, 1007));
    // The edit takes ownership of the checker.
    edit.SetInputChecker(std::make_unique<CIpChecker>());
    struct Case {
        const wchar_t* typed;
        const wchar_t* shown;
    } cases[] = {
        {L"127.0.0.1", L"127.0.0.1"},
        {L"1a9 2.-1:68", L"192.168"},
        {L"abc", L""},
    };
    // In the second case the letter, the space, the minus and the colon drop out one by one, and
    // the characters around them still arrive in order.
    for (const Case& c : cases) {
        SCOPED_TRACE(CString(c.typed).GetString());
        // The edit is shared by the cases, so the text of the one before is cleared first.
        edit.SetInputString(L"");
        edit.SetFocus();
        tztesting::TypeText(c.typed);
        tztesting::PumpUntilIdle();
        EXPECT_EQ(edit.GetText(), CString(c.shown));
    }
    // Child before parent, while both C++ objects still exist; the pump then handles what the
    // destruction left in the queue.
    edit.DestroyWindow();
    host.DestroyWindow();
    tztesting::PumpUntilIdle();
}

}  // namespace
