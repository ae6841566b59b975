// The shipped skin holds every image the login windows, the trade login and the password edits
// name, under the names as they write them (the file system tells case apart).
#include "CImageOpt.h"
#include "CWidgetSkin.h"
#include "LoginTestFolder.h"

#include <TzCfg.h>

#include <tztesting/UiTestApp.h>

#include <gtest/gtest.h>

namespace {

class LoginSkinWndTest : public LoginTestFolder {};

TEST_F(LoginSkinWndTest, EveryImageTheWindowsNameIsShipped) {
    tztesting::EnsureApplication();
    LinkShippedSkin();
    UseAsCfgBase();
    const char* names[] = {
        // The user login window.
        "img0/UserLogin/logo.png", "img0/UserLogin/login_bg.png", "img0/UserLogin/weixin.png",
        "img0/UserLogin/weibo.png", "img0/UserLogin/user.png", "img0/UserLogin/lock.png",
        "img0/UserLogin/notice.png", "img0/UserLogin/closewindow_nor.png",
        "img0/UserLogin/Miniwindow_nor.png", "img0/UserLogin/checkbox_selected.png",
        "img0/checkbox/Checkbox_nor.png",
        // Proxy settings and exit settings.
        "img0/UserLogin/checkbox_unselected.png", "img0/radio/Radio_down.png",
        "img0/radio/Radio_nor.png", "img0/checkbox/Checkbox_down.png",
        // The trade login dialog and the password edits.
        "img0\\TradeProxySetting\\proxysettingNor.png",
        "img0\\TradeProxySetting\\proxysettingHover.png",
        "img0\\TradeProxySetting\\proxysettingClick.png",
        "img0\\TradeProxySetting\\proxysettingDisable.png", "img0\\Down_arrow_TradeLogin.png",
        "img0\\user.png", "img0\\lock.png", "img0\\pic.png", "img0\\keyboard\\jianpan_01.png",
        "img0\\keyboard\\jianpan_03.png",
        // The download dialog.
        "img0/updater/update_logo.png", "img0/updater/update_bg.png", "img0/updater/close_nor.png",
        "img0/updater/close_hover.png"};
    for (const char* name : names) {
        Gdiplus::Image* image = CImageOpt::AddImage(CWidgetSkin::ImagePath(name));
        EXPECT_NE(image, nullptr) << name;
        if (image) CImageOpt::DelImage(image);
    }
}

}  // namespace
