// The new-version popup: its texts, its read-only description and its two answers.
#include "CCheckNewVersion.h"

#include <tztesting/Input.h>
#include <tztesting/MessagePump.h>
#include <tztesting/ModalAnswers.h>
#include <tztesting/UiTestApp.h>
#include <tztesting/WindowImage.h>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Each test runs the real modal popup with the same version and description, and checks the answer
// DoModal returns.
class CheckNewVersionWndTest : public tztesting::UiTest {
protected:
    // DoModal blocks until the popup closes, so the driver is set up before it and acts from
    // inside the modal loop. The drive function has to end by pressing something that closes the
    // popup.
    int Run(const std::function<void(CCheckNewVersion&)>& drive) {
        CCheckNewVersion dlg;
        dlg.SetNewVersion(L"1.3.2.0");
        dlg.SetNewVersionDes(description);
        tztesting::DialogDriverScope driver([&](CDialog* d) {
            tztesting::PumpUntilIdle();
            drive(*static_cast<CCheckNewVersion*>(d));
            tztesting::PumpUntilIdle();
        });
        return static_cast<int>(dlg.DoModal());
    }
    CString description =
        L"1. 新增价格预警\r\n2. 修复行情刷新\r\n3. 优化登录\r\n4. 交易端登录记住账号\r\n"
        L"5. 委托确认显示发送的价格\r\n6. 修复分时图午间休市";
};

TEST_F(CheckNewVersionWndTest, ShowsTheVersionsAndAReadOnlyDescription) {
    // Set at the end of the lambda: a failed ASSERT there returns from the lambda only, so the
    // flag shows that the checks were reached.
    bool drove = false;
    EXPECT_EQ(
        Run([&](CCheckNewVersion& d) {
            CRect wr;
            d.GetWindowRect(&wr);
            EXPECT_EQ(wr.Size(), CSize(415, 310));
            EXPECT_EQ(d.GetTitleText(), CString(L"发现新版本"));
            CEditEx* box = d.GetDescriptionBox();
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->GetText(), description);
            CRect r;
            box->GetWindowRect(&r);
            // Window rectangles are in screen coordinates; converting them makes the expected
            // position independent of where the popup opens.
            d.ScreenToClient(&r);
            const int h = d.GetTitleHeight();
            // Vertical positions count from the title's height, so the box is 374 wide and 90 high
            // whatever that height is.
            EXPECT_EQ(r, CRect(21, h + 134, 415 - 20, h + 224));
            // The click puts the input on the box first; otherwise the typed letter might go
            // elsewhere and the unchanged text would prove nothing.
            tztesting::Click(box, {20, 10});
            tztesting::TypeText(L"x");
            tztesting::PumpUntilIdle();
            EXPECT_EQ(box->GetText(), description) << "the description cannot be edited";

            tztesting::WindowImage shot = tztesting::RenderWindow(&d);
            // The offered version is drawn in the accent colour on line 2.
            EXPECT_GT(
                shot.CountNear(CRect(100, h + 50, 300, h + 75), CCheckNewVersion::kAccent, 40), 5);
            EXPECT_TRUE(
                tztesting::RenderWindowToPng(&d, tztesting::GalleryDir() + "login_newversion.png"));
            drove = true;
            // Comes last because it ends the popup, and the pictures above need the window still
            // open.
            tztesting::Click(d.GetButton(CCheckNewVersion::kUpgrade), {5, 5});
        }),
        IDOK);
    EXPECT_TRUE(drove);
}

// Each way out needs its own run, since the first press already closes the popup. Both must give
// the same answer, so closing the window never counts as agreeing to the upgrade.
TEST_F(CheckNewVersionWndTest, CancelAndTheCloseButtonAnswerCancel) {
    EXPECT_EQ(Run([](CCheckNewVersion& d) {
                  tztesting::Click(d.GetButton(CCheckNewVersion::kCancel), {5, 5});
              }),
              IDCANCEL);
    EXPECT_EQ(Run([](CCheckNewVersion& d) {
                  tztesting::Click(d.GetTitleBar()->GetCloseButton(), {5, 5});
              }),
              IDCANCEL);
}

}  // namespace
