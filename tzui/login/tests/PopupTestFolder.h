// A test folder for the login area's popups: the application running, the shipped skin's images
// under the folder's cfg/ and the folder as the program's base directory.
#pragma once

#include <tztesting/UiTestApp.h>

#include "LoginTestFolder.h"

class PopupTestFolder : public LoginTestFolder {
protected:
    void SetUp() override {
        LoginTestFolder::SetUp();
        tztesting::EnsureApplication();
        LinkShippedSkin();
        UseAsCfgBase();
    }
};
