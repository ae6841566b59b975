// A window test whose suite draws with the shipped skin's fonts and colours (layout.json and the
// files it names, from the configuration folder).
#pragma once

#include "TzCfg.h"

#include <tztesting/UiTestApp.h>

class SkinnedUiTest : public tztesting::UiTest {
protected:
    static void SetUpTestSuite() {
        tztesting::EnsureApplication();
        TzCfg().LoadLayOutFile("layout.json");
        TzCfg().LoadOtherFile();
    }
};
