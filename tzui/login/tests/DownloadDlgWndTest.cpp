// The download dialog against the local service's update files: progress, the install offer
// only after a verified package, the hand-over, and a failure told on the UI thread.
#include "CDownloadDlg.h"
#include "TzGlobal.h"
#include "UpdateCheck.h"
#include "UpdateServiceFolder.h"

#include <CTZMessageBoxAnswerer.h>

#include <tztesting/Input.h>
#include <tztesting/MessagePump.h>
#include <tztesting/UiTestApp.h>
#include <tztesting/WindowImage.h>

#include <gtest/gtest.h>

namespace {

class DownloadDlgWndTest : public UpdateServiceFolder {
protected:
    void SetUp() override {
        UpdateServiceFolder::SetUp();
        tztesting::EnsureApplication();
        // The dialog is drawn with the shipped skin's pictures, as the user sees it.
        LoadShippedSkin();
        UseAsCfgBase();
        CDownloadDlg& dlg = CDownloadDlg::Instance();
        dlg.Download().SetProgram(Root() + "program/", Root() + "program/tzterm");
        dlg.Download().SetStarter(
            [this](const std::string& program, const std::vector<std::string>&) {
                started.push_back(program);
                return true;
            });
        dlg.SetQuit([this] { ++quits; });
    }
    void TearDown() override {
        CDownloadDlg& dlg = CDownloadDlg::Instance();
        dlg.Download().Cancel();
        dlg.Download().SetStarter(nullptr);
        dlg.SetQuit(nullptr);
        if (dlg.m_hWnd) dlg.ShowWindow(SW_HIDE);
        tztesting::PumpUntilIdle();
        UpdateServiceFolder::TearDown();
    }
    // Publishes, checks and opens the dialog; runs its start timer.
    CDownloadDlg& Open(const SimUpdateFiles::Package& partial,
                       const SimUpdateFiles::Package& complete) {
        EXPECT_TRUE(Publish(partial, complete));
        UpdateManifest manifest;
        EXPECT_TRUE(CheckForUpdate(manifest));
        ShowUpdateDownloadDlg();
        CDownloadDlg& dlg = CDownloadDlg::Instance();
        EXPECT_TRUE(dlg.IsWindowVisible());
        EXPECT_FALSE(dlg.GetButton(CDownloadDlg::kInstall)->IsWindowVisible());
        EXPECT_EQ(dlg.GetLine(3), CString(L"正在下载新版本1.3.2.0,请耐心等待."));
        EXPECT_TRUE(tztesting::FireTimer(dlg.GetSafeHwnd(), 0));
        return dlg;
    }
    std::vector<std::string> started;
    int quits = 0;
};

TEST_F(DownloadDlgWndTest, AVerifiedPackageIsOfferedAndHandedOver) {
    CDownloadDlg& dlg = Open({"p.tgz", std::string(5000, 'p'), ""}, {"c.tgz", "C", ""});
    ASSERT_TRUE(tztesting::PumpUntil([&] { return dlg.IsDone(); }));
    EXPECT_EQ(dlg.GetProgress(), 100);
    EXPECT_TRUE(dlg.GetButton(CDownloadDlg::kInstall)->IsWindowVisible());
    EXPECT_EQ(dlg.GetLine(1), CString(L"下载完成"));
    // The install offer at the bottom right, the close button in the title band's corner.
    CRect client;
    dlg.GetClientRect(&client);
    auto placed = [&](UINT id) {
        CRect r;
        dlg.GetButton(id)->GetWindowRect(&r);
        dlg.ScreenToClient(&r);
        return r;
    };
    const int cx = client.Width(), cy = client.Height();
    EXPECT_EQ(placed(CDownloadDlg::kInstall), CRect(cx - 114, cy - 50, cx - 30, cy - 20));
    EXPECT_EQ(placed(CDownloadDlg::kClose), CRect(cx - 26, 12, cx - 16, 22));
    // The skin's pictures: an ingot for the logo (not a flat square), a band that shades.
    tztesting::WindowImage shot = tztesting::RenderWindow(&dlg);
    EXPECT_NE(shot.Pixel(21, 21), shot.Pixel(35, 40)) << "the logo is a picture";
    EXPECT_GT(shot.CountNear(CRect(20, 20, 50, 50), RGB(230, 170, 40), 30), 50) << "its ingot";
    EXPECT_NE(shot.Pixel(100, 2), shot.Pixel(100, 50)) << "the band is the background picture";
    EXPECT_GT(shot.CountNear(placed(CDownloadDlg::kClose), RGB(176, 190, 212), 40), 4)
        << "the close button's cross";
    EXPECT_TRUE(tztesting::RenderWindowToPng(&dlg, tztesting::GalleryDir() + "login_download.png"));
    tztesting::Click(dlg.GetButton(CDownloadDlg::kInstall), {5, 5});
    tztesting::PumpUntilIdle();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0], WorkDir() + "tzupgrade");
    EXPECT_EQ(quits, 1);
}

TEST_F(DownloadDlgWndTest, APackageThatDoesNotVerifyIsToldAndNothingIsOffered) {
    CTZMessageBoxAnswerer answers({IDOK});
    CDownloadDlg& dlg =
        Open({"p.tgz", "P", std::string(128, 'A')}, {"c.tgz", "C", std::string(128, 'B')});
    ASSERT_TRUE(tztesting::PumpUntil([&] { return !answers.Boxes().empty(); }));
    tztesting::PumpUntilIdle();
    EXPECT_EQ(answers.Boxes()[0].text, CString(L"更新包下载失败！"));
    EXPECT_TRUE(answers.Boxes()[0].onUiThread);
    EXPECT_FALSE(dlg.IsWindowVisible());
    EXPECT_FALSE(dlg.IsDone());
    EXPECT_FALSE(dlg.GetButton(CDownloadDlg::kInstall)->IsWindowVisible());
    EXPECT_TRUE(started.empty());
    EXPECT_EQ(quits, 0);
}

}  // namespace
