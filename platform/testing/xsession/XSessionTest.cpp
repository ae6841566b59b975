/*
 * Runs window tests on an Xvfb display that the program starts itself and shares among its suites.
 * SetUpTestSuite starts the server, points the environment at it and then creates the application;
 * this order is needed because Qt reads those variables on creation. Trouble there stops no test
 * by itself: SetUp checks the result before each test and skips or fails it. Each test opens its
 * own XTest connection.
 */
#include <tztesting/XSessionTest.h>

#include <tztesting/MessagePump.h>
#include <tztesting/WindowImage.h>
#include <tztesting/XvfbServer.h>

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

namespace tztesting {

namespace {

XvfbServer& Server() {
    static XvfbServer server;
    return server;
}

bool Near(COLORREF a, COLORREF b, int tolerance) {
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance &&
           std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

}  // namespace

void XSessionTest::SetUpTestSuite() {
    // An existing application cannot change its platform. It may come from an earlier suite of
    // this kind; otherwise the platform check in SetUp decides.
    if (QCoreApplication::instance() || !XvfbServer::Installed()) return;
    if (!Server().Start()) {
        std::fprintf(stderr, "xsession: Xvfb did not start\n");
        return;
    }
    setenv("DISPLAY", Server().Display().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    EnsureApplication();
}

void XSessionTest::SetUp() {
    if (!XvfbServer::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_TRUE(Server().Running()) << "Xvfb did not start";
    // Never offscreen: what these tests look at is what only a real display does.
    ASSERT_EQ(QGuiApplication::platformName().toStdString(), "xcb");
    UiTest::SetUp();
    m_x = std::make_unique<XTestDisplay>(Server().Display());
    ASSERT_TRUE(m_x->IsOpen()) << "no XTest connection to " << Server().Display();
}

const std::string& XSessionTest::DisplayName() {
    return Server().Display();
}

XTestDisplay& XSessionTest::X() {
    return *m_x;
}

bool XSessionTest::ScreenShows(int x, int y, COLORREF colour, int tolerance) {
    // Events run between the checks, so paints still pending can reach the screen before the pixel
    // is read again.
    if (PumpUntil([&] { return Near(m_x->PixelAt(x, y), colour, tolerance); })) return true;
    // What the screen showed instead, for the person reading the failure.
    const COLORREF seen = m_x->PixelAt(x, y);
    const std::string shot = GalleryDir() + "xsession_failure.png";
    m_x->Capture(RECT{0, 0, 1280, 1024}).SavePng(shot);
    ADD_FAILURE() << "the screen shows RGB(" << int(GetRValue(seen)) << ", " << int(GetGValue(seen))
                  << ", " << int(GetBValue(seen)) << ") at (" << x << ", " << y << "), not RGB("
                  << int(GetRValue(colour)) << ", " << int(GetGValue(colour)) << ", "
                  << int(GetBValue(colour)) << "); the screen is in " << shot;
    return false;
}

}  // namespace tztesting
