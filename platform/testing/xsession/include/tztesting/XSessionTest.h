// The fixture of tests that run on a real X server: the test program's own Xvfb, Qt's xcb
// platform (never offscreen), the screen read back from the server and input sent through it.
// The server and the application are made once for the test program; a test is skipped only
// where no Xvfb is installed.
//
// Threads: the UI thread (the test's). Ownership: the server lives until the program ends.
#pragma once

#include <tztesting/UiTestApp.h>
#include <tztesting/XTestDisplay.h>

#include <memory>
#include <string>

namespace tztesting {

class XSessionTest : public UiTest {
protected:
    static void SetUpTestSuite();
    void SetUp() override;

    // ":N" of the test program's server.
    static const std::string& DisplayName();
    // The test thread's connection to it.
    XTestDisplay& X();

    // Runs the UI thread's events until the screen shows colour (within tolerance) at the point
    // (screen coordinates), or gives up after the patience; true when it did.
    bool ScreenShows(int x, int y, COLORREF colour, int tolerance = 0);

private:
    std::unique_ptr<XTestDisplay> m_x;
};

}  // namespace tztesting
